// Token tests that the statement scans of both source forms share. Those that
// read tokens take the form's tokenizer as `next_token`
// (get_next_token_fixed or get_next_token_free), so a rule is written once
// and each form reads it with its own tokens.
#pragma once

#include <cstddef>
#include <string_view>

#include "f90_split/f90_split.h"
#include "f90_split/recognition/token.h"

namespace kerfit {

// A tokenizer's next-token function: reads the token at `pos` into `tok` and
// moves `pos` past it, noting the unit words it reads in `seen`; false when no
// token is left.
using token_reader = bool (*)(std::string_view line, std::size_t& pos, token& tok,
                              flags_record& seen);

// True when the lower-cased text of `tok` is exactly `word`.
inline bool is_word(const token& tok, std::string_view word) { return tok.text.view() == word; }

// True when the next token is of type `want`; then `pos` moves past it, and
// otherwise it stays. Reading the token may set a flag of `seen` either way.
template <token_reader next_token>
bool is_token_of_type(std::string_view line, std::size_t& pos, token_type want,
                      flags_record& seen) {
  std::size_t copy = pos;
  token tok;
  if (!next_token(line, copy, tok, seen) || tok.type != want) return false;
  pos = copy;
  return true;
}

// Steps `pos` from just past a "(" to just past its matching ")", reading
// every token in between as `next_token` reads it (so `seen` comes out as a
// full read sets it). False, `pos` undefined, when the line or a "!" comment
// ends first.
template <token_reader next_token>
bool skip_parenthesised(std::string_view line, std::size_t& pos, flags_record& seen) {
  token tok;
  for (int depth = 1; depth > 0;) {
    if (!next_token(line, pos, tok, seen)) return false;
    if (is_word(tok, "(")) ++depth;
    if (is_word(tok, ")")) --depth;
  }
  return true;
}

}  // namespace kerfit
