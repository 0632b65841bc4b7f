#include "f90_split/splitting/out_file.h"

#include <algorithm>
#include <optional>
#include <string>

#include "f90_split/ascii_case.h"
#include "f90_split/front_end/message.h"
#include "f90_split/front_end/signals.h"
#include "f90_split/platform/file_io.h"
#include "f90_split/recognition/char_classes.h"
#include "f90_split/recognition/template_name.h"
#include "f90_split/splitting/file_naming.h"
#include "f90_split/splitting/line_input.h"
#include "f90_split/splitting/split_run.h"

namespace kerfit {
namespace {

void set_unit_selected(split_run& split, bool selected) { split.output.unit_selected = selected; }

// Copies `name` into `field`, which the output side owns.
void keep_name(unit_name_field_t& field, std::string_view name) {
  const std::size_t n = std::min(name.size(), field.text.size());
  std::copy_n(name.begin(), n, field.text.begin());
  field.len = static_cast<std::int32_t>(n);
}

split_failure close_or_fail(split_run& split) {
  if (const split_failure failure = settle_written_lines(split); failed(failure)) return failure;
  split.output.parked = false;
  close_result result = close_result::closed;
  {
    // What is buffered goes out: only then is the file whole.
    const interrupts_held held;
    result = split.output.file.close();
    if (result == close_result::closed) note_no_incomplete_output();
  }
  switch (result) {
    case close_result::closed: return split_failure::none;
    case close_result::write_failed: return split_failure::line_not_written;
    case close_result::close_failed: break;
  }
  return split_failure::output_not_closed;
}

// Whether -e entry `i` names `name`. Names are told apart over their first
// 63 characters, as far as an -e name is kept.
bool e_entry_names(std::size_t i, std::string_view name) {
  return match(significant_text(cmd_options.unit_names[i], cmd_options.unit_name_len[i]),
               name.substr(0, max_unit_name_len));
}

// Marks the first -e entry that names the unit; false when none does.
bool select_by_name(std::string_view name) {
  for (int k = 0; k < cmd_options.num_unit_names; ++k) {
    const auto i = static_cast<std::size_t>(k);
    if (e_entry_names(i, name)) {
      cmd_options.unit_name_found[i] = true;
      return true;
    }
  }
  return false;
}

void print_notice(const split_run& split, std::string_view label) {
  if (cmd_options.silent) return;
  const std::string_view file = split.output.file_name.view();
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

// The last part of a path, after its last separator of either kind.
std::string_view base_name(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool same_file(std::string_view path, const platform::file_identity& id) {
  if (path.find('\0') != std::string_view::npos) return false;
  char text[in_file_name_field + 1];
  const std::size_t n = std::min(path.size(), std::size_t{in_file_name_field});
  std::copy_n(path.begin(), n, text);
  text[n] = '\0';
  platform::file_identity other;
  return platform::identity_of_path(text, other) && other == id;
}

// A file there before the run took a unit's name: when it is one of the
// run's own inputs (a module split beside its file of the same name), the
// user is told to split elsewhere. Only the first such input is kept.
void note_input_in_the_way(split_run& split) {
  output_state& output = split.output;
  if (output.input_in_the_way != 0) return;
  const std::string_view taken = output.file_name.view();
  platform::file_identity id;
  char path[out_file_name_field + 1];
  std::copy(taken.begin(), taken.end(), path);
  path[taken.size()] = '\0';
  if (!platform::identity_of_path(path, id)) return;
  if (buffer.in_unit == stdin_unit) {
    platform::file_identity in;
    if (platform::identity_of_descriptor(platform::standard_input, in) && in == id)
      output.input_in_the_way = -1;
    return;
  }
  for (std::int32_t i = 1; i <= cmd_options.num_in_files; ++i) {
    const std::string_view input = unopened_input_name(i);
    if (!std::ranges::equal(base_name(input), taken, {}, ascii_lower, ascii_lower)) continue;
    if (same_file(input, id)) {
      output.input_in_the_way = i;
      return;
    }
  }
}

// Creates the output file under the unit's own name, or under a generated
// one when that name cannot be a plain file name here or is taken.
split_failure create_named(split_run& split, std::string_view name, const generated_base& base) {
  output_state& output = split.output;
  bool taken = false;
  bool taken_by_run = false;
  if (!name.empty() && is_plain_file_name(name)) {
    set_out_file_name(output.file_name, name);
    switch (create_out_file(output.file_name, output.file)) {
      case create_result::created: return split_failure::none;
      case create_result::taken: taken = true; break;
      case create_result::failed: return split_failure::output_not_created;
    }
    taken_by_run = output.made_names.contains(std::string(output.file_name.view()));
    if (!taken_by_run) note_input_in_the_way(split);
  }
  const split_failure made = make_file_name(base, output.file_name, output.file);
  if (taken && !failed(made))
    ++(taken_by_run ? output.names_generated_by_run : output.names_generated);
  return made;
}

// Naming, creation and notice of the output file of a selected unit. `name`
// is empty for a unit that has no name of its own.
split_failure make_out_file(split_run& split, std::string_view name, std::string_view label,
                            const generated_base& base) {
  set_unit_selected(split, true);
  split.output.pending = false;
  keep_name(split.output.unit_name, name);
  {
    // A file that exists is named by the interrupt message from its first
    // instant.
    const interrupts_held held;
    if (const split_failure failure = create_named(split, name, base); failed(failure))
      return failure;
    note_incomplete_output(split.output.file_name.view());
    split.output.made_names.emplace(split.output.file_name.view());
  }
  print_notice(split, label);
  return split_failure::none;
}

// The first unit of a file that -e did not select: what making its file
// late needs.
void hold_unselected_file(split_run& split, std::string_view name, std::string_view label,
                          const generated_base& base) {
  output_state& output = split.output;
  output.pending = true;
  keep_name(output.first_name, name);
  keep_name(output.first_label, label);
  output.first_base = base;
  hold_for_unselected_file(split);
  output.joined_while_pending.clear();
}

// Whether a unit named `name` is one the file's units are known by.
bool is_announced(const output_state& output, std::string_view name) {
  std::string_view names(output.announced.data(), output.announced_len);
  while (!names.empty()) {
    const std::size_t end = names.find('\n');
    if (names.substr(0, end) == name) return true;
    names.remove_prefix(end + 1);
  }
  return false;
}

// Adds `name` to the names the file's units are known by, when it fits.
void note_announced(output_state& output, std::string_view name) {
  if (name.empty() || output.announced_len + name.size() + 1 > output.announced.size()) return;
  std::copy(name.begin(), name.end(), output.announced.begin() + output.announced_len);
  output.announced_len += name.size();
  output.announced[output.announced_len++] = '\n';
}

// A file's first unit, named `name` (empty: none of its own): the only name
// the file is known by so far.
void begin_announced(output_state& output, std::string_view name) {
  output.announced_len = 0;
  note_announced(output, name);
}

// Selection by -e, then the file. An unselected unit's file is not made; its
// lines are held until its END shows whether anything can still join it.
split_failure open_out_file(split_run& split, std::string_view name, std::string_view label,
                            const generated_base& base) {
  keep_name(split.output.outer_name, label);
  set_unit_selected(split,
                    cmd_options.num_unit_names == 0 || (!name.empty() && select_by_name(name)));
  if (!split.output.unit_selected) {
    hold_unselected_file(split, name, label, base);
    return split_failure::none;
  }
  return make_out_file(split, name, label, base);
}

// The held lines go into a file just made, or stay held with an unselected
// unit's lines.
split_failure flush_unless_pending(split_run& split) {
  if (split.output.pending) return split_failure::none;
  return flush_buffer(split);
}

// Starts a unit with no name of its own under a generated name; `seen` is
// what the classifier saw on its unit statement, if one starts it, and
// `label` how its notice names it, empty for the base word's label.
split_failure start_unnamed_prog_unit(split_run& split, anonymous_type type,
                                      const flags_record& seen, std::string_view label) {
  if (split.output.parked) {
    if (const split_failure failure = close_or_fail(split); failed(failure)) return failure;
  }
  const std::optional<generated_base> base = base_for(type, seen);
  if (!base) return split_failure::unknown_anonymous_type;
  // An anonymous unit is never selected by -e.
  const split_failure opened = open_out_file(split, {}, label.empty() ? base->label : label, *base);
  if (failed(opened)) return opened;
  return flush_unless_pending(split);
}

// How a joined unit's + line names it: its name, or for a unit without one
// the label its own notice would show.
std::optional<std::string_view> joined_unit_label(const unit_name_field_t& unit) {
  if (unit.len != 0) return unit.view();
  const std::optional<generated_base> base = base_for(anonymous_type::prog_unit_start, unit.flags);
  if (!base) return std::nullopt;
  return base->label;
}

}  // namespace

split_failure start_prog_unit(split_run& split, const unit_name_field_t& unit) {
  // A new unit ends the wait for trailing lines, whether it is selected or not.
  if (split.output.parked) {
    if (const split_failure failure = close_or_fail(split); failed(failure)) return failure;
  }
  const std::string_view name = unit.view();
  begin_announced(split.output, name);
  if (name.empty())
    return start_unnamed_prog_unit(split, anonymous_type::prog_unit_start, unit.flags, {});
  // A template's or a macro's name is the preprocessor's to make: no file
  // can be named after it, and no -e name can select it.
  if (is_preprocessor_name(name))
    return start_unnamed_prog_unit(split, anonymous_type::prog_unit_start, unit.flags, name);
  const std::optional<generated_base> base = base_for(anonymous_type::prog_unit_start, unit.flags);
  if (!base) return split_failure::unknown_anonymous_type;
  const split_failure opened = open_out_file(split, name, name, *base);
  if (failed(opened)) return opened;
  return flush_unless_pending(split);
}

split_failure start_anonymous_prog_unit(split_run& split, anonymous_type type) {
  begin_announced(split.output, {});
  return start_unnamed_prog_unit(split, type, flags_record{}, {});
}

split_failure join_unit(split_run& split, const unit_name_field_t& unit) {
  const std::string_view name = unit.view();
  const bool named = !name.empty() && !is_preprocessor_name(name) &&
                     cmd_options.num_unit_names > 0 && select_by_name(name);
  output_state& output = split.output;
  const std::optional<std::string_view> label = joined_unit_label(unit);
  if (!label) return split_failure::unknown_anonymous_type;
  keep_name(output.outer_name, *label);
  // Another spelling of a unit the file already names (a full version and a
  // stub under #if / #else) is no news.
  const bool known = is_announced(output, name);
  if (!known) note_announced(output, name);
  if (!named && output.pending) {
    if (!known) output.joined_while_pending.emplace_back(*label);
    return split_failure::none;
  }
  if (named && output.pending) {
    // The file is made now, under its first unit's name, with every line
    // held since its start; the units that joined it meanwhile are in it,
    // and are announced as such.
    const split_failure made = make_out_file(split, output.first_name.view(),
                                             output.first_label.view(), output.first_base);
    if (failed(made)) return made;
    if (const split_failure failure = flush_buffer(split); failed(failure)) return failure;
    for (const std::string& earlier : output.joined_while_pending)
      announce_joined_unit(split, earlier);
    output.joined_while_pending.clear();
  }
  if (!known) announce_joined_unit(split, *label);
  return split_failure::none;
}

void announce_joined_unit(const split_run& split, std::string_view label) {
  if (cmd_options.silent || !split.output.unit_selected || !split.output.file.is_open()) return;
  message_line(out_stream::out)
      .text(" + ")
      .text(label)
      .text(" (in ")
      .text(split.output.file_name.view())
      .text(")")
      .end();
}

void note_contained_unit(split_run& split, std::string_view name) {
  output_state& output = split.output;
  for (int k = 0; k < cmd_options.num_unit_names; ++k) {
    const auto i = static_cast<std::size_t>(k);
    contained_procedure& place = output.contained[i];
    if (cmd_options.unit_name_found[i] || place.seen || !e_entry_names(i, name)) continue;
    place.seen = true;
    keep_name(place.unit, output.outer_name.view());
    if (output.unit_selected && output.file.is_open()) {
      place.file = output.file_name;
    } else {
      // Not made: the file would have had its first unit's name.
      const std::string_view first = output.first_name.view();
      set_out_file_name(place.file, first.empty() ? output.outer_name.view() : first);
    }
  }
}

split_failure close_out_file(split_run& split) {
  // Lines after the last END go into the file of the unit that ended: it is
  // incomplete again until they are in.
  if (split.output.parked && split.input.held_count > 0 && split.output.unit_selected) {
    const interrupts_held held;
    note_incomplete_output(split.output.file_name.view());
  }
  if (const split_failure failure = flush_buffer(split); failed(failure)) return failure;
  return close_or_fail(split);
}

split_failure park_out_file(split_run& split) {
  output_state& output = split.output;
  output.parked = output.file.is_open();
  // Nothing can join the file any more: lines held for it are dropped.
  output.pending = false;
  // The unit is whole: it goes to disk now, before held lines (and the file
  // they spill into) can take the room it needs. Then an interrupt no longer
  // names it, unless the rest of a long END line is still to come.
  const interrupts_held held;
  const split_failure written = write_out_unit_lines(split);
  if (!failed(written) && output.parked && !split.input.reader.in_line())
    note_no_incomplete_output();
  return written;
}

split_failure finish_input(split_run& split, bool held_statement, bool held_text,
                           std::string_view input) {
  if (split.input.held_count == 0) return close_out_file(split);
  // Comments and blank lines after the last END end the last unit's file;
  // under -e they follow that unit's selection. An input of blank lines only
  // writes nothing.
  if (!held_statement && (split.output.parked || cmd_options.num_unit_names > 0 || !held_text))
    return close_out_file(split);
  // Statements no END closed, or an input without any unit: nothing is lost,
  // the held lines become a main program of their own. A unit's file that
  // waits for trailing lines says an END came before them; without one the
  // input held none at all (a fragment of declarations or #define lines).
  const bool after_end = split.output.parked;
  if (const split_failure failure = close_or_fail(split); failed(failure)) return failure;
  const split_failure started = start_anonymous_prog_unit(split, anonymous_type::anonymous_main);
  if (failed(started)) return started;
  const bool written = split.output.unit_selected && split.output.file.is_open();
  if (const split_failure failure = close_out_file(split); failed(failure)) return failure;
  if (!written) return split_failure::none;
  message_line warning(out_stream::err);
  if (after_end) {
    warning.text(" *** Lines after the last END were written as a main program: ");
  } else {
    warning.text(" *** ")
        .text(input.empty() ? "standard input" : input)
        .text(" holds no END: its lines were written as a main program: ");
  }
  warning.text(split.output.file_name.view()).end();
  return split_failure::none;
}

std::string_view output_unit_name(const split_run& split) {
  if (split.output.unit_name.len > 0) return split.output.unit_name.view();
  const std::string_view file = split.output.file_name.view();
  return file.substr(0, file.size() - output_extension().size());
}

void abandon_output(split_run& split) {
  keep_written_lines_quietly(split);
  split.output.file.close_keeping_what_was_written();
  split.output.parked = false;
}

void reset_unit_selection(split_run& split) {
  set_unit_selected(split, true);
  split.output.pending = false;
}

void resume_unit_selection(split_run& split, bool file_selected) {
  set_unit_selected(split, file_selected);
  split.output.pending = false;
  if (file_selected && split.output.parked) {
    const interrupts_held held;
    note_incomplete_output(split.output.file_name.view());
  }
}

bool holds_unselected_lines(const split_run& split) { return split.output.pending; }

}  // namespace kerfit
