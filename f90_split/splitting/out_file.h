// The output file of each program unit: selection by -e, naming, creation as
// a new file, the opened-file notice, the held lines at its top, and closing.
//
// After a unit's END its file is not closed at once but parked: lines that
// turn out to be the last of the input (comments after the last END) still
// belong at its end. The next unit's start, or the end of the input, closes it.
//
// A file that -e did not select at its first unit is not given up at once
// either: while a preprocessor conditional may keep it open, a joined unit
// that -e names can still select it, so its lines are held, from the file's
// start, and the file is made late under its first unit's name.
#pragma once

#include <cstdint>
#include <string_view>

#include "f90_split/f90_split.h"
#include "f90_split/splitting/split_failure.h"

namespace kerfit {

struct split_run;  // split_run.h

// Starts the unit of a unit statement, with what the classifier gave for it:
// the lower-case unit name (empty: the statement has none) and the unit words
// seen, which choose a generated name. A fypp template name («${k}$axpy», as
// written) gets a generated name, and the notice shows it.
split_failure start_prog_unit(split_run& split, const unit_name_field_t& unit);

// Starts a unit that no unit statement starts: a main program without PROGRAM
// (`anonymous_type::anonymous_main`).
split_failure start_anonymous_prog_unit(split_run& split, anonymous_type type);

// A unit statement at the outer level of a file kept open by a conditional:
// the unit joins the file. A joined unit that -e names selects the file (and
// counts as found): a file not made yet is made now under its first unit's
// name, with the lines held since its start. Then the unit is announced.
// `unit` is what the classifier gave for the unit statement, as for
// start_prog_unit.
split_failure join_unit(split_run& split, const unit_name_field_t& unit);

// Writes "  + NAME (in FILE)" on standard output for a unit that joined the
// open output file, `label` being its name or, for a unit without one, the
// label its own notice would show; under the same conditions as a file's
// notice (not when silent, not for a file -e did not select).
void announce_joined_unit(const split_run& split, std::string_view label);

// A unit statement inside a unit: when `name` is an -e name not found yet,
// notes the unit that contains it, for the not-found report.
void note_contained_unit(split_run& split, std::string_view name);

// Writes out or drops what is still held and closes the unit's file.
split_failure close_out_file(split_run& split);

// Ends the unit at its END: its bytes are written out, but the file stays
// parked for trailing lines until the next unit starts or the input ends.
split_failure park_out_file(split_run& split);

// At the end of an input: the held lines, if any, go where nothing is lost.
// `held_statement`: some held line is a statement; `held_text`: some held line
// is not blank in every byte. `input` names the input in a warning as its
// notice does (empty: standard input).
split_failure finish_input(split_run& split, bool held_statement, bool held_text,
                           std::string_view input);

// The unit whose output file was being made, as a failure to create it names
// the unit: its own name, or the generated name of a unit without one.
[[nodiscard]] std::string_view output_unit_name(const split_run& split);

// At a failure that ends the run: closes whatever output is open, keeping
// what it holds.
void abandon_output(split_run& split);

// `split_run::output.unit_selected` is set here and nowhere else: by the start of each
// unit (its -e selection) and by the two operations below, which the
// splitting driver calls.

// The driver's reset after a unit's file is done: lines count as selected
// until the next unit's start decides.
void reset_unit_selection(split_run& split);

// Lines join the file of a unit that ended before them, under that file's
// selection, `file_selected`: the file is incomplete again.
void resume_unit_selection(split_run& split, bool file_selected);

// The lines of a unit -e did not select are held, not dropped: its file is
// kept open, or may yet be, and a joined unit that -e names may still come.
[[nodiscard]] bool holds_unselected_lines(const split_run& split);

}  // namespace kerfit
