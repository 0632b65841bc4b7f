// The program name at the front of a command line as Windows gives it.
#pragma once

#include <string>
#include <string_view>

namespace kerfit {

// Returns `text` with its first word, the program name, replaced by "kerfit";
// the rest follows unchanged, its first blank included. The name ends at the
// first blank or tab outside double quotes, as the C runtime reads it, so a
// quoted path with blanks in it ("C:\Program Files\kerfit.exe") is one name
// and leaks no words into the arguments.
[[nodiscard]] std::string with_program_name_replaced(std::string_view text);

}  // namespace kerfit
