// Names Windows cannot hold, judged on every platform.
#include "f90_split/platform/file_names.h"

#include <gtest/gtest.h>

#include <string>

namespace kerfit::platform {
namespace {

TEST(IsNameWindowsCannotHold, Table) {
  struct row {
    std::string_view stem;
    bool refused;
  };
  // clang-format off
  constexpr row rows[] = {
      {"alpha", false},
      {"a_b$c", false},
      {"a:b", true},  // would be a hidden stream of a file "a"
      {"a<b", true},  {"a>b", true},  {"a\"b", true}, {"a|b", true},
      {"a?b", true},  {"a*b", true},
      {"a\tb", true}, {"\x01", true}, {"a\x1f", true},
      {"a\x7f", false}, {"caf\xc3\xa9", false},
      {"con", true},  {"CON", true},  {"Nul", true},  {"prn", true},  {"aux", true},
      {"com0", true}, {"com9", true}, {"LPT1", true}, {"lpt0", true},
      {"conin$", true}, {"CONOUT$", true}, {"Clock$", true}, {"conin$.x", true},
      {"conin", false}, {"conout", false}, {"clock", false}, {"conin$x", false},
      {"nul.x", true},  // only the part before the first dot counts
      {"con.tab.x", true},
      {"x.nul", false},
      {"com", false}, {"com10", false}, {"coma", false}, {"lpt", false},
      {"conx", false}, {"nul_", false}, {"auxiliary", false}, {"icon", false},
      {"", false},
  };
  // clang-format on
  for (const row& r : rows) {
    SCOPED_TRACE(::testing::PrintToString(std::string(r.stem)));
    EXPECT_EQ(is_name_windows_cannot_hold(r.stem), r.refused);
  }
}

}  // namespace
}  // namespace kerfit::platform
