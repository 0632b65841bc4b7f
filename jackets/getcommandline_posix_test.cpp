// The command-line text kerfit forms from the argument vector on POSIX.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string_view>
#include <vector>

#include "jackets/getcommandline.h"

namespace kerfit {
namespace {

std::string_view formed(std::initializer_list<const char*> args) {
  std::vector<char*> argv;
  for (const char* a : args) argv.push_back(const_cast<char*>(a));
  set_command_arguments(static_cast<int>(argv.size()), argv.data());
  const char* p = nullptr;
  getcommandline(p);
  return p;
}

TEST(GetCommandLine, FormedFromArguments) {
  struct row {
    std::initializer_list<const char*> argv;
    std::string_view text;
  };
  const row rows[] = {
      {{"/usr/local/bin/kerfit"}, "kerfit"},
      {{"./my tools/kerfit", "a.f"}, "kerfit a.f"},  // argv[0] with a blank is not used
      {{"kerfit", "-e", "Main", "Lib.F90"}, "kerfit -e Main Lib.F90"},
      // An argument with a blank or a tab is quoted; an empty one leaves its blank.
      {{"kerfit", "two words", ""}, "kerfit \"two words\" "},
      {{"kerfit", "a\tb", "c,d"}, "kerfit \"a\tb\" c,d"},
      {{"kerfit", "../My Code/my lib.f", "x.f"}, "kerfit \"../My Code/my lib.f\" x.f"},
      {{"kerfit", " ", ", ,", "a.f "}, "kerfit   , , \"a.f \""},  // separators alone name nothing
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(formed(r.argv), r.text);
  }
  EXPECT_EQ(formed({}), "kerfit");  // argc 0: no program name either
}

}  // namespace
}  // namespace kerfit
