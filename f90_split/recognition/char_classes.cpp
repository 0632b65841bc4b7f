/*
 * Defines the scan over blanks and tabs to the next significant character, which yields NUL at the
 * line's end or a "!", and the step over a label's digits.
 */
#include "f90_split/recognition/char_classes.h"

namespace kerfit {

char next_non_blank_non_comment(std::string_view line, std::size_t& pos) {
  while (pos < line.size() && is_blank(line[pos])) ++pos;
  if (pos >= line.size() || line[pos] == '!') return '\0';
  return line[pos];
}

void skip_label(std::string_view line, std::size_t& pos) {
  while (pos < line.size() && is_numeric(line[pos])) ++pos;
}

}  // namespace kerfit
