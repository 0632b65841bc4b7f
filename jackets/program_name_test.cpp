// The program name that Windows puts at the front of the command line.
#include "jackets/program_name.h"

#include <gtest/gtest.h>

namespace kerfit {
namespace {

TEST(WithProgramNameReplaced, Table) {
  struct row {
    std::string_view text, replaced;
  };
  constexpr row rows[] = {
      {"kerfit.exe a.f", "kerfit a.f"},
      {"kerfit", "kerfit"},
      {"", "kerfit"},
      {R"(C:\tools\kerfit.exe -free x.f90)", "kerfit -free x.f90"},
      // Quoted, with blanks: none of the path may become an argument.
      {R"("C:\Program Files\kerfit\kerfit.exe" -e main lib.f)", "kerfit -e main lib.f"},
      {R"("C:\Program Files\kerfit.exe")", "kerfit"},
      // Quotes may open anywhere in the name and group up to their close.
      {R"(C:\"Program Files"\kerfit.exe a.f)", "kerfit a.f"},
      // A tab ends the name too; what follows keeps its own separators.
      {"kerfit.exe\ta.f,  b.f ", "kerfit\ta.f,  b.f "},
      // A comma does not end it: only the word splitting reads commas.
      {"kerfit.exe,a.f b.f", "kerfit b.f"},
      // A quote never closed makes the whole text the name.
      {R"("C:\kerfit.exe a.f)", "kerfit"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(with_program_name_replaced(r.text), r.replaced);
  }
}

}  // namespace
}  // namespace kerfit
