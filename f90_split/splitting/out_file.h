// The output file of each program unit: selection by -e, naming, creation as
// a new file, the opened-file notice, the held lines at its top, and closing.
//
// After a unit's END its file is not closed at once but parked: lines that
// turn out to be the last of the input (comments after the last END) still
// belong at its end. The next unit's start, or the end of the input, closes it.
#pragma once

#include <cstdint>
#include <string_view>

#include "f90_split/f90_split.h"
#include "f90_split/splitting/file_layer.h"

namespace kerfit {

// Starts the unit of a unit statement, with the classifier's lower-case unit
// name; an empty `name` means the statement has none.
void start_prog_unit(std::string_view name);

// Starts a unit with no name of its own: an unnamed unit statement
// (`anonymous_type::prog_unit_start`) or a main program without PROGRAM.
void start_anonymous_prog_unit(anonymous_type type);

// Writes out or drops what is still held and closes the unit's file.
void close_out_file();

// Ends the unit at its END: its bytes are written out, but the file stays
// parked for trailing lines until the next unit starts or the input ends.
void park_out_file();

// At the end of an input: the held lines, if any, go where nothing is lost.
// `held_statement`: some held line is a statement; `held_text`: some held line
// is not blank in every byte.
void finish_input(bool held_statement, bool held_text);

// The file the unit's lines go to (open only while a selected unit is).
output_file& current_output();

// At a fatal error: closes whatever output is open, keeping what it holds.
void abandon_output();

}  // namespace kerfit
