// Conditional lines, which the splitting driver counts so that no piece it
// writes opens a block it does not close: the C preprocessor's #if ... #endif,
// and the block directives of fypp, the template preprocessor of much modern
// Fortran (#:if ... #:endif, #:for ... #:endfor and the like), whose pieces
// must each run through fypp on their own.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "f90_split/f90_split.h"
#include "f90_split/recognition/char_classes.h"

namespace kerfit {

// The directive word that starts at `pos`: letters, digits and "_" up to the
// first other character.
constexpr std::string_view directive_word_at(std::string_view line, std::size_t pos) {
  std::size_t end = pos;
  while (end < line.size() && (is_alpha(line[end]) || is_numeric(line[end]) || line[end] == '_'))
    ++end;
  return line.substr(pos, end - pos);
}

// fypp's block directives, opening and closing, as fypp spells them: lower
// case, one word (it rejects «#:end if» and «#:ENDIF» as unknown directives).
inline constexpr std::array<std::string_view, 6> template_block_openers = {"if",    "for",  "def",
                                                                           "block", "call", "mute"};
inline constexpr std::array<std::string_view, 6> template_block_closers = {
    "endif", "endfor", "enddef", "endblock", "endcall", "endmute"};

// A fypp control directive in its line form, the "#:" at `hash`: the block
// openers are a `conditional_start`, the closers a `conditional_end`, every
// other directive (#:else, #:elif, #:set, #:include, #:contains...) an
// `other_line`. Blanks and tabs may stand between "#:" and the word. The
// closers may name their block («#:enddef ASSERT»), and a directive whose
// text goes on with "&" on the next lines is told by its first line, where
// fypp wants its word: «#:if a > b &» opens, and its continuation lines are
// ordinary lines.
constexpr line_type classify_template_directive(std::string_view line, std::size_t hash) {
  std::size_t pos = hash + 2;
  while (pos < line.size() && is_blank(line[pos])) ++pos;
  const std::string_view word = directive_word_at(line, pos);
  for (const std::string_view opener : template_block_openers)
    if (word == opener) return line_type::conditional_start;
  for (const std::string_view closer : template_block_closers)
    if (word == closer) return line_type::conditional_end;
  return line_type::other_line;
}

// The line whose "#" stands at `hash` (column 1 in fixed form, the first
// non-blank character in free form; a fypp directive also after blanks in
// fixed form): #if, #ifdef and #ifndef are a `conditional_start`, #endif a
// `conditional_end`, a fypp directive ("#:") as classify_template_directive
// says, any other "#" line an `other_line`. Blanks and tabs may follow the
// "#"; the directive word ends at the first character that is not a letter,
// digit or "_", so «#if(X)» opens and «#endif_x» does not close. Only the
// lower-case spelling counts: it is the only one the preprocessor knows.
// #else and #elif change nothing.
constexpr line_type classify_conditional_line(std::string_view line, std::size_t hash) {
  if (hash + 1 < line.size() && line[hash + 1] == ':')
    return classify_template_directive(line, hash);
  std::size_t pos = hash + 1;
  while (pos < line.size() && is_blank(line[pos])) ++pos;
  const std::string_view word = directive_word_at(line, pos);
  if (word == "if" || word == "ifdef" || word == "ifndef") return line_type::conditional_start;
  if (word == "endif") return line_type::conditional_end;
  return line_type::other_line;
}
static_assert(classify_conditional_line("# \t ifdef X", 0) == line_type::conditional_start);
static_assert(classify_conditional_line("#if(X)", 0) == line_type::conditional_start);
static_assert(classify_conditional_line("#endif_x", 0) == line_type::other_line);
static_assert(classify_conditional_line("#ENDIF", 0) == line_type::other_line);
static_assert(classify_conditional_line("#: for k in KINDS", 0) == line_type::conditional_start);
static_assert(classify_conditional_line("#:enddef ASSERT", 0) == line_type::conditional_end);
static_assert(classify_conditional_line("#:elif X", 0) == line_type::other_line);
static_assert(classify_conditional_line("# :if X", 0) == line_type::other_line);

// The position of the "#" of a fypp directive that stands after blanks and
// tabs only, as fypp allows; `line.size()` when the line is no such
// directive. For fixed form, where column 1 alone marks a C preprocessor
// line, but fypp reads its directives wherever the indentation ends.
constexpr std::size_t template_directive_after_blanks(std::string_view line) {
  std::size_t pos = 0;
  while (pos < line.size() && is_blank(line[pos])) ++pos;
  if (pos + 1 < line.size() && line[pos] == '#' && line[pos + 1] == ':') return pos;
  return line.size();
}
static_assert(template_directive_after_blanks("   \t#:endfor") == 4);
static_assert(template_directive_after_blanks("   #if") == 6);
static_assert(template_directive_after_blanks("100 #:if") == 8);

}  // namespace kerfit
