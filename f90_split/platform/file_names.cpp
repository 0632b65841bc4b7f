#include "f90_split/platform/file_names.h"

#include <algorithm>
#include <array>

#include "f90_split/recognition/char_classes.h"

namespace kerfit::platform {
namespace {

// "a:b.for" would be a stream of a file "a"; "?" and "*" are wildcards; the
// others are refused outright.
constexpr std::string_view refused_characters = "<>:\"|?*";

constexpr std::array<std::string_view, 7> device_names = {"con",    "prn",     "aux",   "nul",
                                                          "conin$", "conout$", "clock$"};
constexpr std::array<std::string_view, 2> numbered_device_names = {"com", "lpt"};

// `word` (lower case) and `text` are the same letters in any case.
bool is_word_any_case(std::string_view word, std::string_view text) {
  return std::ranges::equal(word, text, {}, {}, [](char c) { return to_lower(c); });
}

bool is_device_name(std::string_view base) {
  for (const std::string_view device : device_names)
    if (is_word_any_case(device, base)) return true;
  if (base.size() != 4 || !is_numeric(base[3])) return false;
  for (const std::string_view device : numbered_device_names)
    if (is_word_any_case(device, base.substr(0, 3))) return true;
  return false;
}

}  // namespace

bool is_name_windows_cannot_hold(std::string_view stem) {
  for (const char c : stem) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || refused_characters.find(c) != std::string_view::npos) return true;
  }
  // Windows takes the device for "nul", "nul.txt" and "NUL.x.y" alike: only
  // the part before the first dot counts.
  return is_device_name(stem.substr(0, stem.find('.')));
}

}  // namespace kerfit::platform
