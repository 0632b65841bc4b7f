/*
 * Swaps a command line's first word for "kerfit", ending that word at the first blank or tab
 * outside quotes.
 */
#include "jackets/program_name.h"

namespace kerfit {

std::string with_program_name_replaced(std::string_view text) {
  bool quoted = false;
  std::size_t end = 0;
  for (; end < text.size(); ++end) {
    const char c = text[end];
    // Each quote flips the state, so an unclosed quote makes the whole text the name.
    if (c == '"') quoted = !quoted;
    if (!quoted && (c == ' ' || c == '\t')) break;
  }
  std::string replaced = "kerfit";
  replaced += text.substr(end);
  return replaced;
}

}  // namespace kerfit
