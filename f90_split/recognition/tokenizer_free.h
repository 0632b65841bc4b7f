// The free-form tokenizer: cuts one source line into lexemes and types them.
//
// A lexeme is either one character (a digit, "*", "(" or ")") or a run that
// starts with anything else and goes up to the next ")", "(", "&", "!", "*",
// blank or tab. Lexemes are stored lower-cased (A-Z only). Keywords are whole
// lexemes compared exactly. Nothing is known of statements, continuation,
// ";" or quotes, and no state is kept between calls: typing a token sets the
// caller's `flags_record` when it is one of the unit words it tells of.
#pragma once

#include <cstddef>
#include <string_view>

#include "f90_split/recognition/token.h"

namespace kerfit {

// Finds the next lexeme from `pos` into `lexeme`, lower-cased, and leaves
// `pos` just past it. False at the end of the line or at a "!" comment, with
// `pos` past the end or on the "!".
bool get_next_lexeme_free(std::string_view line, std::size_t& pos, token_text& lexeme);

// Finds the next lexeme and gives it its token type (keywords of the free-form
// table, BLOCK DATA and ENDBLOCK DATA as one token each). False, with type
// `no_token`, when nothing is left. Sets `seen.program_seen` /
// `seen.block_data_seen` whenever it returns PROGRAM / BLOCK DATA or
// BLOCKDATA; never clears them.
bool get_next_token_free(std::string_view line, std::size_t& pos, token& tok, flags_record& seen);

// False when no statement that begins at `pos` can be of a line type that
// matters: its first lexeme is certainly an `other_token` and neither
// ABSTRACT nor CONTAINS, or it is END followed by such a lexeme (END DO, END
// IF), or it is a type or other prefix word that a declaration's ",", "::"
// or "=" follows, after a parenthesised group or none. It reads only as far
// as it takes to see that; true for every other keyword. Never moves `pos`
// or notes a unit word.
bool may_begin_with_keyword_free(std::string_view line, std::size_t pos);

// The first look of that test, at the three bytes from `pos`: false when
// they begin no word that the test lets through (no letters among them
// included). A short line has no such three bytes, and is no matter of this
// look.
bool may_begin_screen_word_free(std::string_view line, std::size_t pos);

// Where the rest of that test stopped: the words it read, by their place in
// its word list, so that the statement tests need not read them again.
struct screened_words {
  std::size_t first;         // the statement's first word
  std::size_t after_first;   // just past it
  std::size_t second;        // the word after END, or `no_screened_word`
  std::size_t after_second;  // just past it
};
inline constexpr std::size_t no_screened_word = ~std::size_t{0};

// The rest of that test, for a lexeme at `pos` whose three bytes passed the
// first look. When it is true, `read` tells the words it read.
bool screened_word_may_matter_free(std::string_view line, std::size_t pos, screened_words& read);

// Gives `tok` the word `word` of a `screened_words` as get_next_token_free
// reads it, writing the first `screened_text_block` bytes of its text (the
// word, then NULs). False, `tok` untouched, for `no_screened_word` and for
// the words whose reading must be done again: BLOCK and ENDBLOCK, whose type
// the DATA after them decides, and PROGRAM and BLOCKDATA, which the reading
// notes as unit words seen.
inline constexpr std::size_t screened_text_block = 16;
bool token_of_screened_word(std::size_t word, token& tok);

// Steps `pos` from just past a "(" to just past its matching ")", over the
// tokens in between as get_next_token_free would read them (so `seen` comes
// out the same), but copying only those that may set a flag. False, `pos`
// undefined, when the line or a "!" comment ends first.
bool skip_to_closing_parenthesis_free(std::string_view line, std::size_t& pos, flags_record& seen);

// True when no token is left from `pos`. Reads on a copy of `pos`; reading the
// token it throws away may still set a flag of `seen`.
bool no_more_tokens(std::string_view line, std::size_t pos, flags_record& seen);

}  // namespace kerfit
