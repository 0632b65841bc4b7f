// The free-form tokenizer: cuts one source line into lexemes and types them.
//
// A lexeme is either one character (a digit, "*", "(" or ")") or a run that
// starts with anything else and goes up to the next ")", "(", "&", "!", "*",
// blank or tab. Lexemes are stored lower-cased (A-Z only). Keywords are whole
// lexemes compared exactly. Nothing is known of statements, continuation,
// ";" or quotes, and no state is kept between calls: typing a token sets the
// caller's `flags_record` when it is one of the unit words it tells of.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "f90_split/recognition/char_classes.h"
#include "f90_split/recognition/token.h"

namespace kerfit {

// The lexeme rule and the keyword table, which the free-form screen
// (screen_free.h) reads too.

// A lexeme that starts with one of these is that one character.
constexpr bool stands_alone(char c) {
  return class_of(c) == char_class::digit || class_of(c) == char_class::paren_star;
}

// The seven characters that end a lexeme begun by anything else: ")", "(",
// "&", "!", "*", blank and tab. A table, since every character of every
// lexeme is tested.
inline constexpr auto lexeme_ends = [] {
  std::array<bool, 256> t{};
  for (int c = 0; c < 256; ++c) {
    const char_class k = class_of(static_cast<char>(c));
    t[static_cast<std::size_t>(c)] = k == char_class::paren_star || k == char_class::blank ||
                                     k == char_class::bang || k == char_class::amp;
  }
  return t;
}();
constexpr bool ends_lexeme(char c) { return lexeme_ends[static_cast<unsigned char>(c)]; }
static_assert(ends_lexeme('&') && ends_lexeme('\t') && !ends_lexeme(',') && !ends_lexeme('\0'));

struct free_keyword_row {
  std::string_view word;
  token_type type;
};

// Whole-lexeme keywords. BLOCK and ENDBLOCK are keywords only with DATA after
// them, which a look-ahead decides (get_next_token_free); alone they stay
// other_token, so ENDBLOCK ends a BLOCK construct and only ENDBLOCK DATA and
// ENDBLOCKDATA end a unit. PURE, ELEMENTAL, IMPURE, NON_RECURSIVE and CLASS
// stand before FUNCTION and SUBROUTINE in modern code like the type words.
inline constexpr std::array<free_keyword_row, 31> free_keywords{{
    {"complex", token_type::prefix_keyword},
    {"recursive", token_type::prefix_keyword},
    {"double", token_type::prefix_keyword},
    {"byte", token_type::prefix_keyword},
    {"type", token_type::prefix_keyword},
    {"real", token_type::prefix_keyword},
    {"integer", token_type::prefix_keyword},
    {"character", token_type::prefix_keyword},
    {"logical", token_type::prefix_keyword},
    {"pure", token_type::prefix_keyword},
    {"elemental", token_type::prefix_keyword},
    {"impure", token_type::prefix_keyword},
    {"non_recursive", token_type::prefix_keyword},
    {"class", token_type::prefix_keyword},
    {"module", token_type::prog_unit_keyword},
    {"submodule", token_type::prog_unit_keyword},
    {"subroutine", token_type::prog_unit_keyword},
    {"function", token_type::prog_unit_keyword},
    {"program", token_type::prog_unit_keyword},
    {"blockdata", token_type::prog_unit_keyword},
    {"block", token_type::other_token},
    {"endsubroutine", token_type::endprogunit_keyword},
    {"endprogram", token_type::endprogunit_keyword},
    {"endmodule", token_type::endprogunit_keyword},
    {"endsubmodule", token_type::endprogunit_keyword},
    {"endfunction", token_type::endprogunit_keyword},
    {"endblockdata", token_type::endprogunit_keyword},
    {"endblock", token_type::other_token},
    {"endinterface", token_type::endinterface_keyword},
    {"interface", token_type::interface_keyword},
    {"end", token_type::end_keyword},
}};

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

// Steps `pos` from just past a "(" to just past its matching ")", over the
// tokens in between as get_next_token_free would read them (so `seen` comes
// out the same), but copying only those that may set a flag. False, `pos`
// undefined, when the line or a "!" comment ends first.
bool skip_to_closing_parenthesis_free(std::string_view line, std::size_t& pos, flags_record& seen);

// True when no token is left from `pos`. Reads on a copy of `pos`; reading the
// token it throws away may still set a flag of `seen`.
bool no_more_tokens(std::string_view line, std::size_t pos, flags_record& seen);

}  // namespace kerfit
