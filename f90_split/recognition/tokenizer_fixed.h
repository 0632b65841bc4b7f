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

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "f90_split/f90_split.h"
#include "f90_split/recognition/token.h"

namespace kerfit {

// Finds the next token from `pos`. On true `tok` holds its lower-cased text
// and type, and `pos` stands just past a keyword or a one-character token, on
// the "(", ")" or "*" that stopped any other token, on the "!" of a comment, or
// at `line.size()`. On false the type is `no_token`, the length is 1, the text
// is untouched and `pos` is at `line.size()`, on the "!", or unchanged when it
// already lay beyond the line. Sets `program_seen` / `block_data_seen` for a
// completed PROGRAM / BLOCKDATA, and the look at what follows a unit word may
// set them too. Never clears them.
bool get_next_token_fixed(std::string_view line, std::size_t& pos, token& tok);

// False when the token at `pos` is certainly an `other_token` that does not
// begin with the letters of ABSTRACT: it reads only as far as it takes to
// see that no keyword can be spelled. Never moves `pos` or sets a flag.
bool may_begin_with_keyword_fixed(std::string_view line, std::size_t pos);

// What the text from `pos` begins with, as far as may_begin_with_keyword_fixed
// reads it: the first keyword it spells is END, or another keyword (or the
// letters of ABSTRACT), or nothing of the kind.
enum class opening_word : std::uint8_t { none, end, other };

// The same look, telling END apart: on `end`, `pos` stands just past it, as
// after reading END as a token; otherwise `pos` is left anywhere. Sets no
// flag.
opening_word first_opening_word_fixed(std::string_view line, std::size_t& pos);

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
// `name.len` to 0 and `name.kind` to none first.
bool is_prefixed_function_fixed(std::string_view line, std::size_t& pos, unit_name_field_t& name);

// The same scan from `at`, just past a prefix word already read: true when
// the words after it lead to a unit keyword; then `pos` moves just past it
// and `name` holds the name after it and its kind. Always sets `name.len` to
// 0 and `name.kind` to none first.
bool prefix_leads_to_unit_fixed(std::string_view line, std::size_t at, std::size_t& pos,
                                unit_name_field_t& name);

// True when the next token is INTERFACE; then `pos` moves past it.
bool is_interface_keyword_fixed(std::string_view line, std::size_t& pos);

// True when the next token is END; then `pos` moves past it.
bool is_end_fixed(std::string_view line, std::size_t& pos);

}  // namespace kerfit
