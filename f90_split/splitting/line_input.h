// The input side of a split and the lines in between: opening and closing the
// input, reading it line by line, holding lines that belong to no output file
// yet, and writing lines to the current output file.
//
// A line ends at LF; a CR just before the LF belongs to the terminator. Each
// line is written back with its own terminator, so CRLF, LF and mixed files
// come back byte for byte. Lines of any length are read and written whole;
// a line longer than the read buffer arrives in pieces, and only its first
// piece is ever classified.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "f90_split/f90_split.h"
#include "f90_split/splitting/split_failure.h"

namespace kerfit {

struct split_run;  // split_run.h

inline constexpr std::int32_t stdin_unit = 5;  // `in_unit`: read standard input
inline constexpr std::int32_t file_unit = 10;  // `in_unit`: read the named files

// The input-side record shared with the splitting driver and the output side.
struct buffer_record {
  std::int32_t in_unit;
  std::array<char, 8> in_carriage_control;  // a word of the file layer, blank-padded
  std::int32_t in_recl;
  std::array<char, 12> in_record_type;  // a word of the file layer, blank-padded
};
extern buffer_record buffer;

// How a line ends, as it is written back.
enum class line_end : std::uint8_t {
  lf,    // "\n"
  crlf,  // "\r\n"
  more,  // no terminator yet: the line goes on in the next piece
};

// The bytes of terminator `end`.
constexpr std::string_view terminator_of(line_end end) {
  switch (end) {
    case line_end::lf: return "\n";
    case line_end::crlf: return "\r\n";
    case line_end::more: return {};
  }
  return {};
}

// One piece of a source line; usually the whole line.
struct source_line {
  std::string_view text;  // the bytes, terminator excluded; valid until the next read
  line_end end;           // terminator to write after `text`
  bool first_piece;       // this piece begins the line (the one to classify)
  // `text` and the terminator that follows it in the input: the bytes to
  // write, as they lie in the read block. Only a last line that has no
  // terminator in the input lacks one here; it is added when written.
  std::string_view bytes;
};

// The number of columns of the statement field that the classifiers see,
// under the options of the run: 72 in fixed form (132 with -extend_source),
// 132 in free form.
[[nodiscard]] std::size_t statement_field_end();

// Opens input `file_index` (1-based in `cmd_options`), or standard input when
// `in_unit` is `stdin_unit`; announces a named file unless `silent`, after a
// hint (whatever `silent` says) when its name's extension belongs to the
// other source form than the run's; records the input's attribute words.
// Fails with `input_not_opened`.
split_failure open_in_file(split_run& split, std::int32_t file_index);

// The name by which messages call input `file_index`: the name it was opened
// (or last tried) under; empty for standard input.
[[nodiscard]] std::string_view input_name(const split_run& split, std::int32_t file_index);

// The name by which messages would call input `file_index`, not opened: as
// typed when something of that name exists, else lower-cased.
[[nodiscard]] std::string_view unopened_input_name(std::int32_t file_index);

// Reads the next line (or piece of a long line) into `line` and counts lines
// in the input's `line_number`. Before the read block moves, the run in hand is passed
// on. False at the end of the input, or at a failure, which `failure` then
// names (`input_not_read`, or the failure of passing on the run in hand);
// `none` at the end.
[[nodiscard]] bool read_one_line(split_run& split, source_line& line, split_failure& failure);

// The driver's reset after a unit's file is done: the next line read is
// line 1 of the count that messages quote.
void restart_line_count(split_run& split);

// At the end of the input: fails with `input_changed` when a regular file
// did not read as long as it was when it was opened (it shrank or grew
// while it was read).
split_failure check_input_size(const split_run& split);

// Stops the reading ahead and closes the input. Fails with `input_not_closed`.
split_failure close_in_file(split_run& split);

// Holds `line` (or appends a further piece of it) until the next unit starts.
// The store never overflows: past a few megabytes it goes on in an unnamed
// temporary file.
split_failure buffer_line(split_run& split, const source_line& line);

// Writes `line` to the current output file when its unit is selected; otherwise
// holds it with the lines of a file that may still be made (out_file.h), or
// drops it.
split_failure write_line(split_run& split, const source_line& line);

// Writes a further piece of a line whose first piece `write_line` wrote, to
// the same file, whatever the selection is by now.
split_failure write_rest_of_line(split_run& split, const source_line& line);

// The held lines, and those held after them until the store empties, are
// of a file that -e has not selected: they are kept no more than needed to
// read them again, where the input allows it.
void hold_for_unselected_file(split_run& split);

// Writes every held line (or drops them when the unit is not selected) and
// empties the store.
split_failure flush_buffer(split_run& split);

// At the end of a unit: writes every held line as flush_buffer does, and then
// everything the output file has buffered, out. With nothing held, the run
// in hand goes out with what is buffered in one write, without a copy.
split_failure write_out_unit_lines(split_run& split);

// Empties the store without writing anything.
split_failure drop_held_lines(split_run& split);

// Held and written lines go on in runs (`line_run`, split_run.h). Passes on
// the run in hand when it is bound for the output file: before the file is
// closed.
split_failure settle_written_lines(split_run& split);

// At a failure that ends the run: the written lines in hand go to the output
// file, and a failure is ignored.
void keep_written_lines_quietly(split_run& split);

// Holding fails with `line_not_held` (the spill file cannot take the lines)
// and writing with `line_not_written`: the message then quotes the last line
// given to the output file, wherever the failing write happened (at that
// line, at a later one, or at the close), since output goes out in blocks.

}  // namespace kerfit
