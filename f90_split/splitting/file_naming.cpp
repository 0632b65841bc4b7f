#include "f90_split/splitting/file_naming.h"

#include <algorithm>

#include "f90_split/front_end/fatal.h"
#include "f90_split/front_end/message.h"
#include "f90_split/platform/file_names.h"
#include "f90_split/splitting/line_input.h"
#include "f90_split/splitting/split_run.h"

namespace kerfit {
namespace {

constexpr int generated_names = 1000;

}  // namespace

generated_base base_for(split_run& split, anonymous_type type) {
  switch (type) {
    case anonymous_type::prog_unit_start:
      if (flags.block_data_seen) return {"blkdta", "anonymous BLOCK DATA"};
      if (flags.program_seen) return {"zzz", "anonymous PROGRAM"};
      return {"zzz", "anonymous prog_unit"};
    case anonymous_type::anonymous_main:
      return {"main", "anonymous MAIN"};
  }
  message_line(out_stream::err)
      .text(" *** Unknown anonymous prog_unit type in line ")
      .number(buffer.line_number)
      .text(" - error")
      .end();
  fatal_exit(split);
}

bool is_plain_file_name(std::string_view name) {
  // A control character (a CR from a file with CR-only line ends, stray
  // bytes) would make a name nobody can type or list safely.
  return std::ranges::none_of(name, [](char c) {
           const auto byte = static_cast<unsigned char>(c);
           return c == '/' || c == '\\' || byte < 32 || byte == 127;
         }) &&
         platform::can_hold_file_name(name);
}

void set_out_file_name(std::string_view name) {
  const std::string_view ext = output_extension();
  auto& field = buffer.out_file_name;
  field.fill(' ');
  // Unit names come from one statement field, so name and extension always fit.
  const std::size_t n = std::min(name.size(), field.size() - ext.size() - 1);
  std::copy_n(name.begin(), n, field.begin());
  std::copy(ext.begin(), ext.end(), field.begin() + static_cast<std::ptrdiff_t>(n));
  buffer.out_file_len = static_cast<std::int32_t>(n + ext.size());
}

bool create_out_file(split_run& split, std::string_view unit_name) {
  char path[out_file_name_field + 1];
  const std::string_view file = out_file_name_view();
  std::copy(file.begin(), file.end(), path);
  path[file.size()] = '\0';
  // Creating the file new is the existence test: a name is taken exactly
  // when that fails because something of that name exists.
  switch (split.output.file.create_new(path)) {
    case create_result::created:
      return true;
    case create_result::taken:
      return false;
    case create_result::failed:
      break;
  }
  message_line(out_stream::err)
      .text(" *** Unable to open output file: ")
      .text(file)
      .text(" for prog_unit ")
      .text(unit_name)
      .end();
  fatal_exit(split);
}

void make_file_name(split_run& split, anonymous_type type, std::string_view unit_name) {
  const std::string_view word = base_for(split, type).word;
  char candidate[16];
  std::copy(word.begin(), word.end(), candidate);
  for (int k = 0; k < generated_names; ++k) {
    candidate[word.size()] = static_cast<char>('0' + k / 100);
    candidate[word.size() + 1] = static_cast<char>('0' + k / 10 % 10);
    candidate[word.size() + 2] = static_cast<char>('0' + k % 10);
    const std::string_view generated(candidate, word.size() + 3);
    set_out_file_name(generated);
    if (create_out_file(split, unit_name.empty() ? generated : unit_name)) return;
  }
  message_line(out_stream::err).text(" *** Unable to create unique file name ***").end();
  fatal_exit(split);
}

}  // namespace kerfit
