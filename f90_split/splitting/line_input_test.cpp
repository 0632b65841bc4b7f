/*
 * Checks the column count that statement_field_end reports for each pairing of free form and
 * -extend_source; the fixture clears cmd_options before and after each test, so options set in one
 * test never reach another.
 */
#include "f90_split/splitting/line_input.h"

#include <gtest/gtest.h>

#include <string>

namespace kerfit {
namespace {

class StatementField : public ::testing::Test {
 protected:
  void SetUp() override { cmd_options = {}; }
  void TearDown() override { cmd_options = {}; }
};

TEST_F(StatementField, EachFormWithAndWithoutExtendSource) {
  struct row {
    bool free_form;
    bool extend_source;
    std::size_t field;
  };
  constexpr row rows[] = {
      {false, false, 72},
      {false, true, 132},
      {true, false, 132},  // free form's own line length, with or without the option
      {true, true, 132},
  };
  for (const row& r : rows) {
    // The trace names the failing row by its two flags as digits, free form first: "10" is free
    // form without -extend_source.
    SCOPED_TRACE(std::to_string(r.free_form) + std::to_string(r.extend_source));
    cmd_options.free_form = r.free_form;
    cmd_options.extend_source = r.extend_source;
    EXPECT_EQ(statement_field_end(), r.field);
  }
}

}  // namespace
}  // namespace kerfit
