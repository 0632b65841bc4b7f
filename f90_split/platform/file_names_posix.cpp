// POSIX file systems hold any name without "/" or NUL, which the caller has
// turned away already.
#include "f90_split/platform/file_names.h"

namespace kerfit::platform {

bool can_hold_file_name(std::string_view /*stem*/) { return true; }

bool is_directory_separator(char c) { return c == '/'; }

// The shell has expanded every wildcard it was meant to: a "*" left in a
// word is part of a name.
bool expand_wildcards(std::string_view /*word*/, std::vector<std::string>& /*names*/) {
  return false;
}

}  // namespace kerfit::platform
