// The free-form line classifier: decides from one line alone whether it starts
// a program unit (and its name), ends one, starts or ends an interface block,
// or is anything else.
#pragma once

#include <cstddef>
#include <string_view>

#include "f90_split/f90_split.h"
#include "f90_split/recognition/char_classes.h"
#include "f90_split/recognition/screen_free.h"
#include "f90_split/recognition/tokenizer_free.h"

namespace kerfit {

// The rest of classify_line_free, from the line's first significant byte at
// `pos`, for a line that the look at its first three bytes let through.
line_type classify_line_free_from(std::string_view line, std::size_t pos, unit_name_field_t& name);

// Classifies the statement field `line` (already cut to the columns that
// count). For `prog_unit_start`, `name` holds the lower-case unit name
// (length 0: the statement has no name), the unit's kind and the unit words
// seen (`name.flags`, cleared first and set while the line is read); for
// `prog_unit_end`, `name.kind` is the kind the END names (`none` for a bare
// END). On every line, `name.holds_statement` tells whether it is a statement
// to the driver (unit_name_field_t). Never fails.
//
// Inline, since most lines are decided here at once: blank lines, comments,
// and statements whose first three letters begin no keyword (assignments,
// calls, control statements).
inline line_type classify_line_free(std::string_view line, unit_name_field_t& name) {
  name.clear_for_line();
  std::size_t pos = 0;
  // A NUL byte in the text is a character like any other, so the position
  // is tested, not the character returned.
  skip_indentation(line, pos);
  if (pos >= line.size() || line[pos] == '!') return line_type::other_line;
  name.holds_statement = true;  // a "#" line goes back on it, out of line
  if (is_alpha(line[pos]) && !may_begin_screen_word_free(line, pos)) return line_type::other_line;
  return classify_line_free_from(line, pos, name);
}

// The same classification without the screen (screen_free.h): every
// statement goes through the statement tests. For the agreement test, which
// holds classify_line_free to it; kerfit never calls it.
line_type classify_line_free_unscreened(std::string_view line, unit_name_field_t& name);

}  // namespace kerfit
