// The leaf operations under both tokenizers and both classifiers: byte-class
// tests, the step to the next significant character, the step over a label,
// and the exact text comparison.
//
// A line is a view of its statement field: its size is the number of columns
// that count. Positions are 0-based offsets into that view; a position at or
// past its size means the end of the line has been reached. Characters are
// single bytes classified by code, never by locale; bytes 128-255 belong to no
// class.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace kerfit {

enum class char_class : std::uint8_t {
  other,      // letters, punctuation, NUL, bytes 128-255 ...
  digit,      // "0" to "9"
  blank,      // blank or tab, the only white space
  bang,       // "!": a comment when it is the next significant character
  amp,        // "&"
  paren_star  // "(", ")" or "*"
};

inline constexpr auto char_classes = [] {
  std::array<char_class, 256> t{};
  for (int c = '0'; c <= '9'; ++c) t[static_cast<std::size_t>(c)] = char_class::digit;
  t[' '] = t['\t'] = char_class::blank;
  t['!'] = char_class::bang;
  t['&'] = char_class::amp;
  t['('] = t[')'] = t['*'] = char_class::paren_star;
  return t;
}();

constexpr char_class class_of(char c) { return char_classes[static_cast<unsigned char>(c)]; }
static_assert(class_of('\xE9') == char_class::other);
static_assert(class_of('\t') == char_class::blank);

constexpr bool is_blank(char c) { return class_of(c) == char_class::blank; }
constexpr bool is_numeric(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_numeric_19(char c) { return c >= '1' && c <= '9'; }
constexpr bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr char to_lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// True when both texts have the same length and the same bytes; case matters.
constexpr bool match(std::string_view a, std::string_view b) { return a == b; }

// Steps `pos` over blanks and tabs and returns the character it stops on,
// without consuming it. Returns NUL at the end of the line, and NUL with `pos`
// left on the "!" when a comment follows, even inside quotes: in
// «print *, 'Hello! world'» the scan from after «'Hello» stops at the «!».
// Inline: the tokenizers call it for every character they gather.
inline char next_non_blank_non_comment(std::string_view line, std::size_t& pos) {
  while (pos < line.size() && is_blank(line[pos])) ++pos;
  if (pos >= line.size() || line[pos] == '!') return '\0';
  return line[pos];
}

// The same step over the indentation at the start of a line, which is often
// long: eight bytes are compared with blanks at once, and the first that is
// none ends the step or hands over to the one-by-one step (a tab).
inline char skip_indentation(std::string_view line, std::size_t& pos) {
  constexpr std::uint64_t eight_blanks = 0x2020202020202020u;
  while (pos + 8 <= line.size()) {
    std::uint64_t bytes;
    std::memcpy(&bytes, line.data() + pos, 8);
    const std::uint64_t differ = bytes ^ eight_blanks;
    if (differ == 0) {
      pos += 8;
      continue;
    }
    // The first byte in memory is the lowest on a little-endian machine.
    const int bit = std::endian::native == std::endian::little ? std::countr_zero(differ)
                                                               : std::countl_zero(differ);
    pos += static_cast<std::size_t>(bit / 8);
    // The byte found is no blank; unless it is a tab, the step ends on it.
    const char c = line[pos];
    if (c != '\t') return c == '!' ? '\0' : c;
    break;
  }
  return next_non_blank_non_comment(line, pos);
}

// Steps `pos` over a run of digits; blanks are not skipped.
inline void skip_label(std::string_view line, std::size_t& pos) {
  while (pos < line.size() && is_numeric(line[pos])) ++pos;
}

}  // namespace kerfit
