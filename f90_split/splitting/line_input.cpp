#include "f90_split/splitting/line_input.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>

#include "f90_split/ascii_case.h"
#include "f90_split/front_end/message.h"
#include "f90_split/platform/file_io.h"
#include "f90_split/recognition/classify_fixed.h"
#include "f90_split/recognition/classify_free.h"
#include "f90_split/splitting/split_run.h"

namespace kerfit {

buffer_record buffer;

namespace {

std::string_view in_file_name_of(std::int32_t file_index, bool as_typed) {
  if (buffer.in_unit == stdin_unit || file_index < 1) return {};
  const auto i = static_cast<std::size_t>(file_index - 1);
  const auto& field = as_typed ? cmd_options.in_file_name_typed[i] : cmd_options.in_file_name[i];
  return significant_text(field, cmd_options.in_file_name_len[i]);
}

// `at`: where `bytes` lie in the input, or held_store::not_from_input.
split_failure pass_on(split_run& split, line_destination sink, std::string_view bytes,
                      std::int64_t at) {
  if (bytes.empty()) return split_failure::none;
  if (sink == line_destination::held && !split.input.held.append(bytes, at))
    return split_failure::line_not_held;
  if (sink == line_destination::written && !split.output.file.write(bytes))
    return split_failure::line_not_written;
  return split_failure::none;
}

split_failure settle_run(split_run& split) {
  line_run& run = split.input.in_hand;
  const line_run done = run;
  run.sink = line_destination::nowhere;
  if (done.sink == line_destination::nowhere) return split_failure::none;
  return pass_on(split, done.sink, done.bytes(), split.input.reader.offset_of(done.begin));
}

// A run that cannot simply grow by the line: it is passed on and a new one
// begins, or the line has no terminator of its own.
[[gnu::noinline]] split_failure start_run(split_run& split, line_destination sink,
                                          const source_line& line) {
  line_run& run = split.input.in_hand;
  if (run.sink == sink && run.end == line.bytes.data()) {
    run.end += line.bytes.size();
  } else {
    if (const split_failure failure = settle_run(split); failed(failure)) return failure;
    run = {sink, line.bytes.data(), line.bytes.data() + line.bytes.size()};
  }
  // A last line that has no terminator in the input gets the one before it.
  if (line.bytes.size() == line.text.size() && line.end != line_end::more) {
    if (const split_failure failure = settle_run(split); failed(failure)) return failure;
    return pass_on(split, sink, terminator_of(line.end), held_store::not_from_input);
  }
  return split_failure::none;
}

// Most lines follow the one before them in the block, bound for the same
// place: the run grows.
split_failure add_to_run(split_run& split, line_destination sink, const source_line& line) {
  line_run& run = split.input.in_hand;
  if (run.sink == sink && run.end == line.bytes.data() && line.bytes.size() != line.text.size()) {
    run.end += line.bytes.size();
    return split_failure::none;
  }
  return start_run(split, sink, line);
}

open_result open_path(input_file& file, std::string_view name) {
  if (name.find('\0') != std::string_view::npos) return open_result::missing;
  char path[in_file_name_field + 1];
  std::copy(name.begin(), name.end(), path);
  path[name.size()] = '\0';
  return file.open_existing(path);
}

// Opens the file under the name as typed when it exists, else under the
// lower-cased name of the command line. The name reported afterwards is the
// one opened, the typed one that exists but cannot be read, or the
// lower-cased one when neither exists.
bool open_named(input_state& input, std::int32_t file_index) {
  const std::string_view typed = in_file_name_of(file_index, true);
  const std::string_view lower = in_file_name_of(file_index, false);
  input.opened_as_typed = true;
  const open_result result = open_path(input.file, typed);
  if (result != open_result::missing || typed == lower) return result == open_result::opened;
  input.opened_as_typed = false;
  return open_path(input.file, lower) == open_result::opened;
}

// True when `name` ends in one of `extensions`, in any letter case.
bool ends_in_any(std::string_view name, std::initializer_list<std::string_view> extensions) {
  return std::ranges::any_of(extensions, [name](std::string_view ext) {
    return name.size() >= ext.size() &&
           std::ranges::equal(name.substr(name.size() - ext.size()), ext, {}, ascii_lower);
  });
}

// A free-form file split as fixed form (or the other way round) comes out
// as hundreds of junk pieces without a word of why; the name usually tells.
// An upper-case ".F" asks for the preprocessor, and is as often free form.
void hint_at_source_form(std::string_view name) {
  const bool looks_free = ends_in_any(name, {".f90", ".f95", ".f03", ".f08", ".f18"});
  const bool looks_fixed =
      ends_in_any(name, {".f", ".for", ".ftn", ".f77"}) && !name.ends_with(".F");
  if (!cmd_options.free_form && looks_free)
    message_line(out_stream::err)
        .text(" *** ")
        .text(name)
        .text(" looks like free-form source; add -free")
        .end();
  if (cmd_options.free_form && looks_fixed)
    message_line(out_stream::err)
        .text(" *** ")
        .text(name)
        .text(" looks like fixed-form source, but -free was given")
        .end();
}

// Why the held lines did not reach the output file.
split_failure failure_of(held_failure failure) {
  switch (failure) {
    case held_failure::not_spilled: return split_failure::line_not_held;
    case held_failure::input_not_read: return split_failure::input_not_read;
    case held_failure::input_changed: return split_failure::input_changed;
    case held_failure::none:
    case held_failure::not_read_back:
    case held_failure::not_taken: break;
  }
  return split_failure::line_not_written;
}

// Lines wait in the store, or in the run in hand bound for it.
bool holds_lines(const input_state& input) {
  return !input.held.empty() || input.in_hand.sink == line_destination::held;
}

}  // namespace

std::size_t statement_field_end() {
  const int end = cmd_options.free_form       ? free_field_end
                  : cmd_options.extend_source ? extended_field_end
                                              : fixed_field_end;
  return static_cast<std::size_t>(end);
}

std::string_view input_name(const split_run& split, std::int32_t file_index) {
  return in_file_name_of(file_index, split.input.opened_as_typed);
}

std::string_view unopened_input_name(std::int32_t file_index) {
  const std::string_view typed = in_file_name_of(file_index, true);
  if (typed.find('\0') != std::string_view::npos) return in_file_name_of(file_index, false);
  char path[in_file_name_field + 1];
  std::copy(typed.begin(), typed.end(), path);
  path[typed.size()] = '\0';
  return platform::path_exists(path) ? typed : in_file_name_of(file_index, false);
}

split_failure open_in_file(split_run& split, std::int32_t file_index) {
  if (buffer.in_unit == stdin_unit) {
    split.input.file.use_standard_input();
  } else {
    const bool ok = open_named(split.input, file_index);
    hint_at_source_form(input_name(split, file_index));
    // The notice names the file that was opened, or the name tried.
    if (!cmd_options.silent)
      message_line(out_stream::out)
          .text(" Opening input file: ")
          .text(input_name(split, file_index))
          .end();
    if (!ok) return split_failure::input_not_opened;
  }
  set_padded(buffer.in_carriage_control, carriage_control_word);
  buffer.in_recl = 0;
  set_padded(buffer.in_record_type, record_type_word);
  // A regular file keeps its bytes: lines held from it can be read again
  // there. Files of the system's own (/proc) say 0 whatever they hold, and
  // may hold something else when read again.
  split.input.size_at_open = split.input.file.regular_file_size();
  split.input.held.read_again_from(split.input.size_at_open > 0 ? &split.input.file : nullptr);
  // The lines read ahead are classified there as the driver classifies them.
  const line_classification classification{
      cmd_options.free_form ? classify_line_free : classify_line_fixed, statement_field_end()};
  split.input.reader.reset(&split.input.file, classification);
  return split_failure::none;
}

bool read_one_line(split_run& split, source_line& line, split_failure& failure) {
  for (;;) {
    switch (split.input.reader.next(line)) {
      case read_result::line:
        if (line.first_piece) ++split.input.line_number;
        return true;
      case read_result::block_moves:
        // The run in hand lies in the block: it is passed on before the
        // block moves, and a failure to pass it on ends the reading.
        failure = settle_run(split);
        if (failed(failure)) return false;
        continue;
      case read_result::end_of_input: failure = split_failure::none; return false;
      case read_result::error: failure = split_failure::input_not_read; return false;
    }
    failure = split_failure::input_not_read;
    return false;
  }
}

void restart_line_count(split_run& split) { split.input.line_number = 0; }

split_failure check_input_size(const split_run& split) {
  const std::int64_t size = split.input.size_at_open;
  if (size > 0 && split.input.reader.bytes_read() != size) return split_failure::input_changed;
  return split_failure::none;
}

split_failure close_in_file(split_run& split) {
  // The worker reading ahead is done with the input before it closes.
  split.input.reader.stop_reading_ahead();
  return split.input.file.close() ? split_failure::none : split_failure::input_not_closed;
}

split_failure buffer_line(split_run& split, const source_line& line) {
  split.input.count_joining(line_destination::held, line.first_piece ? 1 : 0);
  return add_to_run(split, line_destination::held, line);
}

split_failure write_line(split_run& split, const source_line& line) {
  if (!split.output.unit_selected)
    return split.output.pending ? buffer_line(split, line) : split_failure::none;
  return write_rest_of_line(split, line);
}

split_failure write_rest_of_line(split_run& split, const source_line& line) {
  split.input.count_joining(line_destination::written, 1);
  return add_to_run(split, line_destination::written, line);
}

void keep_written_lines_quietly(split_run& split) {
  line_run& run = split.input.in_hand;
  if (run.sink == line_destination::written) (void)split.output.file.write(run.bytes());
  run.sink = line_destination::nowhere;
}

split_failure settle_written_lines(split_run& split) {
  if (split.input.in_hand.sink != line_destination::written) return split_failure::none;
  return settle_run(split);
}

void hold_for_unselected_file(split_run& split) { split.input.held.leave_in_input(); }

split_failure flush_buffer(split_run& split) {
  input_state& input = split.input;
  output_file& out = split.output.file;
  if (!split.output.unit_selected || !out.is_open()) return drop_held_lines(split);
  if (const split_failure failure = settle_written_lines(split); failed(failure)) return failure;
  if (holds_lines(input)) input.last_line_given = input.last_held_line;
  // The store has the held lines that came before the run in hand.
  if (!input.held.drain([&out](std::string_view bytes) { return out.write(bytes); }))
    return failure_of(input.held.failure());
  // Held lines still in the read block lie just before the unit's first
  // line: they become the start of its run, without a copy.
  if (input.in_hand.sink == line_destination::held) input.in_hand.sink = line_destination::written;
  split.input.held_count = 0;
  return split_failure::none;
}

split_failure write_out_unit_lines(split_run& split) {
  input_state& input = split.input;
  output_file& out = split.output.file;
  line_run& run = input.in_hand;
  if (split.output.unit_selected && out.is_open() && !holds_lines(input)) {
    const std::string_view bytes =
        run.sink == line_destination::written ? run.bytes() : std::string_view();
    run.sink = line_destination::nowhere;
    return out.write_through(bytes) ? split_failure::none : split_failure::line_not_written;
  }
  if (const split_failure failure = flush_buffer(split); failed(failure)) return failure;
  if (out.is_open() && !out.flush()) return split_failure::line_not_written;
  return split_failure::none;
}

split_failure drop_held_lines(split_run& split) {
  if (split.input.in_hand.sink == line_destination::held)
    split.input.in_hand.sink = line_destination::nowhere;
  if (const split_failure failure = settle_run(split); failed(failure)) return failure;
  split.input.held.clear();
  split.input.held_count = 0;
  return split_failure::none;
}

}  // namespace kerfit
