// Windows refuses some characters in names and reads some names as devices.
#include "f90_split/platform/file_names.h"

namespace kerfit::platform {

bool can_hold_file_name(std::string_view stem) { return !is_name_windows_cannot_hold(stem); }

bool is_directory_separator(char c) { return c == '/' || c == '\\'; }

}  // namespace kerfit::platform
