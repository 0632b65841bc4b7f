// The free-form line classifier: decides from one line alone whether it starts
// a program unit (and its name), ends one, starts or ends an interface block,
// or is anything else.
#pragma once

#include <string_view>

#include "f90_split/f90_split.h"

namespace kerfit {

// Classifies the statement field `line` (already cut to the columns that
// count). Clears `block_data_seen` and `program_seen` first; the tokenizer sets
// them while the line is read. For `prog_unit_start`, `name` holds the lower-
// case unit name (length 0: the statement has no name) and the unit's kind;
// for `prog_unit_end`, `name.kind` is the kind the END names (`none` for a
// bare END). Never fails.
line_type classify_line_free(std::string_view line, unit_name_field_t& name);

}  // namespace kerfit
