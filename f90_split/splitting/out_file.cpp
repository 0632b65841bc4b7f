#include "f90_split/splitting/out_file.h"

#include "f90_split/front_end/fatal.h"
#include "f90_split/front_end/message.h"
#include "f90_split/front_end/signals.h"
#include "f90_split/recognition/char_classes.h"
#include "f90_split/splitting/file_naming.h"
#include "f90_split/splitting/line_input.h"
#include "f90_split/splitting/split_run.h"

namespace kerfit {
namespace {

void set_unit_selected(bool selected) { flags.unit_selected = selected; }

void close_or_fail(split_run& split) {
  settle_written_lines(split);
  split.output.parked = false;
  const close_result result = split.output.file.close();
  note_no_open_output();
  switch (result) {
    case close_result::closed: return;
    case close_result::write_failed: write_failed(split);
    case close_result::close_failed: break;
  }
  message_line(out_stream::err)
      .text(" *** Unable to close output file: ")
      .text(out_file_name_view())
      .end();
  fatal_exit(split);
}

// Marks the first -e entry that names the unit; false when none does.
bool select_by_name(std::string_view name) {
  for (int k = 0; k < cmd_options.num_unit_names; ++k) {
    const auto i = static_cast<std::size_t>(k);
    if (match(significant_text(cmd_options.unit_names[i], cmd_options.unit_name_len[i]), name)) {
      cmd_options.unit_name_found[i] = true;
      return true;
    }
  }
  return false;
}

void print_notice(std::string_view label) {
  if (cmd_options.silent) return;
  const std::string_view file = out_file_name_view();
  const std::string_view stem = file.substr(0, file.size() - output_extension().size());
  // Compared as blank-padded texts: trailing blanks never tell two apart.
  const auto trimmed = [](std::string_view t) {
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    return t;
  };
  message_line notice(out_stream::out);
  notice.text(" ").text(file);
  if (trimmed(stem) != trimmed(label)) notice.text(" (prog_unit ").text(label).text(")");
  notice.end();
}

// Selection, naming, creation and notice of one output file. `name` is empty
// for a unit that has no name of its own.
void open_out_file(split_run& split, std::string_view name, std::string_view label,
                   anonymous_type type) {
  set_unit_selected(cmd_options.num_unit_names == 0 || select_by_name(name));
  if (!flags.unit_selected) return;

  // A name that cannot be a plain file name here is named as a taken one.
  const bool plain = !name.empty() && is_plain_file_name(name);
  if (plain) set_out_file_name(name);
  if (!plain || !create_out_file(split, name)) make_file_name(split, type, name);
  note_open_output(out_file_name_view());
  print_notice(label);
}

}  // namespace

void start_prog_unit(split_run& split, std::string_view name) {
  // A new unit ends the wait for trailing lines, whether it is selected or not.
  if (split.output.parked) close_or_fail(split);
  if (name.empty()) {
    start_anonymous_prog_unit(split, anonymous_type::prog_unit_start);
    return;
  }
  open_out_file(split, name, name, anonymous_type::prog_unit_start);
  flush_buffer(split);
}

void start_anonymous_prog_unit(split_run& split, anonymous_type type) {
  if (split.output.parked) close_or_fail(split);
  // An anonymous unit is never selected by -e; its held lines wait, unwritten,
  // for the next flush or reset.
  if (cmd_options.num_unit_names > 0) {
    set_unit_selected(false);
    return;
  }
  open_out_file(split, {}, base_for(split, type).label, type);
  flush_buffer(split);
}

void close_out_file(split_run& split) {
  flush_buffer(split);
  close_or_fail(split);
}

void park_out_file(split_run& split) {
  flush_buffer(split);
  output_state& output = split.output;
  output.parked = output.file.is_open();
  // The unit is whole: it goes to disk now, before held lines (and the file
  // they spill into) can take the room it needs.
  if (output.parked && !output.file.flush()) write_failed(split);
}

void finish_input(split_run& split, bool held_statement, bool held_text) {
  if (buffer.held_count == 0) {
    close_out_file(split);
    return;
  }
  if (!held_statement) {
    // Comments and blank lines after the last END end the last unit's file;
    // under -e they follow that unit's selection. An input of blank lines
    // only writes nothing.
    if (split.output.parked || cmd_options.num_unit_names > 0 || !held_text) {
      close_out_file(split);
      return;
    }
  }
  // Statements no END closed, or an input without any unit: nothing is lost,
  // the held lines become a main program of their own.
  close_or_fail(split);
  start_anonymous_prog_unit(split, anonymous_type::anonymous_main);
  const bool written = flags.unit_selected && split.output.file.is_open();
  close_out_file(split);
  if (written)
    message_line(out_stream::err)
        .text(" *** Lines after the last END were written as a main program: ")
        .text(out_file_name_view())
        .end();
}

void abandon_output(split_run& split) {
  keep_written_lines_quietly(split);
  note_no_open_output();
  split.output.file.close_keeping_what_was_written();
  split.output.parked = false;
}

void reset_unit_selection() { set_unit_selected(true); }

void resume_unit_selection(bool file_selected) { set_unit_selected(file_selected); }

}  // namespace kerfit
