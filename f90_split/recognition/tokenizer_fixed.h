// The fixed-form tokenizer and the token tests that the fixed-form classifier
// is built from.
//
// In fixed form blanks mean nothing, so a token is gathered one significant
// character at a time, stepping over blanks and tabs, and cut off the moment
// the text gathered so far spells one of the few keywords that finding unit
// boundaries needs: «ENDSUBROUTINE» gives "end" then "subroutine", «SUB
// ROUTINE FOO» gives "subroutine" then «foo». Apart from the keywords and the
// one-character tokens (a leading digit, "(", ")", "*"), only "(", ")", "*",
// a "!" comment and the end of the field stop a token, so «X = 1» is the one
// token «x=1». Positions are 0-based offsets into the statement field; the
// end of the line is `line.size()`.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "f90_split/f90_split.h"
#include "f90_split/recognition/screen_fixed.h"
#include "f90_split/recognition/token.h"

namespace kerfit {

// The keyword table, which the fixed-form screen (screen_fixed.h) reads too.
enum class fixed_keyword_kind : std::uint8_t {
  prefix,     // may stand before FUNCTION / SUBROUTINE; ends the token at once
  unit,       // opens a unit; ends the token only before a blank or the end
  end,        // END; ends the token at once
  precision,  // PRECISION of DOUBLE PRECISION: ends the token, stays other_token
  interface,  // INTERFACE; ends the token at once
};

struct fixed_keyword_row {
  std::string_view word;
  fixed_keyword_kind kind;
};

// PURE, ELEMENTAL, IMPURE, NON_RECURSIVE and CLASS(...) prefix procedures in
// modern code just as the type words do, so they are cut off the same way.
inline constexpr std::array<fixed_keyword_row, 23> fixed_keywords{{
    {"complex", fixed_keyword_kind::prefix},
    {"recursive", fixed_keyword_kind::prefix},
    {"double", fixed_keyword_kind::prefix},
    {"byte", fixed_keyword_kind::prefix},
    {"type", fixed_keyword_kind::prefix},
    {"real", fixed_keyword_kind::prefix},
    {"integer", fixed_keyword_kind::prefix},
    {"character", fixed_keyword_kind::prefix},
    {"logical", fixed_keyword_kind::prefix},
    {"pure", fixed_keyword_kind::prefix},
    {"elemental", fixed_keyword_kind::prefix},
    {"impure", fixed_keyword_kind::prefix},
    {"non_recursive", fixed_keyword_kind::prefix},
    {"class", fixed_keyword_kind::prefix},
    {"blockdata", fixed_keyword_kind::unit},
    {"program", fixed_keyword_kind::unit},
    {"module", fixed_keyword_kind::unit},
    {"submodule", fixed_keyword_kind::unit},
    {"subroutine", fixed_keyword_kind::unit},
    {"function", fixed_keyword_kind::unit},
    {"end", fixed_keyword_kind::end},
    {"precision", fixed_keyword_kind::precision},
    {"interface", fixed_keyword_kind::interface},
}};

// Finds the next token from `pos`. On true `tok` holds its lower-cased text
// and type, and `pos` stands just past a keyword or a one-character token, on
// the "(", ")" or "*" that stopped any other token, on the "!" of a comment, or
// at `line.size()`. On false the type is `no_token`, the length is 1, the text
// is untouched and `pos` is at `line.size()`, on the "!", or unchanged when it
// already lay beyond the line. Sets `seen.program_seen` /
// `seen.block_data_seen` for a completed PROGRAM / BLOCKDATA, and the look at
// what follows a unit word may set them too. Never clears them.
bool get_next_token_fixed(std::string_view line, std::size_t& pos, token& tok, flags_record& seen);

// True when the next token from `pos` is a unit keyword (MODULE, SUBMODULE,
// SUBROUTINE, FUNCTION, PROGRAM, BLOCK DATA) that opens a statement of its
// own; then `pos` moves just past the keyword and `name` receives the name
// that follows, if one begins with a letter («SUBMODULE (P) NAME»: the word
// after the parenthesis). The name is gathered without the keyword cut
// («SUBROUTINE ENDPT» names endpt). False, with `pos` unchanged, for any other
// token and for MODULE PROCEDURE or a MODULE that prefixes a FUNCTION or
// SUBROUTINE. Always sets `name.len` to 0 and `name.kind` to none first; on
// true `name.kind` is the keyword's kind.
bool is_prog_unit_keyword_fixed(std::string_view line, std::size_t& pos, unit_name_field_t& name);

// The same test for the token `tok`, read already from `pos` up to `after`.
bool is_prog_unit_keyword_read_fixed(std::string_view line, std::size_t& pos, std::size_t after,
                                     const token& tok, unit_name_field_t& name);

// The same test just past an END, where any unit keyword gives the END's
// kind: «END MODULE PROCEDURE» and «END MODULE FUNCTION F» end a module
// (named procedure, function).
bool is_unit_keyword_after_end_fixed(std::string_view line, std::size_t& pos,
                                     unit_name_field_t& name);

// True when the statement from `pos` opens with a prefix word (a type word,
// RECURSIVE, PURE, ELEMENTAL, IMPURE, NON_RECURSIVE, CLASS, or MODULE before a
// procedure) and reaches a unit keyword passing only over prefix words,
// PRECISION, "*", digits and balanced parentheses. Then `pos` moves just past
// the unit keyword and `name` holds the name after it (length 0 when none
// follows on this line) and `name.kind` the unit keyword's kind. Always sets
// `name.len` to 0 and `name.kind` to none first. With `screening::on` a token
// that the screen shows can stand in no prefix ends the scan unread.
template <screening screen = screening::on>
bool is_prefixed_function_fixed(std::string_view line, std::size_t& pos, unit_name_field_t& name);

// The same scan from `at`, just past a prefix word already read: true when
// the words after it lead to a unit keyword; then `pos` moves just past it
// and `name` holds the name after it and its kind. Always sets `name.len` to
// 0 and `name.kind` to none first.
template <screening screen = screening::on>
bool prefix_leads_to_unit_fixed(std::string_view line, std::size_t at, std::size_t& pos,
                                unit_name_field_t& name);

// True when the next token is INTERFACE; then `pos` moves past it.
bool is_interface_keyword_fixed(std::string_view line, std::size_t& pos, flags_record& seen);

// True when the next token is END; then `pos` moves past it.
bool is_end_fixed(std::string_view line, std::size_t& pos, flags_record& seen);

}  // namespace kerfit
