// Preprocessor conditional lines, which the splitting driver counts so that
// no piece it writes opens a conditional it does not close.
#pragma once

#include <cstddef>
#include <string_view>

#include "f90_split/f90_split.h"
#include "f90_split/recognition/char_classes.h"

namespace kerfit {

// The line whose "#" stands at `hash` (column 1 in fixed form, the first
// non-blank character in free form): #if, #ifdef and #ifndef are a
// `conditional_start`, #endif a `conditional_end`, any other "#" line an
// `other_line`. Blanks and tabs may follow the "#"; the directive word ends at
// the first character that is not a letter, digit or "_", so «#if(X)» opens
// and «#endif_x» does not close. Only the lower-case spelling counts: it is
// the only one the preprocessor knows. #else and #elif change nothing.
constexpr line_type classify_conditional_line(std::string_view line, std::size_t hash) {
  std::size_t pos = hash + 1;
  while (pos < line.size() && is_blank(line[pos])) ++pos;
  const std::size_t word_start = pos;
  while (pos < line.size() && (is_alpha(line[pos]) || is_numeric(line[pos]) || line[pos] == '_'))
    ++pos;
  const std::string_view word = line.substr(word_start, pos - word_start);
  if (word == "if" || word == "ifdef" || word == "ifndef") return line_type::conditional_start;
  if (word == "endif") return line_type::conditional_end;
  return line_type::other_line;
}
static_assert(classify_conditional_line("# \t ifdef X", 0) == line_type::conditional_start);
static_assert(classify_conditional_line("#if(X)", 0) == line_type::conditional_start);
static_assert(classify_conditional_line("#endif_x", 0) == line_type::other_line);
static_assert(classify_conditional_line("#ENDIF", 0) == line_type::other_line);

}  // namespace kerfit
