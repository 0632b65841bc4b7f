#include "f90_split/splitting/split_failure.h"

#include <array>
#include <cstdio>
#include <string_view>
#include <tuple>

#include "f90_split/front_end/message.h"
#include "f90_split/front_end/signals.h"
#include "f90_split/platform/file_io.h"
#include "f90_split/splitting/line_input.h"
#include "f90_split/splitting/out_file.h"
#include "f90_split/splitting/split_run.h"

namespace kerfit {
namespace {

// What the system said of a failed call, with no period or line end.
std::string_view reason_text(int error) {
  std::string_view text = platform::error_text(error);
  while (!text.empty() &&
         (text.back() == '.' || text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
    text.remove_suffix(1);
  return text;
}

// The spill file's directory and the system's reason, where they are known.
// Each is one item, with its blank in front, so that a line breaks only
// between them, never after "in" or inside the reason.
void report_not_held(message_line& message, const split_run& split) {
  const platform::spill_place& place = split.input.held.spill_place();
  // A run bound for the store always ends with the line held last.
  message.text(" *** Unable to hold line ")
      .number(split.input.last_held_line)
      .text(" in a temporary file");
  std::array<char, std::tuple_size_v<decltype(place.directory)> + 8> item{};
  if (place.directory[0] != '\0') {
    message.text(" in");
    (void)std::snprintf(item.data(), item.size(), " %s%s", place.directory.data(),
                        place.error != 0 ? ":" : "");
    message.text(item.data());
  }
  if (place.error != 0) {
    const std::string_view reason = reason_text(place.error);
    (void)std::snprintf(item.data(), item.size(), " %.*s", static_cast<int>(reason.size()),
                        reason.data());
    message.text(item.data());
  }
}

// The line after a failure's own message: why, in the system's words, and
// whether the output file is left short. " *** NAME: REASON[; NAME is
// incomplete]".
void report_reason(std::string_view name, int error, bool incomplete) {
  if (error == 0 && !incomplete) return;
  message_line line(out_stream::err);
  line.text(" *** ").text(name);
  if (error != 0) line.text(": ").text(reason_text(error));
  if (incomplete) line.text(error != 0 ? "; " : " ").text(name).text(" is incomplete");
  line.end();
}

void report_failure_message(const split_run& split, split_failure failure,
                            std::int32_t file_index) {
  message_line message(out_stream::err);
  switch (failure) {
    case split_failure::none: break;
    case split_failure::input_not_opened:
      message.text(" *** Unable to open input file: ").text(input_name(split, file_index));
      break;
    case split_failure::input_not_read:
      message.text(" *** Error reading line ")
          .number(split.input.line_number + 1)
          .text(" from file ")
          .text(input_name(split, file_index));
      break;
    case split_failure::input_not_closed:
      message.text(" *** Unable to close input file: ").text(input_name(split, file_index));
      break;
    case split_failure::line_not_held:
      // A run bound for the store always ends with the line held last.
      report_not_held(message, split);
      break;
    case split_failure::line_not_written:
      // Output goes out in large blocks, so the write that failed may hold
      // earlier lines: the message quotes the last line given to the file.
      message.text(" *** Error writing line ")
          .number(split.input.last_line_given)
          .text(" to file ")
          .text(split.output.file_name.view());
      break;
    case split_failure::output_not_created:
      message.text(" *** Unable to open output file: ")
          .text(split.output.file_name.view())
          .text(" for prog_unit ")
          .text(output_unit_name(split));
      break;
    case split_failure::output_not_closed:
      message.text(" *** Unable to close output file: ").text(split.output.file_name.view());
      break;
    case split_failure::no_unique_name:
      message.text(" *** Unable to create unique file name ***");
      break;
    case split_failure::unknown_anonymous_type:
      message.text(" *** Unknown anonymous prog_unit type in line ")
          .number(split.input.line_number)
          .text(" - error");
      break;
    case split_failure::input_changed:
      message.text(" *** ")
          .text(input_name(split, file_index))
          .text(" changed while it was read: the split may be incomplete");
      break;
  }
  message.end();
}

}  // namespace

void report_failure(const split_run& split, split_failure failure, std::int32_t file_index) {
  if (!failed(failure)) return;
  report_failure_message(split, failure, file_index);
  switch (failure) {
    case split_failure::input_not_opened:
    case split_failure::input_not_read:
    case split_failure::input_not_closed:
      report_reason(input_name(split, file_index), split.input.file.error(), false);
      break;
    case split_failure::output_not_created:
      report_reason(split.output.file_name.view(), split.output.file.error(), false);
      break;
    case split_failure::line_not_written:
    case split_failure::output_not_closed:
      report_reason(split.output.file_name.view(), split.output.file.error(), output_incomplete());
      break;
    case split_failure::none:
    case split_failure::line_not_held:  // its own message gives the reason
    case split_failure::input_changed:
    case split_failure::no_unique_name:
    case split_failure::unknown_anonymous_type: break;
  }
}

}  // namespace kerfit
