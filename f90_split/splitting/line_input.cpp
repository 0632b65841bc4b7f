#include "f90_split/splitting/line_input.h"

#include <algorithm>
#include <cstdint>

#include "f90_split/front_end/fatal.h"
#include "f90_split/front_end/message.h"
#include "f90_split/splitting/held_store.h"
#include "f90_split/splitting/line_reader.h"
#include "f90_split/splitting/out_file.h"

namespace kerfit {

buffer_record buffer;

namespace {

input_file current_input;
bool opened_as_typed = false;  // the input's name in messages is the typed one
held_store held;
std::int64_t last_held_line = 0;   // `line_number` of the line held last
std::int64_t last_line_given = 0;  // `line_number` of the last line given to the output file

// One reader for the run, made before main: the per-line call takes no
// guard for a first use.
line_reader the_reader;
line_reader& reader() { return the_reader; }

// Lines bound for the same place that lie one after another in the read
// block go on as one run: one copy (or one write) per run, not per line. A
// run is passed on before the block moves, and before anything else touches
// the held store or the output file.
enum class run_sink : std::uint8_t { none, holding, writing };

struct line_run {
  run_sink sink = run_sink::none;
  const char* begin = nullptr;
  const char* end = nullptr;
  std::int64_t last_line = 0;  // the line number of its last line, for messages
};
line_run run;

std::string_view in_file_name_of(std::int32_t file_index, bool as_typed) {
  if (buffer.in_unit == stdin_unit || file_index < 1) return {};
  const auto i = static_cast<std::size_t>(file_index - 1);
  const auto& field = as_typed ? cmd_options.in_file_name_typed[i] : cmd_options.in_file_name[i];
  return significant_text(field, cmd_options.in_file_name_len[i]);
}

// The name by which messages call the input: the name it was opened (or
// tried) under.
std::string_view in_file_name_of(std::int32_t file_index) {
  return in_file_name_of(file_index, opened_as_typed);
}

std::string_view terminator_of(line_end end) {
  switch (end) {
    case line_end::lf: return "\n";
    case line_end::crlf: return "\r\n";
    case line_end::more: return {};
  }
  return {};
}

[[noreturn]] void hold_failed(std::int64_t line_number) {
  message_line(out_stream::err)
      .text(" *** Unable to hold line ")
      .number(line_number)
      .text(" in a temporary file")
      .end();
  fatal_exit();
}

void pass_on(run_sink sink, std::string_view bytes, std::int64_t line_number) {
  if (bytes.empty()) return;
  if (sink == run_sink::holding && !held.append(bytes)) hold_failed(line_number);
  if (sink == run_sink::writing && !current_output().write(bytes)) write_failed();
}

void settle_run() {
  const line_run done = run;
  run.sink = run_sink::none;
  pass_on(done.sink, std::string_view(done.begin, static_cast<std::size_t>(done.end - done.begin)),
          done.last_line);
}

void add_to_run(run_sink sink, const source_line& line) {
  if (run.sink == sink && run.end == line.bytes.data()) {
    run.end += line.bytes.size();
  } else {
    settle_run();
    run = {sink, line.bytes.data(), line.bytes.data() + line.bytes.size(), 0};
  }
  run.last_line = buffer.line_number;
  // A last line that has no terminator in the input gets the one before it.
  if (line.bytes.size() == line.text.size() && line.end != line_end::more) {
    settle_run();
    pass_on(sink, terminator_of(line.end), buffer.line_number);
  }
}

open_result open_path(std::string_view name) {
  if (name.find('\0') != std::string_view::npos) return open_result::missing;
  char path[in_file_name_field + 1];
  std::copy(name.begin(), name.end(), path);
  path[name.size()] = '\0';
  return current_input.open_existing(path);
}

// Opens the file under the name as typed when it exists, else under the
// lower-cased name of the command line. The name reported afterwards is the
// one opened, the typed one that exists but cannot be read, or the
// lower-cased one when neither exists.
bool open_named(std::int32_t file_index) {
  const std::string_view typed = in_file_name_of(file_index, true);
  const std::string_view lower = in_file_name_of(file_index, false);
  opened_as_typed = true;
  const open_result result = open_path(typed);
  if (result != open_result::missing || typed == lower) return result == open_result::opened;
  opened_as_typed = false;
  return open_path(lower) == open_result::opened;
}

}  // namespace

std::string_view out_file_name_view() {
  return significant_text(buffer.out_file_name, buffer.out_file_len);
}

std::size_t statement_field_end() {
  const int end = cmd_options.free_form       ? free_field_end
                  : cmd_options.extend_source ? extended_field_end
                                              : fixed_field_end;
  return static_cast<std::size_t>(end);
}

std::string_view statement_field(std::string_view text) {
  return text.substr(0, statement_field_end());
}

void open_in_file(std::int32_t file_index) {
  if (buffer.in_unit == stdin_unit) {
    current_input.use_standard_input();
  } else {
    const bool ok = open_named(file_index);
    // The notice names the file that was opened, or the name tried.
    if (!cmd_options.silent)
      message_line(out_stream::out).text(" Opening input file: ").text(in_file_name_of(file_index)).end();
    if (!ok) {
      message_line(out_stream::err)
          .text(" *** Unable to open input file: ")
          .text(in_file_name_of(file_index))
          .end();
      fatal_exit();
    }
  }
  set_padded(buffer.in_carriage_control, carriage_control_word);
  buffer.in_recl = 0;
  set_padded(buffer.in_record_type, record_type_word);
  reader().reset(&current_input, settle_held_and_written_lines);
}

bool read_one_line(source_line& line, std::int32_t file_index) {
  switch (reader().next(line)) {
    case read_result::line:
      if (line.first_piece) ++buffer.line_number;
      return true;
    case read_result::end_of_input:
      return false;
    case read_result::error:
      break;
  }
  message_line(out_stream::err)
      .text(" *** Error reading line ")
      .number(buffer.line_number + 1)
      .text(" from file ")
      .text(in_file_name_of(file_index))
      .end();
  fatal_exit();
}

void close_in_file(std::int32_t file_index) {
  if (current_input.close()) return;
  message_line(out_stream::err)
      .text(" *** Unable to close input file: ")
      .text(in_file_name_of(file_index))
      .end();
  fatal_exit();
}

void buffer_line(const source_line& line) {
  if (line.first_piece) {
    ++buffer.held_count;
    last_held_line = buffer.line_number;
  }
  add_to_run(run_sink::holding, line);
}

bool write_line(const source_line& line) {
  if (!flags.unit_selected) return false;
  write_rest_of_line(line);
  return true;
}

void write_rest_of_line(const source_line& line) {
  last_line_given = buffer.line_number;
  add_to_run(run_sink::writing, line);
}

void settle_held_and_written_lines() { settle_run(); }

void keep_written_lines_quietly() {
  if (run.sink == run_sink::writing)
    (void)current_output().write(
        std::string_view(run.begin, static_cast<std::size_t>(run.end - run.begin)));
  run.sink = run_sink::none;
}

void settle_written_lines() {
  if (run.sink == run_sink::writing) settle_run();
}

void flush_buffer() {
  if (!flags.unit_selected || !current_output().is_open()) {
    drop_held_lines();
    return;
  }
  settle_written_lines();
  const bool any_held = !held.empty() || run.sink == run_sink::holding;
  if (any_held) last_line_given = last_held_line;
  // The store has the held lines that came before the run in hand.
  if (!held.drain([](std::string_view bytes) { return current_output().write(bytes); }))
    write_failed();
  // Held lines still in the read block lie just before the unit's first
  // line: they become the start of its run, without a copy.
  if (run.sink == run_sink::holding) run.sink = run_sink::writing;
  buffer.held_count = 0;
}

void write_failed() {
  message_line(out_stream::err)
      .text(" *** Error writing line ")
      .number(last_line_given)
      .text(" to file ")
      .text(out_file_name_view())
      .end();
  fatal_exit();
}

void drop_held_lines() {
  if (run.sink == run_sink::holding) run.sink = run_sink::none;
  settle_run();
  held.clear();
  buffer.held_count = 0;
}

void set_input_sizes(std::size_t block, std::size_t held_memory) {
  reader() = line_reader(block);
  held.set_memory_limit(held_memory);
}

}  // namespace kerfit
