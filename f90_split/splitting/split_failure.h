// The input and output failures that end a run. Each is returned as a value
// from where it happens, and nothing after it is tried: up to
// `process_in_file` for a failure while an input is split, or to
// `run_kerfit` for one in opening or closing an input. Those two print its
// message with `report_failure`, and `run_kerfit` ends the run: the output
// file is closed keeping what was written to it. Nothing below them prints
// these messages or ends the process.
#pragma once

#include <cstdint>

namespace kerfit {

struct split_run;  // split_run.h

// Every function that can fail returns one; `none` goes on.
// clang-format off
enum class [[nodiscard]] split_failure : std::uint8_t {
  none,
  input_not_opened,        // " *** Unable to open input file: " name
  input_not_read,          // " *** Error reading line " n " from file " name
  input_not_closed,        // " *** Unable to close input file: " name
  line_not_held,           // " *** Unable to hold line " n " in a temporary file in " dir ": " why
  line_not_written,        // " *** Error writing line " n " to file " file
  output_not_created,      // " *** Unable to open output file: " file " for prog_unit " unit
  output_not_closed,       // " *** Unable to close output file: " file
  no_unique_name,          // " *** Unable to create unique file name ***"
  unknown_anonymous_type,  // " *** Unknown anonymous prog_unit type in line " n " - error"
  input_changed,           // " *** " name " changed while it was read: the split may be incomplete"
};
// clang-format on

constexpr bool failed(split_failure failure) { return failure != split_failure::none; }

// Prints the message of `failure` on standard error, with what the state of
// `split` tells of it (the line numbers, the unit, the output file name in
// `buffer`); `file_index` is the input's 1-based index in `cmd_options`.
// For a failed open, read, write or close of an input or output file, a
// second line follows with the system's reason, and for an output file left
// short, that it is incomplete.
void report_failure(const split_run& split, split_failure failure, std::int32_t file_index);

}  // namespace kerfit
