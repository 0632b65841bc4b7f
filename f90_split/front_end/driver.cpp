// The top of the program. A run is: the command line, the banner, the help
// text (which ends the run), each input in command-line order (standard input
// once when none is named), then the report of -e names never found.
#include "f90_split/front_end/driver.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <new>
#include <optional>
#include <string_view>

#include "f90_split/f90_split.h"
#include "f90_split/front_end/message.h"
#include "f90_split/front_end/options.h"
#include "f90_split/front_end/signals.h"
#include "f90_split/front_end/std_descriptors.h"
#include "f90_split/platform/file_io.h"
#include "f90_split/recognition/classify_fixed.h"
#include "f90_split/recognition/classify_free.h"
#include "f90_split/splitting/held_store.h"
#include "f90_split/splitting/line_input.h"
#include "f90_split/splitting/line_reader.h"
#include "f90_split/splitting/out_file.h"
#include "f90_split/splitting/piece_dependencies.h"
#include "f90_split/splitting/split_driver.h"
#include "f90_split/splitting/split_failure.h"
#include "f90_split/splitting/split_run.h"
#include "getargnt/getargnt.h"
#include "jackets/getcommandline.h"

namespace kerfit {
namespace {

// The help text as it reads on a platform whose option character is "/"
// and whose value separator is ":"; write_help puts the platform's own in.
// No other "/" or ":" appears in it.
constexpr std::string_view banner_title = "Varnok Fortran 90 File Splitter 6.6-9 ";
constexpr std::string_view banner_copyright =
    "Copyright (c) 2001 Varnok Corporation. All rights reserved.";

constexpr std::array<std::string_view, 19> help_lines = {
    "Invokes Varnok Fortran file splitter utility to split a multi-routine Fortran",
    " source file into individual files.",
    "",
    "kerfit [/e:name] [/free] [/extend_source] [/silent] [/nologo] [/?] [file...]",
    "",
    " /e:name         Processes only the program unit \"name\".  You can specify",
    "                  more than one /e:name on a command line.",
    " /free           Source is in free form format.",
    " /extend_source  Treats the statement field of each source line as ending",
    "                  in column 132, instead of column 72.",
    " /silent         Suppresses display of the name of each file opened (input",
    "                  and output files).",
    " /nologo         Suppresses the copyright notice displayed when kerfit starts.",
    " /help, /?       Displays information about the kerfit command.",
    "",
    " file...         Fortran source file(s) to be split.  If \"file\" is",
    "                  omitted, the kerfit utility reads from standard input (stdin).",
    "",
    "",
};
static_assert(std::ranges::max(help_lines, {}, &std::string_view::size).size() == message_width);
static_assert(help_lines[16].size() == message_width);  // the longest: "omitted, ..."

// The last word of every run: a failed standard output.
int end_of_run(int status) { return report_failed_standard_output() ? exit_fatal : status; }

// The last word of a run that split something, before the last word of all:
// why units got generated names when they have names of their own.
int end_of_split(const split_run& split, int status) {
  report_generated_names(split.output.names_generated, split.output.names_generated_by_run);
  report_input_in_the_way(split.output.input_in_the_way);
  return end_of_run(status);
}

// The inputs after input `file_index` that a failure leaves unread, so that
// a user need not guess how far the run got.
void report_not_split(std::int32_t file_index) {
  if (buffer.in_unit == stdin_unit || file_index >= cmd_options.num_in_files) return;
  message_line line(out_stream::err);
  line.text(" *** Not split: ");
  for (std::int32_t i = file_index + 1; i <= cmd_options.num_in_files; ++i) {
    line.text(unopened_input_name(i));
    if (i < cmd_options.num_in_files) line.text(", ");
  }
  line.end();
}

// The one way a run ends at an input or output failure, once its message is
// out, with input `file_index` open or being opened: the output file open at
// that moment is closed keeping what was written to it, and nothing more is
// tried.
int end_at_failure(split_run& split, std::int32_t file_index) {
  report_not_split(file_index);
  abandon_output(split);
  return end_of_split(split, exit_fatal);
}

// Standard input is read only when nothing on the command line was thrown
// away: a rejected word was most likely the input meant, and reading
// standard input instead would wait on a terminal, or swallow what a script
// meant for the next command, and call it a success.
bool may_read_standard_input() {
  if (!cmd_options.word_rejected) return true;
  message_line(out_stream::err)
      .text(" *** No input file left to split; standard input was not read")
      .end();
  return false;
}

// A terminal that kerfit reads from would otherwise wait in silence.
void prompt_on_terminal() {
  if (!platform::is_terminal(platform::standard_input)) return;
  message_line(out_stream::err)
      .text(" Reading Fortran source from standard input ")
      .text(platform::end_of_input_keys())
      .end();
}

int report_and_end(split_run& split, split_failure failure, std::int32_t file_index) {
  report_failure(split, failure, file_index);
  return end_at_failure(split, file_index);
}

// Where the run stands, for the message when memory runs out: the input
// being split, by the name messages give it.
struct run_place {
  bool splitting = false;
  std::string_view input;  // a view of `cmd_options`, which outlives the split
};
run_place place;

// Memory ran out (every allocation a run needs is made before the file it
// serves, so this is the rare one left): where, as `split` (when it was
// made) stands, and the output file left incomplete, if any. That file is
// closed with what was written to it when `split` is undone.
int end_out_of_memory(const std::optional<split_run>& split) {
  message_line line(out_stream::err);
  line.text(" *** Out of memory");
  if (place.splitting && split) {
    line.text(" at line ").number(split->input.line_number).text(" of file ").text(place.input);
  } else {
    line.text(" before reading any input");
  }
  if (output_incomplete() && split)
    line.text(": ").text(split->output.file_name.view()).text(" is incomplete");
  line.end();
  return end_of_run(exit_fatal);
}

// The sizes of the read block and of the held lines' memory part.
struct split_sizes {
  std::size_t read_block;
  std::size_t held_memory;
};

int run_steps(int argc, char** argv, const split_sizes& sizes, std::optional<split_run>& split);

}  // namespace

void write_banner() {
  write_exact_line(out_stream::out, banner_title);
  write_exact_line(out_stream::out, banner_copyright);
  write_exact_line(out_stream::out, "");
}

void write_version() {
  write_exact_line(out_stream::out, banner_title);
  write_exact_line(out_stream::out, banner_copyright);
}

namespace {

// One count line, as two texts, so that a line too long for 80 columns
// breaks before its reason.
void report_count(std::int64_t count, std::string_view one, std::string_view many,
                  std::string_view reason_one, std::string_view reason_many) {
  if (count == 0) return;
  char digits[24];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, count);
  (void)ec;
  message_line line(out_stream::err);
  line.text(" *** ");
  if (count == 1) {
    line.text(one).text(reason_one);
  } else {
    line.text(std::string_view(digits, static_cast<std::size_t>(end - digits)))
        .text(many)
        .text(reason_many);
  }
  line.end();
}

}  // namespace

void report_generated_names(std::int64_t before_run, std::int64_t by_run) {
  report_count(before_run, "1 unit got a generated name", " units got generated names",
               " because its file existed before the run",
               " because their files existed before the run");
  report_count(by_run, "1 unit got a generated name", " units got generated names",
               " because an earlier unit of this run had the same name",
               " because an earlier unit of this run had the same name");
}

void report_input_in_the_way(std::int32_t input) {
  if (input == 0) return;
  const auto i = static_cast<std::size_t>(input - 1);
  const std::string_view name = input < 0 ? std::string_view("standard input")
                                          : significant_text(cmd_options.in_file_name_typed[i],
                                                             cmd_options.in_file_name_len[i]);
  message_line(out_stream::err)
      .text(" *** An input file has a unit's name: split in an empty directory")
      .text(" (mkdir pieces; cd pieces; kerfit ../")
      .text(name)
      .text(")")
      .end();
}

void write_help() {
  std::array<char, message_width> line{};
  for (const std::string_view text : help_lines) {
    std::ranges::transform(text, line.begin(), [](char c) {
      if (c == '/') return platform_info.option_char;
      if (c == ':') return platform_info.value_sep;
      return c;
    });
    write_exact_line(out_stream::out, std::string_view(line.data(), text.size()));
  }
}

bool cleanup(const split_run& split) {
  bool all_found = true;
  for (std::int32_t i = 0; i < cmd_options.num_unit_names; ++i) {
    const auto k = static_cast<std::size_t>(i);
    if (cmd_options.unit_name_found[k]) continue;
    all_found = false;
    const std::string_view name =
        significant_text(cmd_options.unit_names[k], cmd_options.unit_name_len[k]);
    message_line(out_stream::err).text(" *** ").text(name).text(" not found").end();
    const contained_procedure& inside = split.output.contained[k];
    if (!inside.seen) continue;
    message_line(out_stream::err)
        .text(" *** ")
        .text(name)
        .text(" is contained in unit ")
        .text(inside.unit.view())
        .text(" (")
        .text(inside.file.view())
        .text("): -e selects whole units")
        .end();
  }
  return all_found;
}

int run_kerfit(int argc, char** argv) {
  return run_kerfit(argc, argv, line_reader::default_block, held_store::default_memory_limit);
}

int run_kerfit(int argc, char** argv, std::size_t read_block, std::size_t held_memory) {
  // Before anything else is opened. When even that fails, there is nowhere
  // to say why.
  if (!open_closed_standard_descriptors()) return exit_fatal;
  platform::prepare_standard_streams();
  install_signal_handlers();
  // What the split keeps from line to line, for every input: made when the
  // split starts, and kept past an allocation that fails, for its message.
  std::optional<split_run> split;
  try {
    return run_steps(argc, argv, {read_block, held_memory}, split);
  } catch (const std::bad_alloc&) {
    return end_out_of_memory(split);
  }
}

namespace {

int run_steps(int argc, char** argv, const split_sizes& sizes, std::optional<split_run>& made) {
  set_command_arguments(argc, argv);
  init_run_state();  // ident string, platform_info, show_logo
  get_command();     // fills cmd_options; problems are warnings
  // With more than 50 words nothing of the command line is known: running on
  // standard input instead would wait on the terminal for a split nobody
  // asked for.
  if (foreign.overflow) return end_of_run(exit_fatal);
  if (cmd_options.show_version) {
    write_version();
    return end_of_run(exit_ok);
  }
  if (cmd_options.show_logo) write_banner();
  if (cmd_options.show_help) {
    write_help();
    return end_of_run(exit_ok);
  }
  if (cmd_options.e_without_name) {
    message_line(out_stream::err).text(" *** -e needs a unit name: -e NAME or -e:NAME").end();
    return end_of_run(exit_fatal);
  }
  split_run& split = made.emplace(sizes.read_block, sizes.held_memory);
  watch_pieces(split, {cmd_options.free_form ? classify_line_free : classify_line_fixed,
                       statement_field_end()});
  const std::int32_t inputs = std::max(cmd_options.num_in_files, 1);
  for (std::int32_t i = 1; i <= inputs; ++i) {
    if (buffer.in_unit == stdin_unit) {
      if (!may_read_standard_input()) return end_of_run(exit_fatal);
      prompt_on_terminal();
    }
    if (const split_failure failure = open_in_file(split, i); failed(failure))
      return report_and_end(split, failure, i);
    place = {true, input_name(split, i)};
    note_input_of_pieces(split, input_name(split, i));
    if (!process_in_file(split, i)) return end_at_failure(split, i);  // reported by the split
    if (const split_failure failure = close_in_file(split); failed(failure))
      return report_and_end(split, failure, i);
  }
  // An -e name not found, or inputs named but not split: the rest was done,
  // but not the job asked for.
  const bool all_found = cleanup(split);
  int status = all_found && cmd_options.num_lost_in_files == 0 ? exit_ok : exit_fatal;
  if (!write_pieces_file(split)) status = exit_fatal;
  return end_of_split(split, status);
}

}  // namespace

}  // namespace kerfit
