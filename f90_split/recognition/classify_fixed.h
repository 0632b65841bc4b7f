// The fixed-form line classifier: applies the column rules (comment lines,
// labels, continuation lines, tab format) and then reads the first tokens of
// the statement to decide the line's type and, for a unit statement, its name.
#pragma once

#include <string_view>

#include "f90_split/f90_split.h"

namespace kerfit {

// Classifies the statement field `line`: the line from column 1, already cut
// to column 72 (132 with -extend_source). Clears `block_data_seen` and
// `program_seen` first. For `prog_unit_start`, `name` holds the lower-case
// unit name (length 0: the statement has no name) and the unit's kind; for
// `prog_unit_end`, `name.kind` is the kind the END names (`none` for a bare
// END). Never fails.
line_type classify_line_fixed(std::string_view line, unit_name_field_t& name);

}  // namespace kerfit
