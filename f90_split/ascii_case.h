// Letter case of the command line and of file names: ASCII only, never the
// locale's, so a run reads the same words in every environment.
#pragma once

namespace kerfit {

// `c` with A-Z made a-z; every other byte as it is.
constexpr char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace kerfit
