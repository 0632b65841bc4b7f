// Windows refuses some characters in names and reads some names as devices;
// its shell hands wildcards over as typed, for the program to expand.
#include <windows.h>

#include <algorithm>

#include "f90_split/ascii_case.h"
#include "f90_split/platform/file_names.h"

namespace kerfit::platform {

bool can_hold_file_name(std::string_view stem) { return !is_name_windows_cannot_hold(stem); }

bool is_directory_separator(char c) { return c == '/' || c == '\\'; }

bool expand_wildcards(std::string_view word, std::vector<std::string>& names) {
  names.clear();
  if (word.find_first_of("*?") == std::string_view::npos) return false;
  const std::string pattern(word);
  const std::size_t cut = pattern.find_last_of("\\/:");
  const std::string directory =
      cut == std::string::npos ? std::string() : pattern.substr(0, cut + 1);
  WIN32_FIND_DATAA found{};
  HANDLE search = FindFirstFileA(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return true;
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
      names.push_back(directory + found.cFileName);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  // Name order as a directory listing shows it: letters in any case alike.
  std::ranges::sort(names, [](const std::string& a, const std::string& b) {
    const bool before = std::ranges::lexicographical_compare(a, b, {}, ascii_lower, ascii_lower);
    const bool after = std::ranges::lexicographical_compare(b, a, {}, ascii_lower, ascii_lower);
    return before || (!after && a < b);
  });
  return true;
}

}  // namespace kerfit::platform
