// The splitting driver: one pass over the input, one classification per line.
//
//   state         line                                   action                      next
//   outside_unit  any line while interface_depth != 0,   hold                         outside_unit
//                 or interface_start / interface_end /
//                 other_line / conditional_start /
//                 conditional_end
//   outside_unit  contains_statement                     start a main program (held   inside_unit
//                                                        lines first), or join the
//                                                        last unit's file after
//                                                        end_in_branch; write, mark
//                                                        its CONTAINS
//   outside_unit  prog_unit_start                        start the unit (held lines   inside_unit
//                                                        first), write the line; its
//                                                        END on the same line: as
//                                                        the unit's own END below
//   outside_unit  prog_unit_end, end_in_branch           write the held lines and     outside_unit
//                                                        the line into the last
//                                                        unit's file, close it (*)
//   outside_unit  prog_unit_end, otherwise               start a main program (held   outside_unit
//                                                        lines first), write, close
//                                                        it (*)
//   inside_unit   interface_start / interface_end /      write                        inside_unit
//                 other_line / conditional_start /
//                 conditional_end
//   inside_unit   contains_statement                     mark the innermost level,    inside_unit
//                                                        write
//   inside_unit   SUBROUTINE or FUNCTION statement       open a level of its kind,    inside_unit
//                 after the innermost level's CONTAINS,  write
//                 or in an interface block
//   inside_unit   prog_unit_start, otherwise             write (another spelling of   inside_unit
//                                                        the innermost statement)
//   inside_unit   prog_unit_end naming another kind      write (the END of a unit     inside_unit
//                 than the innermost level's             whose statement was unseen)
//   inside_unit   prog_unit_end, a nested level open     write, close the level       inside_unit
//   inside_unit   prog_unit_end of the unit itself       write, close the file (*)    outside_unit,
//                                                                                     full reset
//   kept_open     conditional_end that closes the last   write, close the file        outside_unit,
//                 conditional open                                                    full reset
//   kept_open     prog_unit_start, interface_depth == 0  announce the unit joining    inside_unit
//                                                        the file, write
//   kept_open     any other line                         write                        kept_open
//   any           end of input                           close; held lines go where   (return)
//                                                        nothing is lost
//
//   (*) While a conditional is open the file is not closed: the next state is
//       kept_open.
//
// Interface blocks are counted in every state before the line is handled:
// INTERFACE adds one to interface_depth, END INTERFACE takes one away
// (split_run.h says whose blocks they are in each state). An END INTERFACE
// with no block open is an ordinary line: the depth never goes below 0.
//
// Preprocessor conditionals are counted in every state, and a file closes
// only where none is open, so each piece preprocesses on its own: a unit
// under #ifdef, alternatives of one unit under #if / #else, and a group of
// units under one conditional each make one file. The unit's END that closes
// a file while a conditional is open leaves it kept_open: the file takes
// every line up to the #endif that closes the last conditional. fypp's block
// directives count the same way, in the same count: the units a #:for
// generates, a unit under #:if and a #:def whose body is a unit each make
// one file, which ends at the #:endfor, #:endif or #:enddef.
//
// A unit statement the classifier cannot see (its name on a continuation
// line, a macro before its keyword) still ends with an END that names its
// kind; an END that names another kind than the innermost level's is that
// unseen unit's. A unit statement before the innermost unit's CONTAINS and
// outside an interface block cannot open a contained unit: it is another
// spelling of the unit's own statement, of which the preprocessor keeps one.
// Only SUBROUTINE and FUNCTION statements can be contained or interface
// bodies, so a MODULE, SUBMODULE, PROGRAM or BLOCK DATA statement inside a
// unit is always such another spelling.
//
// A CONTAINS outside any unit belongs to a main program without a PROGRAM
// statement: the held lines are its start, and the procedures after the
// CONTAINS nest in it until its own END.
//
// A unit joining a file kept open is announced with a "+" line, and -e
// selects the file when it names any unit in it. So while the first unit of
// a file is not selected, its lines are held, not dropped: a joined unit that
// -e names makes the file, held lines first (out_file.h). They are dropped
// when the file closes without one.
//
// end_in_branch: a unit's END that stood in a conditional opened after the
// unit's statement is one branch's END, and the other branches may end the
// unit after that conditional. Statements that then follow, closed by an END
// outside any unit, join the unit's file instead of making a main program of
// their own. A new file, or a unit's END outside every conditional, ends
// this.
//
// Held lines wait, however many, for the unit that follows them. A line
// longer than the read block arrives in pieces; the first is classified and
// the rest follow it wherever it went: held, written to the file it reached,
// or dropped with it. The driver's state after the first piece (a unit ended,
// a reset) never decides where the rest goes.
//
// Most lines need nothing but passing on: they go in the lane (line_lane.h),
// which holds them or writes them with the lines before them. Inside a unit
// so do the lines that only open or close an interface block or a nested
// level; the lane keeps those counts as the step above would
// (steps_within_unit).
#include "f90_split/splitting/split_driver.h"

#include <algorithm>
#include <cstdint>

#include "f90_split/f90_split.h"
#include "f90_split/front_end/message.h"
#include "f90_split/recognition/char_classes.h"
#include "f90_split/recognition/classify_fixed.h"
#include "f90_split/recognition/classify_free.h"
#include "f90_split/splitting/line_input.h"
#include "f90_split/splitting/line_lane.h"
#include "f90_split/splitting/out_file.h"
#include "f90_split/splitting/split_failure.h"
#include "f90_split/splitting/split_run.h"

namespace kerfit {
namespace {

split_failure full_reset(split_run& split) {
  split.driver = driver_state{};
  reset_unit_selection(split);
  if (const split_failure failure = drop_held_lines(split); failed(failure)) return failure;
  restart_line_count(split);
  return split_failure::none;
}

// Blank in every byte, not only in the statement field: card numbers in
// columns 73-80 make a line that must be kept.
bool is_blank_text(std::string_view text) {
  for (const char c : text)
    if (!is_blank(c)) return false;
  return true;
}

// Whether whole lines, terminators included, hold a byte that is not blank
// but for their terminators.
bool lines_hold_text(std::string_view lines) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const char c = lines[i];
    if (c == '\n' || is_blank(c)) continue;
    if (c == '\r' && i + 1 < lines.size() && lines[i + 1] == '\n') continue;
    return true;
  }
  return false;
}

// A UTF-8 byte order mark at the very start of an input, which compilers
// accept. It is written out with the line but never classified.
constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// The part of the input's first line that is classified: all of it, except
// a byte order mark at its start.
std::string_view without_byte_order_mark(std::string_view text) {
  if (text.starts_with(byte_order_mark)) text.remove_prefix(byte_order_mark.size());
  return text;
}

// Writes the line's first piece, or drops it with an unselected unit's;
// `rest` says where the rest of the line goes.
split_failure write(split_run& split, const source_line& line, line_destination& rest) {
  rest = split.output.unit_selected      ? line_destination::written
         : holds_unselected_lines(split) ? line_destination::held_for_file
                                         : line_destination::nowhere;
  return write_line(split, line);
}

void report_unexpected(std::string_view what, line_type type, line_destination& rest) {
  message_line(out_stream::err).text(what).number(static_cast<std::int32_t>(type)).end();
  rest = line_destination::nowhere;
}

void count_interface(driver_state& driver, line_type type) {
  if (type == line_type::interface_start) ++driver.interface_depth;
  if (type == line_type::interface_end && driver.interface_depth > 0) --driver.interface_depth;
}

void count_conditional(conditional_state& conditionals, line_type type) {
  if (type == line_type::conditional_start) ++conditionals.depth;
  if (type == line_type::conditional_end && conditionals.depth > 0) {
    --conditionals.depth;
    conditionals.lowest_since_unit = std::min(conditionals.lowest_since_unit, conditionals.depth);
  }
}

// The unit whose statement is the current line opens at level 0.
void open_unit(split_run& split) {
  driver_state& driver = split.driver;
  driver.state = split_state::inside_unit;
  driver.interface_depth = 0;
  driver.nesting_depth = 0;
  driver.levels[0] = open_level{split.unit_name.kind, false};
  split.conditionals.lowest_since_unit = split.conditionals.depth;
}

bool level_is_kept(std::int64_t depth) { return depth < max_open_levels; }

open_level& level_at(driver_state& driver, std::int64_t depth) {
  return driver.levels[static_cast<std::size_t>(depth)];
}

// Units that are never contained nor interface bodies: their statement
// inside a unit is another spelling of a unit statement.
bool never_nests(unit_kind kind) {
  return kind == unit_kind::module || kind == unit_kind::submodule || kind == unit_kind::program ||
         kind == unit_kind::block_data;
}

// A unit statement of kind `kind` opens a level only where a unit can
// stand: after the innermost unit's CONTAINS, or as an interface body.
bool may_open_level(driver_state& driver, unit_kind kind) {
  if (never_nests(kind)) return false;
  return driver.interface_depth > 0 || !level_is_kept(driver.nesting_depth) ||
         level_at(driver, driver.nesting_depth).after_contains;
}

// A bare END ends any level; an END that names a kind ends only a level of
// that kind, or one whose kind is not kept.
bool ends_innermost_level(driver_state& driver, unit_kind named) {
  if (named == unit_kind::none || !level_is_kept(driver.nesting_depth)) return true;
  const unit_kind open = level_at(driver, driver.nesting_depth).kind;
  return open == unit_kind::none || open == named;
}

// What the driver keeps of the held lines: whether a statement (as the
// classifier found, `holds_statement`) or any text is among them. Inline: a
// long comment header before a unit is held line by line.
inline void note_held_line(driver_state& driver, std::string_view text, bool holds_statement) {
  if (holds_statement) driver.held_statement = true;
  if (!driver.held_text && !is_blank_text(text)) driver.held_text = true;
}

// The held lines went into a file: what was noted of them goes with them.
void clear_held_notes(driver_state& driver) { driver.held_statement = driver.held_text = false; }

split_failure hold(split_run& split, const source_line& line, line_destination& rest) {
  rest = line_destination::held;
  if (const split_failure failure = buffer_line(split, line); failed(failure)) return failure;
  note_held_line(split.driver, line.text, split.unit_name.holds_statement);
  return split_failure::none;
}

split_failure end_unit_written(split_run& split) {
  if (const split_failure failure = park_out_file(split); failed(failure)) return failure;
  clear_held_notes(split.driver);
  return split_failure::none;
}

// The file is done: no conditional is open in it. Its selection is kept for
// lines that may still join it.
split_failure close_unit_file(split_run& split) {
  split.conditionals.branch_file_selected = split.output.unit_selected;
  if (const split_failure failure = end_unit_written(split); failed(failure)) return failure;
  return full_reset(split);
}

// The END of a main program, or the END that joined a unit's file: the file
// stays open while a conditional is.
split_failure after_end_outside_unit(split_run& split) {
  if (split.conditionals.depth > 0) {
    split.driver.state = split_state::kept_open;
    return split_failure::none;
  }
  split.conditionals.end_in_branch = false;
  return end_unit_written(split);
}

split_failure end_unit(split_run& split);

// The unit statement `line` starts a unit: its file first, then the line.
// A unit whose END follows on the same line ends there too.
split_failure start_unit(split_run& split, const source_line& line, line_destination& rest) {
  split.conditionals.end_in_branch = false;
  const split_failure started = start_prog_unit(split, split.unit_name);
  if (failed(started)) return started;
  if (const split_failure failure = write(split, line, rest); failed(failure)) return failure;
  open_unit(split);
  clear_held_notes(split.driver);
  if (split.unit_name.ends_on_line) return end_unit(split);
  return split_failure::none;
}

// Statements outside any unit that an END or a CONTAINS claims: after one
// branch's END they are the rest of the last unit, whose file takes the held
// lines under its own selection; otherwise the held lines begin a main
// program without PROGRAM.
split_failure claim_held_lines(split_run& split) {
  if (split.conditionals.end_in_branch) {
    resume_unit_selection(split, split.conditionals.branch_file_selected);
    return flush_buffer(split);
  }
  return start_anonymous_prog_unit(split, anonymous_type::anonymous_main);
}

// An END outside any unit: the held lines and the END go to a file.
split_failure end_outside_unit(split_run& split, const source_line& line, line_destination& rest) {
  if (const split_failure failure = claim_held_lines(split); failed(failure)) return failure;
  if (const split_failure failure = write(split, line, rest); failed(failure)) return failure;
  return after_end_outside_unit(split);
}

// A CONTAINS outside any unit: the held lines and it begin a main program
// without PROGRAM, whose procedures follow. After one branch's END it is
// the rest of the last unit, whose file takes them, as an END would.
split_failure contains_outside_unit(split_run& split, const source_line& line,
                                    line_destination& rest) {
  if (const split_failure failure = claim_held_lines(split); failed(failure)) return failure;
  if (const split_failure failure = write(split, line, rest); failed(failure)) return failure;
  open_unit(split);
  // Its kind is not known, so any END may end it; its CONTAINS is this line.
  split.driver.levels[0] = open_level{unit_kind::none, true};
  clear_held_notes(split.driver);
  return split_failure::none;
}

split_failure on_line_outside_unit(split_run& split, const source_line& line, line_type type,
                                   line_destination& rest) {
  if (split.driver.interface_depth != 0) return hold(split, line, rest);
  switch (type) {
    case line_type::interface_start:
    case line_type::interface_end:
    case line_type::other_line:
    case line_type::conditional_start:
    case line_type::conditional_end: return hold(split, line, rest);
    case line_type::contains_statement: return contains_outside_unit(split, line, rest);
    case line_type::prog_unit_start: return start_unit(split, line, rest);
    case line_type::prog_unit_end: return end_outside_unit(split, line, rest);
  }
  report_unexpected("*** INTERNAL ERROR, UNEXP. LINE TYPE I", type, rest);
  return split_failure::none;
}

// The END of the unit at level 0.
split_failure end_unit(split_run& split) {
  conditional_state& conditionals = split.conditionals;
  // One branch's END: the innermost conditional open was opened after the
  // unit's statement. Outside every conditional this is false.
  conditionals.end_in_branch = conditionals.depth > conditionals.lowest_since_unit;
  if (conditionals.depth > 0) {
    split.driver.state = split_state::kept_open;
    split.driver.interface_depth = 0;
    return split_failure::none;
  }
  return close_unit_file(split);
}

// A unit statement inside a unit: a contained procedure, an interface body,
// a separate module procedure... opens a nested level.
void open_nested_level(driver_state& driver, unit_kind kind) {
  if (!may_open_level(driver, kind)) return;
  ++driver.nesting_depth;
  if (level_is_kept(driver.nesting_depth))
    level_at(driver, driver.nesting_depth) = open_level{kind, false};
}

// What an END of kind `kind` inside a unit closes: nothing (it names another
// kind than the level open), a nested level (counted off here), or the
// unit itself (nothing changed).
enum class end_closes : std::uint8_t { nothing, nested_level, unit };
end_closes close_level(driver_state& driver, unit_kind kind) {
  if (!ends_innermost_level(driver, kind)) return end_closes::nothing;
  if (driver.nesting_depth == 0) return end_closes::unit;
  --driver.nesting_depth;
  return end_closes::nested_level;
}

// The step of a line of type `type`, seen in the lane where the driver is
// not outside a unit, when all it does is count interface blocks or nested
// levels and write the line: true when it was taken here, with the counts
// kept as split_classified keeps them; false, with nothing changed, for a
// line that needs the full step (a unit's own END, a CONTAINS, a unit
// joining a file kept open, a conditional line). A unit statement whose END
// follows on its line opens no level. Inline: the lane meets
// only these lines, which the reading ahead found.
[[gnu::always_inline]] inline bool steps_within_unit(driver_state& driver, line_type type,
                                                     unit_kind kind, bool ends_on_line) {
  switch (type) {
    case line_type::interface_start:
    case line_type::interface_end: count_interface(driver, type); return true;
    case line_type::prog_unit_start:
      // Under -e the full step looks at the name of a contained procedure.
      if (driver.state != split_state::inside_unit || cmd_options.num_unit_names > 0) return false;
      if (!ends_on_line) open_nested_level(driver, kind);
      return true;
    case line_type::prog_unit_end:
      // The unit's own END takes the full step, with nothing changed here.
      return driver.state == split_state::inside_unit &&
             close_level(driver, kind) != end_closes::unit;
    case line_type::other_line:
    case line_type::contains_statement:
    case line_type::conditional_start:
    case line_type::conditional_end: return false;
  }
  return false;
}

split_failure on_line_inside_unit(split_run& split, const source_line& line, line_type type,
                                  line_destination& rest) {
  driver_state& driver = split.driver;
  switch (type) {
    case line_type::interface_start:
    case line_type::interface_end:
    case line_type::other_line:
    case line_type::conditional_start:
    case line_type::conditional_end: return write(split, line, rest);
    case line_type::contains_statement:
      if (level_is_kept(driver.nesting_depth))
        level_at(driver, driver.nesting_depth).after_contains = true;
      return write(split, line, rest);
    case line_type::prog_unit_start:
      if (!split.unit_name.ends_on_line) open_nested_level(driver, split.unit_name.kind);
      if (cmd_options.num_unit_names > 0) note_contained_unit(split, split.unit_name.view());
      return write(split, line, rest);
    case line_type::prog_unit_end:
      if (const split_failure failure = write(split, line, rest); failed(failure)) return failure;
      // The file stays parked, so the rest of a long END still reaches it.
      if (close_level(driver, split.unit_name.kind) == end_closes::unit) return end_unit(split);
      return split_failure::none;
  }
  report_unexpected("*** INTERNAL ERROR, UNEXP. TOKEN TYPE II", type, rest);
  return split_failure::none;
}

split_failure on_line_kept_open(split_run& split, const source_line& line, line_type type,
                                line_destination& rest) {
  driver_state& driver = split.driver;
  switch (type) {
    case line_type::interface_start:
    case line_type::interface_end:
    case line_type::other_line:
    case line_type::contains_statement:
    case line_type::conditional_start:
    case line_type::prog_unit_end:  // the END of statements outside any unit
      return write(split, line, rest);
    case line_type::conditional_end:
      if (const split_failure failure = write(split, line, rest); failed(failure)) return failure;
      if (split.conditionals.depth == 0) return close_unit_file(split);
      return split_failure::none;
    case line_type::prog_unit_start:
      // In an interface block of a main program: an interface body.
      if (driver.interface_depth != 0) return write(split, line, rest);
      // A unit joining the file: announced, and the file's selection.
      if (const split_failure failure = join_unit(split, split.unit_name); failed(failure))
        return failure;
      if (const split_failure failure = write(split, line, rest); failed(failure)) return failure;
      open_unit(split);
      if (split.unit_name.ends_on_line) return end_unit(split);
      return split_failure::none;
  }
  report_unexpected("*** INTERNAL ERROR, UNEXP. TOKEN TYPE II", type, rest);
  return split_failure::none;
}

// A further piece of a line goes where the line's first piece went.
split_failure pass_on_rest_of_line(split_run& split, const source_line& line,
                                   line_destination rest) {
  switch (rest) {
    case line_destination::held:
      if (!is_blank_text(line.text)) split.driver.held_text = true;
      return buffer_line(split, line);
    case line_destination::held_for_file:
      if (holds_unselected_lines(split)) return buffer_line(split, line);
      break;
    case line_destination::written: return write_rest_of_line(split, line);
    case line_destination::nowhere: break;
  }
  return split_failure::none;
}

line_type classify(std::string_view field, unit_name_field_t& unit_name) {
  return cmd_options.free_form ? classify_line_free(field, unit_name)
                               : classify_line_fixed(field, unit_name);
}

// The statement field of a line: its first `field_end` columns
// (statement_field_end), or all of a shorter line.
std::string_view field_of(std::string_view text, std::size_t field_end) {
  return text.substr(0, std::min(text.size(), field_end));
}

// The first piece of a line, classified as `type`.
split_failure split_classified(split_run& split, const source_line& line, line_type type,
                               line_destination& rest) {
  count_interface(split.driver, type);
  count_conditional(split.conditionals, type);
  switch (split.driver.state) {
    case split_state::outside_unit: return on_line_outside_unit(split, line, type, rest);
    case split_state::inside_unit: return on_line_inside_unit(split, line, type, rest);
    case split_state::kept_open: return on_line_kept_open(split, line, type, rest);
  }
  return split_failure::none;
}

// Where the lines that are none of the types that matter go in the state
// the driver is in: held before a unit, else written with the unit's lines
// or dropped with them.
line_destination other_lines_sink(const split_run& split) {
  if (split.driver.state == split_state::outside_unit) return line_destination::held;
  if (split.output.unit_selected) return line_destination::written;
  return holds_unselected_lines(split) ? line_destination::held : line_destination::nowhere;
}

using line_classifier = decltype(line_classification::classify);

// Passes the lines that are none of the types that matter on in the lane
// (line_lane.h), up to the first line that is one: true with that line in
// `line` and its type in `type`. Made once for each form, so that the lane
// holds its classifier's first look inline, and for lines held before a
// unit and the others, so that the lane asks which only once. The lines
// found to be `other_line` as they were read ahead are not classified
// again: inside a unit every such line passes, and before a unit what the
// driver notes of held lines is noted for them all at once.
template <line_classifier classify_field, bool before_unit>
bool read_past_other_lines_of_form(split_run& split, std::size_t field_end, source_line& line,
                                   line_type& type) {
  const line_destination sink = other_lines_sink(split);
  unseen_lines unseen;
  const bool ended = read_past_lane(
      split, sink, line,
      [&](std::string_view text, line_found found) {
        if (found.known()) {
          if constexpr (!before_unit) {
            if (steps_within_unit(split.driver, found.type(), found.kind(), found.ends_on_line()))
              return true;
          }
          // The full step needs the whole of what the classifier gave.
          type = found.classification(split.unit_name);
          return false;
        }
        type = classify_field(field_of(text, field_end), split.unit_name);
        if (type != line_type::other_line) {
          if constexpr (before_unit) return false;
          return steps_within_unit(split.driver, type, split.unit_name.kind,
                                   split.unit_name.ends_on_line);
        }
        if constexpr (before_unit)
          note_held_line(split.driver, text, split.unit_name.holds_statement);
        return true;
      },
      before_unit ? &unseen : nullptr);
  if (unseen.statement) split.driver.held_statement = true;
  if (!split.driver.held_text && lines_hold_text(unseen.bytes)) split.driver.held_text = true;
  return ended;
}

template <line_classifier classify_field>
bool read_past_other_lines_in_state(split_run& split, std::size_t field_end, source_line& line,
                                    line_type& type) {
  return split.driver.state == split_state::outside_unit
             ? read_past_other_lines_of_form<classify_field, true>(split, field_end, line, type)
             : read_past_other_lines_of_form<classify_field, false>(split, field_end, line, type);
}

bool read_past_other_lines(split_run& split, std::size_t field_end, source_line& line,
                           line_type& type) {
  return cmd_options.free_form
             ? read_past_other_lines_in_state<classify_line_free>(split, field_end, line, type)
             : read_past_other_lines_in_state<classify_line_fixed>(split, field_end, line, type);
}

// Every line of the input, then the end of the input; `input` is its name in
// messages. The loop over the
// lines stays a function of its own: inlined into the run's start-up, its
// registers would answer to code that runs once.
[[gnu::noinline]] split_failure split_input(split_run& split, std::string_view input) {
  if (const split_failure failure = full_reset(split); failed(failure)) return failure;
  split.conditionals = conditional_state{};
  const std::size_t field_end = statement_field_end();
  source_line line{};
  line_destination rest_of_line = line_destination::nowhere;
  split_failure failure = split_failure::none;
  bool first_line = true;  // only the input's first line may begin with a byte order mark
  for (;;) {
    line_type type = line_type::other_line;
    if (!first_line && read_past_other_lines(split, field_end, line, type)) {
      failure = split_classified(split, line, type, rest_of_line);
    } else if (!read_one_line(split, line, failure)) {
      break;
    } else if (!line.first_piece) {
      failure = pass_on_rest_of_line(split, line, rest_of_line);
    } else {
      std::string_view text = line.text;
      if (first_line) [[unlikely]] {
        text = without_byte_order_mark(text);
        first_line = false;
      }
      const line_found found = split.input.reader.found_for(line);
      type = found.known() ? found.classification(split.unit_name)
                           : classify(field_of(text, field_end), split.unit_name);
      failure = split_classified(split, line, type, rest_of_line);
    }
    if (failed(failure)) return failure;
  }
  if (failed(failure)) return failure;
  const split_failure finished =
      split.driver.state == split_state::outside_unit
          ? finish_input(split, split.driver.held_statement, split.driver.held_text, input)
          : close_out_file(split);  // a conditional still open simply ends with the file
  if (failed(finished)) return finished;
  // What was split stays; the run still fails when the input changed under it.
  return check_input_size(split);
}

}  // namespace

bool process_in_file(split_run& split, std::int32_t file_index) {
  const split_failure failure = split_input(split, input_name(split, file_index));
  report_failure(split, failure, file_index);
  return !failed(failure);
}

}  // namespace kerfit
