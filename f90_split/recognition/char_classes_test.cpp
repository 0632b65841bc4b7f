#include "f90_split/recognition/char_classes.h"

#include <gtest/gtest.h>

#include <string_view>

namespace kerfit {
namespace {

struct scan_case {
  std::string_view line;
  std::size_t from;      // 0-based start
  char result;           // NUL: nothing significant
  std::size_t stops_at;  // 0-based position afterwards
};

TEST(NextNonBlankNonComment, Table) {
  // clang-format off
  constexpr scan_case cases[] = {
      {"   ! note", 0, '\0', 3},  // stops on the "!", which is not consumed
      {"\t\tX", 0, 'X', 2},
      {"   ", 0, '\0', 3},       // end of line: one past the last column
      {"", 0, '\0', 0},
      {"abc", 7, '\0', 7},      // already past the end: not moved
      {"'a! b'", 2, '\0', 2},   // "!" ends the scan even inside quotes
  };
  // clang-format on
  for (const scan_case& c : cases) {
    SCOPED_TRACE(c.line);
    std::size_t pos = c.from;
    EXPECT_EQ(next_non_blank_non_comment(c.line, pos), c.result);
    EXPECT_EQ(pos, c.stops_at);
  }
}

TEST(NextNonBlankNonComment, DoesNotConsume) {
  std::size_t pos = 0;
  EXPECT_EQ(next_non_blank_non_comment("\t\tX", pos), 'X');
  EXPECT_EQ(next_non_blank_non_comment("\t\tX", pos), 'X');
  EXPECT_EQ(pos, 2U);
}

TEST(NextNonBlankNonComment, SeesOnlyTheField) {
  const std::string_view field = std::string_view("    SUB").substr(0, 4);
  std::size_t pos = 0;
  EXPECT_EQ(next_non_blank_non_comment(field, pos), '\0');
  EXPECT_EQ(pos, 4U);
}

TEST(SkipLabel, Table) {
  struct label_case {
    std::string_view line;
    std::size_t stops_at;
  };
  constexpr label_case cases[] = {{"100 end", 3}, {"12", 2}, {"x1", 0}, {" 10", 0}};
  for (const label_case& c : cases) {
    SCOPED_TRACE(c.line);
    std::size_t pos = 0;
    skip_label(c.line, pos);
    EXPECT_EQ(pos, c.stops_at);
  }
}

TEST(CharClasses, Bounds) {
  EXPECT_FALSE(is_numeric_19('0'));
  EXPECT_TRUE(is_numeric_19('9'));
  for (char c : std::string_view("_$0129@[`{")) EXPECT_FALSE(is_alpha(c)) << c;
  EXPECT_TRUE(is_alpha('a') && is_alpha('Z'));
  EXPECT_FALSE(is_alpha('\xC9'));
  EXPECT_FALSE(is_numeric('\xB3'));
  EXPECT_EQ(to_lower('Q'), 'q');
  EXPECT_EQ(to_lower('\xC9'), '\xC9');
}

TEST(Match, ComparesLengthThenBytes) {
  EXPECT_FALSE(match("abc", "abc "));
  EXPECT_TRUE(match("FIXED", "FIXED"));
  EXPECT_FALSE(match("abc", "ABC"));
  EXPECT_TRUE(match("", ""));
}

}  // namespace
}  // namespace kerfit
