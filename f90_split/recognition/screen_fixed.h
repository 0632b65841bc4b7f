// The fixed-form screen: the tests in front of the fixed-form classifier's
// statement tests that turn away, after a few letters, a statement that
// cannot be of a line type that matters. Blanks mean nothing in fixed form,
// so the screen reads significant bytes only. Two tiers:
//
//   the first look     three significant bytes in a row (no blank, tab or "!"
//                      among them) at the statement's start begin no screen
//                      word (a keyword of the tokenizer's table, or ABSTRACT):
//                      two table loads (three_letter_screen, keyword_set.h).
//   the word screen    letter by letter, blanks vanishing, the statement's
//                      text spells no screen word before a letter that no
//                      screen word goes on with (or a digit, "(", ")" or "*",
//                      which are in none). Told apart: a statement that opens
//                      with END, whose next word meets the same screen (END
//                      IF, END DO).
//
// The prefix scan (tokenizer_fixed.cpp) asks the same two tiers whether a
// token can stand in a procedure's prefix before it reads it. A tier may let
// a line through that turns out to be other_line; none turns away a line that
// the statement tests would give another type (the agreement test,
// classify_agreement_test.cpp, runs the classifier with and without them).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kerfit {

// Whether a statement test may ask the screen before it reads: always in
// kerfit; the agreement test runs the tests without it too.
enum class screening : std::uint8_t { on, off };

// False when the token at `pos` is certainly an `other_token` that does not
// begin with the letters of ABSTRACT: it reads only as far as it takes to
// see that no keyword can be spelled: the first look and the word screen.
// Never moves `pos` or notes a unit word.
bool may_begin_with_keyword_fixed(std::string_view line, std::size_t pos);

// What the text from `pos` begins with, as far as may_begin_with_keyword_fixed
// reads it: the first keyword it spells is END, or another keyword (or the
// letters of ABSTRACT), or nothing of the kind.
enum class opening_word : std::uint8_t { none, end, other };

// The same look, telling END apart: on `end`, `pos` stands just past it, as
// after reading END as a token; otherwise `pos` is left anywhere. Notes no
// unit word.
opening_word first_opening_word_fixed(std::string_view line, std::size_t& pos);

// The word screen after END, from just past it: true for END IF, END DO,
// ENDFILE and the like, where a word that can spell no keyword follows, so
// that none of the tests after END can claim the line: it is other_line,
// whatever those tests would have noted of the unit words on the way.
bool ends_a_construct_fixed(std::string_view line, std::size_t pos);

}  // namespace kerfit
