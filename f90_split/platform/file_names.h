// Which unit names can stand as file names on the platform kerfit runs on.
// A unit whose name cannot gets a generated file name, labelled with its own
// name in the notice, like a name holding a path separator. Separators and
// NUL are turned away on every platform by the caller; this adds what the
// platform's file system refuses or reads as something else.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kerfit::platform {

// Where the shell does not expand wildcards (Windows), the files an input
// word holding "*" or "?" matches, in name order, each with the word's
// directory part before it; directories are not matched. False when this
// platform leaves that to the shell, or the word holds no wildcard; true
// with `names` empty when nothing matches.
[[nodiscard]] bool expand_wildcards(std::string_view word, std::vector<std::string>& names);

// True when this platform can hold `stem`, followed by an output extension,
// as a plain file in the current directory (file_names_posix.cpp,
// file_names_windows.cpp).
[[nodiscard]] bool can_hold_file_name(std::string_view stem);

// True when `c` ends a directory's name in a path on this platform: "/",
// and on Windows the backslash too.
[[nodiscard]] bool is_directory_separator(char c);

// Windows' rule, built on every platform so that it is tested everywhere:
// true when `stem` holds one of < > : " | ? * or a control character, or when
// its part before the first dot is a device name (CON, PRN, AUX, NUL, CONIN$,
// CONOUT$, CLOCK$, COM0 to COM9, LPT0 to LPT9) in any case. Such a name would be refused, would
// reach a device instead of a file, or would name a hidden stream of another file.
[[nodiscard]] bool is_name_windows_cannot_hold(std::string_view stem);

}  // namespace kerfit::platform
