// The free-form screen: the tests in front of the free-form classifier's
// statement tests that turn away, after a few bytes, a statement that cannot
// be of a line type that matters, so that most lines never reach the
// tokenizer. Three tiers, each reading further than the one before:
//
//   the first look         the three bytes at the statement's first letter
//                          begin no screen word (a keyword of the tokenizer's
//                          table, ABSTRACT or CONTAINS): two table loads
//                          (three_letter_screen, keyword_set.h).
//   the word screen        the whole first lexeme is no screen word; or it is
//                          END and the lexeme after it is none (END DO, END
//                          IF); or it is MODULE and PROCEDURE follows.
//   the declaration test   the first word is a type or other prefix word and a
//                          declaration's ",", "::" or "=" follows it, after a
//                          parenthesised group or none: no prefix of a
//                          FUNCTION or SUBROUTINE goes on like that.
//
// A tier may let a line through that turns out to be other_line; none turns
// away a line that the statement tests would give another type (the
// agreement test, classify_agreement_test.cpp, runs the classifier with and
// without them). The words the word screen read go on to the statement tests
// (screened_words), which need not read them again.
#pragma once

#include <cstddef>
#include <string_view>

#include "f90_split/recognition/token.h"

namespace kerfit {

// All three tiers from `pos`, a statement after its label: false when no
// statement that begins there can be of a line type that matters: its first
// lexeme is certainly an `other_token` and neither ABSTRACT nor CONTAINS, or
// it is END followed by such a lexeme (END DO, END IF), or it is MODULE
// followed by PROCEDURE, or it is a type or
// other prefix word that a declaration's ",", "::" or "=" follows, after a
// parenthesised group or none. It reads only as far as it takes to see that;
// true for every other keyword. Never moves `pos` or notes a unit word.
bool may_begin_with_keyword_free(std::string_view line, std::size_t pos);

// The first look, at the three bytes from `pos`: false when they begin no
// screen word (no letters among them included). A short line has no such
// three bytes, and is no matter of this look.
bool may_begin_screen_word_free(std::string_view line, std::size_t pos);

// Where the word screen stopped: the words it read, by their place in the
// list of screen words, so that the statement tests need not read them again.
struct screened_words {
  std::size_t first;         // the statement's first word
  std::size_t after_first;   // just past it
  std::size_t second;        // the word after END, or `no_screened_word`
  std::size_t after_second;  // just past it
};
inline constexpr std::size_t no_screened_word = ~std::size_t{0};

// The word screen and the declaration test, for a lexeme at `pos` whose three
// bytes passed the first look. When it is true, `read` tells the words it
// read.
bool screened_word_may_matter_free(std::string_view line, std::size_t pos, screened_words& read);

// Gives `tok` the word `word` of a `screened_words` as get_next_token_free
// reads it, writing the first `screened_text_block` bytes of its text (the
// word, then NULs). False, `tok` untouched, for `no_screened_word` and for
// the words whose reading must be done again: BLOCK and ENDBLOCK, whose type
// the DATA after them decides, and PROGRAM and BLOCKDATA, which the reading
// notes as unit words seen.
inline constexpr std::size_t screened_text_block = 16;
bool token_of_screened_word(std::size_t word, token& tok);

}  // namespace kerfit
