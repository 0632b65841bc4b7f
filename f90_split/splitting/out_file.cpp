#include "f90_split/splitting/out_file.h"

#include "f90_split/front_end/fatal.h"
#include "f90_split/front_end/message.h"
#include "f90_split/front_end/signals.h"
#include "f90_split/recognition/char_classes.h"
#include "f90_split/splitting/file_naming.h"
#include "f90_split/splitting/line_input.h"

namespace kerfit {
namespace {

output_file out;
bool parked = false;  // `out` is open but its unit has ended

void close_or_fail() {
  settle_written_lines();
  parked = false;
  const close_result result = out.close();
  note_no_open_output();
  switch (result) {
    case close_result::closed: return;
    case close_result::write_failed: write_failed();
    case close_result::close_failed: break;
  }
  message_line(out_stream::err)
      .text(" *** Unable to close output file: ")
      .text(out_file_name_view())
      .end();
  fatal_exit();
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
void open_out_file(std::string_view name, std::string_view label, anonymous_type type) {
  flags.unit_selected = true;
  if (cmd_options.num_unit_names > 0 && !select_by_name(name)) flags.unit_selected = false;
  if (!flags.unit_selected) return;

  // A name that cannot be a plain file name here is named as a taken one.
  const bool plain = !name.empty() && is_plain_file_name(name);
  if (plain) set_out_file_name(name);
  if (!plain || !create_out_file(out, name)) make_file_name(type, out, name);
  note_open_output(out_file_name_view());
  print_notice(label);
}

}  // namespace

output_file& current_output() { return out; }

void start_prog_unit(std::string_view name) {
  // A new unit ends the wait for trailing lines, whether it is selected or not.
  if (parked) close_or_fail();
  if (name.empty()) {
    start_anonymous_prog_unit(anonymous_type::prog_unit_start);
    return;
  }
  open_out_file(name, name, anonymous_type::prog_unit_start);
  flush_buffer();
}

void start_anonymous_prog_unit(anonymous_type type) {
  if (parked) close_or_fail();
  // An anonymous unit is never selected by -e; its held lines wait, unwritten,
  // for the next flush or reset.
  if (cmd_options.num_unit_names > 0) {
    flags.unit_selected = false;
    return;
  }
  open_out_file({}, base_for(type).label, type);
  flush_buffer();
}

void close_out_file() {
  flush_buffer();
  close_or_fail();
}

void park_out_file() {
  flush_buffer();
  parked = out.is_open();
  // The unit is whole: it goes to disk now, before held lines (and the file
  // they spill into) can take the room it needs.
  if (parked && !out.flush()) write_failed();
}

void finish_input(bool held_statement, bool held_text) {
  if (buffer.held_count == 0) {
    close_out_file();
    return;
  }
  if (!held_statement) {
    // Comments and blank lines after the last END end the last unit's file;
    // under -e they follow that unit's selection. An input of blank lines
    // only writes nothing.
    if (parked || cmd_options.num_unit_names > 0 || !held_text) {
      close_out_file();
      return;
    }
  }
  // Statements no END closed, or an input without any unit: nothing is lost,
  // the held lines become a main program of their own.
  close_or_fail();
  start_anonymous_prog_unit(anonymous_type::anonymous_main);
  const bool written = flags.unit_selected && out.is_open();
  close_out_file();
  if (written)
    message_line(out_stream::err)
        .text(" *** Lines after the last END were written as a main program: ")
        .text(out_file_name_view())
        .end();
}

void abandon_output() {
  keep_written_lines_quietly();
  note_no_open_output();
  out.close_keeping_what_was_written();
  parked = false;
}

}  // namespace kerfit
