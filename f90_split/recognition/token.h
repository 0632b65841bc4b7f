// A token as the tokenizers hand it over: its type and its lower-cased text.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "f90_split/f90_split.h"

namespace kerfit {

// Only the first `len` characters are written by a tokenizer; the rest of the
// field keeps what it held. Statement fields are at most 132 columns, and the
// tokenizers cut anything longer at the field's size.
struct token_text {
  // Left uninitialised: a token is made for every test of every line, and
  // only the first `len` characters are ever read.
  std::array<char, name_field> chars;
  std::int32_t len = 0;
  [[nodiscard]] std::string_view view() const {
    return {chars.data(), static_cast<std::size_t>(len)};
  }
};

struct token {
  token_type type = token_type::other_token;
  token_text text;
};

}  // namespace kerfit
