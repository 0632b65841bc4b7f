// POSIX file systems hold any name without "/" or NUL, which the caller has
// turned away already.
#include "f90_split/platform/file_names.h"

namespace kerfit::platform {

bool can_hold_file_name(std::string_view /*stem*/) { return true; }

bool is_directory_separator(char c) { return c == '/'; }

}  // namespace kerfit::platform
