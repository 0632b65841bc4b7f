// The fixed-form line classifier: applies the column rules (comment lines,
// labels, continuation lines, tab format) and then reads the first tokens of
// the statement to decide the line's type and, for a unit statement, its name.
#pragma once

#include <string_view>

#include "f90_split/f90_split.h"
#include "f90_split/recognition/fixed_columns.h"

namespace kerfit {

// The rest of classify_line_fixed, for a line that is not empty and has no
// comment mark in column 1 (or has "#" there).
line_type classify_line_fixed_from(std::string_view line, unit_name_field_t& name);

// Classifies the statement field `line`: the line from column 1, already cut
// to column 72 (132 with -extend_source). For `prog_unit_start`, `name` holds
// the lower-case unit name (length 0: the statement has no name), the unit's
// kind and the unit words seen (`name.flags`, cleared first and set while the
// line is read); for `prog_unit_end`, `name.kind` is the kind the END names
// (`none` for a bare END). On every line, `name.holds_statement` tells
// whether it is a statement to the driver (unit_name_field_t). Never fails.
//
// Inline, since comment lines, often half of a fixed-form file, are decided
// here at once by column 1.
inline line_type classify_line_fixed(std::string_view line, unit_name_field_t& name) {
  name.clear_for_line();
  if (line.empty() || (is_marked_comment_fixed(line) && line[0] != '#'))
    return line_type::other_line;
  return classify_line_fixed_from(line, name);
}

// The same classification without the screen (screen_fixed.h): every
// statement text goes through all the statement tests. For the agreement
// test, which holds classify_line_fixed to it; kerfit never calls it.
line_type classify_line_fixed_unscreened(std::string_view line, unit_name_field_t& name);

}  // namespace kerfit
