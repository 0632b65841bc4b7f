// Lines of arbitrary bytes for the classifier tests, from a fixed seed so
// that a failure reproduces. Test code only.
#pragma once

#include <cstddef>
#include <iterator>
#include <random>
#include <string>
#include <string_view>

namespace kerfit::testing {

// A fixed-seed source of lines. The raw generator output is reduced by
// modulo, so the sequence is the same with every standard library.
class line_source {
 public:
  std::size_t below(std::size_t n) { return static_cast<std::size_t>(rng_() % n); }

  // Any bytes, NUL and bytes over 127 included.
  std::string random_bytes(std::size_t max_len) {
    std::string s(below(max_len + 1), '\0');
    for (char& c : s) c = static_cast<char>(below(256));
    return s;
  }

  // Fortran words, delimiters and odd bytes run together: reaches the deeper
  // paths (prefixes, parentheses, END forms) that random bytes seldom do.
  std::string fortranish(std::size_t max_len) {
    // clang-format off
    static constexpr std::string_view pieces[] = {
        "      ", "\t", " ", "  ", "SUBROUTINE", "function", "Module", "procedure", "SUBMODULE",
        "END", "end", "BLOCK", "DATA", "PROGRAM", "INTERFACE", "ABSTRACT", "PURE", "elemental",
        "REAL", "DOUBLE", "PRECISION", "CHARACTER", "TYPE", "CLASS", "RECURSIVE", "integer",
        "(", ")", "*", "!", "&", "'", "\"", ";", ":", "::", "=", ",", "0", "1", "9", "X", "foo",
        "C", "#", "ifdef", "endif", "CONTAINS", std::string_view("\0", 1), "\xff", "\x80",
        "&&&", "((((", "****", "!!!", "${", "}$", "#:", "for", "enddef",
    };
    // clang-format on
    const std::size_t target = below(max_len + 1);
    std::string s;
    while (s.size() < target) s += pieces[below(std::size(pieces))];
    return s;
  }

  // At least `min_len` bytes: free-form words with their blank, the bytes
  // that the scanners act on, and now and then any byte.
  std::string scanner_mix(std::size_t min_len) {
    static constexpr std::string_view alphabet = " \t!&()*#0123456789;:=,'\"abcdefgu";
    static constexpr std::string_view words[] = {
        "function ", "subroutine ", "module ",  "end ",  "block ",     "data ",
        "program ",  "real*8 ",     "(len=*) ", "pure ", "interface ", "submodule (",
    };
    std::string s;
    while (s.size() < min_len) {
      switch (below(4)) {
        case 0: s += static_cast<char>(below(256)); break;
        case 1: s += words[below(std::size(words))]; break;
        default: s += alphabet[below(alphabet.size())]; break;
      }
    }
    return s;
  }

  // Only delimiters, after an optional statement indent.
  std::string delimiters(std::size_t max_len) {
    static constexpr std::string_view marks = "()*!&'\";:=,/ \t";
    std::string s = below(2) == 0 ? "      " : "";
    const std::size_t n = below(max_len + 1);
    const char single = marks[below(marks.size())];
    const bool mixed = below(2) == 0;
    for (std::size_t i = 0; i < n; ++i) s += mixed ? marks[below(marks.size())] : single;
    return s;
  }

 private:
  std::mt19937 rng_{20240611u};
};

}  // namespace kerfit::testing
