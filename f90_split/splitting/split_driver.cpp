// The splitting driver: one pass over the input, one classification per line.
//
//   state         line                                   action                      next
//   outside_unit  any line while interface_depth != 0,   hold; interface_depth +1/-1  outside_unit
//                 or interface_start / interface_end /   for the two interface types
//                 other_line
//   outside_unit  prog_unit_start                        start the unit (held lines   inside_unit
//                                                        first), write the line
//   outside_unit  prog_unit_end                          start a main program (held   outside_unit
//                                                        lines first), write, close
//   inside_unit   interface_start / _end, other_line     write                        inside_unit
//   inside_unit   prog_unit_start                        nesting_depth +1, write      inside_unit
//   inside_unit   prog_unit_end, nesting_depth > 0       write, nesting_depth -1      inside_unit
//   inside_unit   prog_unit_end, nesting_depth == 0      write, close                 outside_unit,
//                                                                                     full reset
//   either        end of input                           close; held lines go where   (return)
//                                                        nothing is lost
//
// Held lines wait, however many, for the unit that follows them. A line
// longer than the read block arrives in pieces; the first is classified and
// the rest follow it wherever it went: held, written to the file it reached,
// or dropped with it. The driver's state after the first piece (a unit ended,
// a reset) never decides where the rest goes.
#include "f90_split/splitting/split_driver.h"

#include "f90_split/f90_split.h"
#include "f90_split/front_end/message.h"
#include "f90_split/recognition/char_classes.h"
#include "f90_split/recognition/classify_fixed.h"
#include "f90_split/recognition/classify_free.h"
#include "f90_split/splitting/line_input.h"
#include "f90_split/splitting/out_file.h"

namespace kerfit {
namespace {

enum class split_state : std::uint8_t { outside_unit, inside_unit };

// Where the pieces after a line's first go.
enum class line_sink_kind : std::uint8_t {
  held,     // into the store, after the first piece
  written,  // into the output file the first piece reached
  dropped,  // nowhere: an unselected unit's line, or an unexpected type
};

line_sink_kind written_or_dropped(bool written) {
  return written ? line_sink_kind::written : line_sink_kind::dropped;
}

struct driver_state {
  split_state state = split_state::outside_unit;
  // Each counts lines, so each is as wide as a line number.
  std::int64_t interface_depth = 0;
  std::int64_t nesting_depth = 0;
  bool held_statement = false;  // some held line is a statement
  bool held_text = false;       // some held line is not blank in every byte
};

driver_state d;
unit_name_field_t unit_name;

void full_reset() {
  d = driver_state{};
  flags.unit_selected = true;
  drop_held_lines();
  buffer.line_number = 0;
}

// Blank in every byte, not only in the statement field: card numbers in
// columns 73-80 make a line that must be kept.
bool is_blank_text(std::string_view text) {
  for (const char c : text)
    if (!is_blank(c)) return false;
  return true;
}

// Comment, blank and preprocessor lines, as opposed to statements.
bool is_comment_line(std::string_view field) {
  if (is_blank_text(field)) return true;
  if (!cmd_options.free_form) {
    switch (field.front()) {
      case 'C': case 'c': case '*': case '!': case 'D': case 'd': case '#':
        return true;
      default:
        break;
    }
  }
  std::size_t pos = 0;
  const char first = next_non_blank_non_comment(field, pos);
  return first == '\0' || first == '#';
}

// A UTF-8 byte order mark at the very start of an input, which compilers
// accept. It is written out with the line but never classified.
constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// The part of a line that is classified: all of it, except a byte order mark
// at the start of the input's first line.
std::string_view classified_text(std::string_view text, bool first_line) {
  if (first_line && text.starts_with(byte_order_mark)) text.remove_prefix(byte_order_mark.size());
  return text;
}

line_type classify(std::string_view field) {
  return cmd_options.free_form ? classify_line_free(field, unit_name)
                               : classify_line_fixed(field, unit_name);
}

void report_unexpected(std::string_view what, line_type type) {
  message_line(out_stream::err).text(what).number(static_cast<std::int32_t>(type)).end();
}

void hold(const source_line& line, std::string_view field, line_type type) {
  buffer_line(line);
  if (!is_comment_line(field)) d.held_statement = true;
  if (!is_blank_text(line.text)) d.held_text = true;
  if (type == line_type::interface_start) ++d.interface_depth;
  if (type == line_type::interface_end) --d.interface_depth;
}

void end_unit_written() {
  park_out_file();
  d.held_statement = d.held_text = false;
}

line_sink_kind on_line_outside_unit(const source_line& line, std::string_view field, line_type type) {
  if (d.interface_depth != 0) {
    hold(line, field, type);
    return line_sink_kind::held;
  }
  switch (type) {
    case line_type::interface_start:
    case line_type::interface_end:
    case line_type::other_line:
      hold(line, field, type);
      return line_sink_kind::held;
    case line_type::prog_unit_start: {
      start_prog_unit(unit_name.view());
      const bool written = write_line(line);
      d.state = split_state::inside_unit;
      d.nesting_depth = 0;
      d.held_statement = d.held_text = false;
      return written_or_dropped(written);
    }
    case line_type::prog_unit_end: {
      // The held lines and this END are a main program without PROGRAM.
      start_anonymous_prog_unit(anonymous_type::anonymous_main);
      const bool written = write_line(line);
      end_unit_written();
      return written_or_dropped(written);
    }
  }
  report_unexpected("*** INTERNAL ERROR, UNEXP. LINE TYPE I", type);
  return line_sink_kind::dropped;
}

line_sink_kind on_line_inside_unit(const source_line& line, line_type type) {
  switch (type) {
    case line_type::interface_start:
    case line_type::interface_end:
    case line_type::other_line:
      return written_or_dropped(write_line(line));
    case line_type::prog_unit_start:
      ++d.nesting_depth;
      return written_or_dropped(write_line(line));
    case line_type::prog_unit_end: {
      const bool written = write_line(line);
      if (d.nesting_depth > 0) {
        --d.nesting_depth;
      } else {
        // The file stays parked, so the rest of a long END still reaches it.
        end_unit_written();
        full_reset();
      }
      return written_or_dropped(written);
    }
  }
  report_unexpected("*** INTERNAL ERROR, UNEXP. TOKEN TYPE II", type);
  return line_sink_kind::dropped;
}

}  // namespace

void process_in_file(std::int32_t file_index) {
  full_reset();
  source_line line{};
  line_sink_kind rest_of_line = line_sink_kind::dropped;
  bool first_line = true;
  while (read_one_line(line, file_index)) {
    if (!line.first_piece) {
      switch (rest_of_line) {
        case line_sink_kind::held:
          buffer_line(line);
          if (!is_blank_text(line.text)) d.held_text = true;
          break;
        case line_sink_kind::written: write_rest_of_line(line); break;
        case line_sink_kind::dropped: break;
      }
      continue;
    }
    const std::string_view field = statement_field(classified_text(line.text, first_line));
    first_line = false;
    const line_type type = classify(field);
    rest_of_line = d.state == split_state::outside_unit ? on_line_outside_unit(line, field, type)
                                                        : on_line_inside_unit(line, type);
  }
  if (d.state == split_state::inside_unit) {
    close_out_file();
  } else {
    finish_input(d.held_statement, d.held_text);
  }
}

}  // namespace kerfit
