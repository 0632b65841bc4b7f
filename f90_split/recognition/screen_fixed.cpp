#include "f90_split/recognition/screen_fixed.h"

#include <array>
#include <cstddef>

#include "f90_split/recognition/char_classes.h"
#include "f90_split/recognition/keyword_set.h"
#include "f90_split/recognition/tokenizer_fixed.h"

namespace kerfit {
namespace {

constexpr std::string_view abstract = "abstract";

// The screen words: the keywords and ABSTRACT, the words a statement that
// matters begins with.
constexpr auto opening_words = [] {
  std::array<std::string_view, fixed_keywords.size() + 1> words{};
  for (std::size_t k = 0; k < fixed_keywords.size(); ++k) words[k] = fixed_keywords[k].word;
  words[fixed_keywords.size()] = abstract;
  return words;
}();
constexpr three_letter_screen first_letters(opening_words);  // the first look
constexpr auto opening_matcher = matcher_of<opening_words>();
constexpr std::size_t end_opening = opening_matcher.find("end");
static_assert(end_opening < opening_words.size());
static_assert(opening_matcher.find("abstract") < opening_words.size());

// Steps `pos` to the next significant character and tells whether there is
// one. A NUL byte in the line is an ordinary character here, not the end.
bool significant_char_at(std::string_view line, std::size_t& pos) {
  next_non_blank_non_comment(line, pos);
  return pos < line.size() && line[pos] != '!';
}

}  // namespace

opening_word first_opening_word_fixed(std::string_view line, std::size_t& pos) {
  // Statements are often indented past column 7, and blanks vanish: the
  // look below starts at the first significant byte.
  if (!significant_char_at(line, pos)) return opening_word::none;
  // Three significant bytes in a row (no blank, tab or "!" among them) that
  // begin no keyword and not ABSTRACT: the token cannot spell one, nor is it
  // a digit, "(", ")" or "*" that the reading below would stop at first.
  if (pos + 3 <= line.size()) {
    const char a = line[pos];
    const char b = line[pos + 1];
    const char c = line[pos + 2];
    if (!is_blank(a) && !is_blank(b) && !is_blank(c) && a != '!' && b != '!' && c != '!' &&
        !first_letters.may_begin(a, b, c))
      return opening_word::none;
  }
  // Letter by letter, blanks vanishing, until a word is spelled or none can
  // be. A digit, "(", ")" or "*" is in no word, so it ends the look too: as
  // a token of its own at the start, or as the end of a longer one.
  auto live = opening_matcher.all;
  for (std::size_t i = 0; significant_char_at(line, pos); ++i, ++pos) {
    live = opening_matcher.narrow(live, i, line[pos]);
    if (opening_matcher.spells_some(live, i + 1)) {
      if (opening_matcher.spelled(live, i + 1) != end_opening) return opening_word::other;
      ++pos;
      return opening_word::end;
    }
    if (live == 0) return opening_word::none;
  }
  return opening_word::none;
}

bool may_begin_with_keyword_fixed(std::string_view line, std::size_t pos) {
  return first_opening_word_fixed(line, pos) != opening_word::none;
}

bool ends_a_construct_fixed(std::string_view line, std::size_t pos) {
  return next_non_blank_non_comment(line, pos) != '\0' && !may_begin_with_keyword_fixed(line, pos);
}

}  // namespace kerfit
