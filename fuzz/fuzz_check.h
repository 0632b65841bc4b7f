// What every fuzz target does when a property breaks: say which, with the
// facts that show it, and abort, so that libFuzzer keeps the input as a
// reproducer and the run fails.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace kerfit::fuzz {

[[noreturn]] inline void broken(std::string_view property, std::string_view detail = {}) {
  std::fprintf(stderr, "kerfit fuzz: property broken: %.*s\n", static_cast<int>(property.size()),
               property.data());
  if (!detail.empty())
    std::fprintf(stderr, "  %.*s\n", static_cast<int>(detail.size()), detail.data());
  std::abort();
}

inline void check(bool holds, std::string_view property, std::string_view detail = {}) {
  if (!holds) broken(property, detail);
}

// The input as kerfit gives it back: a last line without a terminator takes
// the one of the line before it (LF when there is none).
inline std::string as_written_back(std::string_view input) {
  std::string s(input);
  if (input.empty() || input.back() == '\n') return s;
  const std::size_t lf = input.rfind('\n');
  s += lf != std::string_view::npos && lf > 0 && input[lf - 1] == '\r' ? "\r\n" : "\n";
  return s;
}

}  // namespace kerfit::fuzz
