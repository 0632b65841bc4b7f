// Where a fixed-form line's statement text begins, by the column rules: the
// classifier's first step, shared with the reader of USE statements
// (use_statement.cpp).
//
// Its functions have internal linkage in each file that includes this one,
// as they had inside the classifier alone: the copy the USE reader takes
// changes nothing in how the classifier's own is compiled and inlined.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "f90_split/recognition/char_classes.h"
#include "f90_split/recognition/fixed_columns.h"

namespace kerfit {
namespace {  // NOLINT: internal linkage on purpose, see above

// Columns 1 to 5 hold the label; column 6 the continuation mark.
constexpr std::size_t label_field_end = 5;

// Columns 1 to 6 of a line of at least six bytes are blanks: two loads,
// where the standard comparison would be a call.
bool first_six_blank(std::string_view line) {
  std::uint32_t first_four;
  std::uint16_t next_two;
  std::memcpy(&first_four, line.data(), 4);
  std::memcpy(&next_two, line.data() + 4, 2);
  return first_four == 0x20202020u && next_two == 0x2020u;
}

// Where the statement text of an initial line begins, or false for a line
// that holds no statement (comment, blank, label only, continuation). A line
// whose columns 1 to 6 hold something else than blanks, a label and a
// continuation mark is false with `start` on that character, which may be
// the "#" of an indented fypp directive; a line whose tab is followed by a
// continuation digit or nothing is false with `start` after the tab, and any
// other false line leaves `start` alone.
//
// On the way it tells whether the columns before the statement text hold a
// significant byte that makes the line a statement to the driver (a label, a
// "0" or a continuation mark, anything but "!" and "#"): `before_text`. For a
// false line that is the whole answer (unit_name_field_t::holds_statement);
// for a true one the text decides when `before_text` is false.
bool statement_start(std::string_view line, std::size_t& start, bool& before_text) {
  const std::size_t len = line.size();
  before_text = false;
  if (len == 0 || is_marked_comment_fixed(line)) return false;
  // Most statements: columns 1 to 6 blank, the text from column 7 on.
  if (len > 6 && first_six_blank(line)) {
    start = 6;
    return true;
  }
  if (line[0] == '\t' && len >= 2 && is_numeric_19(line[1])) {
    before_text = true;  // the continuation digit
    return false;
  }

  const std::size_t m = std::min(len, label_field_end);
  std::size_t col = 0;
  for (; col < m && line[col] == ' ';)
    if (++col >= len) return false;  // blanks only
  const std::size_t label_begin = col;
  for (; col < m && is_numeric(line[col]);) {
    if (++col >= len) {
      before_text = true;
      return false;  // a label only
    }
  }
  before_text = col != label_begin;

  if (line[col] == '\t') {
    start = col + 1;
    if (start < len && !is_numeric_19(line[start])) return true;
    before_text = before_text || start < len;  // a continuation digit
    return false;
  }
  for (; col < m && line[col] == ' ';)
    if (++col >= len) return false;

  // Column 6 on a line whose columns 1 to 5 hold only blanks and a label.
  // Anything but a blank, "0" or a tab here is a continuation mark in column
  // 6, or text that began too early or a second label after a blank in
  // columns 1 to 5: never a statement.
  const char c = line[col];
  if (c != ' ' && c != '0' && c != '\t') {
    start = col;
    before_text = before_text || (c != '!' && c != '#');
    return false;
  }
  before_text = before_text || c == '0';
  start = col + 1;
  return start < len;
}

}  // namespace
}  // namespace kerfit
