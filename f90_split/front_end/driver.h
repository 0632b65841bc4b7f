// The top of the program: start-up, the command line, banner and help, every
// input in turn, the end-of-run report.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kerfit {

// Runs kerfit over the process arguments and returns the exit status:
// `exit_ok` after a normal end, after the help text or the version, after
// command-line warnings; `exit_fatal` when an -e name was not found (the
// files of those found are still made), when an -e had no name after it
// (nothing is split), when the command line held more than 50 words
// (nothing is run), when it held a
// rejected word and no input name (standard input is not read), when an
// input named on it was not
// split (cut off at character 250, or beyond the 100th), when a write to
// standard output failed (reported last of all), when an input or output
// failure ended the run (its message printed, the output file closed with
// what was written to it), and when a closed standard descriptor could not
// be opened on the null device.
int run_kerfit(int argc, char** argv);

// `run_kerfit` with a read block of `read_block` bytes and a held-line memory
// of `held_memory` bytes before the held lines spill, in place of the
// defaults. What a run writes and prints does not depend on them; tests run
// kerfit with small ones to show it.
int run_kerfit(int argc, char** argv, std::size_t read_block, std::size_t held_memory);

// Writes the three banner lines to standard output, exactly as built.
void write_banner();

// Writes the banner's two text lines (not its empty third) to standard
// output, exactly as built: the answer to --version.
void write_version();

// Writes the lines that say how many units got a generated name because
// their own file existed: `before_run`, files there before the run;
// `by_run`, files an earlier unit of this run made. Each only when not 0.
void report_generated_names(std::int64_t before_run, std::int64_t by_run);

// Writes, for `input` not 0, that an input file (1-based index, -1 for
// standard input) has a unit's name, and how to split it in an empty
// directory.
void report_input_in_the_way(std::int32_t input);

// Writes the 19 lines of the help text to standard output, exactly as built,
// with `option_char` and `value_sep` of `platform_info` where the options are
// shown.
void write_help();

struct split_run;  // splitting/split_run.h

// Writes one line per -e name that never matched a program unit, in the
// order the names were given, each followed, for a name that `split` met as
// a procedure contained in a unit, by the line that says so. False when some
// name was not found.
bool cleanup(const split_run& split);

}  // namespace kerfit
