// What every fuzz target does when a property breaks: say which, with the
// facts that show it, and abort, so that libFuzzer keeps the input as a
// reproducer and the run fails.
#pragma once

#include <cstdio>
#include <cstdlib>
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

}  // namespace kerfit::fuzz
