// The command-line word store: splitting, the limits and the exact messages.
#include "getargnt/getargnt.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "f90_split/front_end/captured_output.h"
#include "jackets/getcommandline.h"

namespace kerfit {
namespace {

// Each test reads what the store wrote to standard error through output_, whose lines carry an
// "err: " prefix. Rows that judge messages one at a time clear it first.
class GetArgNt : public ::testing::Test {
 protected:
  testing::captured_output output_;
};

// Every argument, as getarg hands it over in a 256-character buffer.
std::vector<std::string> arguments() {
  std::vector<std::string> words;
  for (std::int32_t k = 1; k <= iargc(); ++k) {
    std::array<char, 256> buf{};
    getarg(k, buf);
    std::string word(buf.begin(), buf.end());
    word.erase(word.find_last_not_of(' ') + 1);
    words.push_back(word);
  }
  return words;
}

// Each row replaces the whole store. None of these lines may write anything, so the output is
// checked once, after all rows. For "kerfit \"\" x", the empty quotes still begin word 2, with
// start 8 and end 7. Its length is 0, so it reads as "".
TEST_F(GetArgNt, SplitsAtBlanksAndCommasOutsideQuotes) {
  struct row {
    std::string_view line;
    std::vector<std::string> words;
  };
  const row rows[] = {
      {"kerfit a.f", {"a.f"}},
      {"kerfit A.F,B.F", {"a.f", "b.f"}},
      {"KERFIT -E:Main Lib.F90", {"-e:main", "lib.f90"}},
      {"kerfit a.f\tb.f", {"a.f\tb.f"}},  // a tab is part of the word
      // A quoted stretch is part of one word; its quotes are dropped.
      {"kerfit \"My File.f\"", {"my file.f"}},
      {"kerfit \"a,b c\",d", {"a,b c", "d"}},
      {"kerfit a\"b c\"d e", {"ab cd", "e"}},
      {"kerfit \"\" x", {"", "x"}},
      {"kerfit \"open to the end, a.f", {"open to the end, a.f"}},
      {"kerfit 'it''s'", {"'it''s'"}},  // apostrophes group nothing
      {"\"c:\\my tools\\kerfit.exe\" a.f", {"a.f"}},
      {"kerfit a.f  , ,, ", {"a.f"}},  // separators at the end add nothing
      {",, kerfit ,,a,,  b", {"a", "b"}},
      {"kerfit \xC9T\xE9 \x01Z", {"\xC9t\xE9", "\x01z"}},  // only A-Z change
      {"kerfit", {}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.line);
    fill_for_vals(r.line);
    EXPECT_EQ(iargc(), static_cast<std::int32_t>(r.words.size()));
    EXPECT_EQ(arguments(), r.words);
  }
  EXPECT_TRUE(output_.lines().empty());
}

// The empty line returns before any split. The other two lines begin no word, so k stays 1 and
// word_count is k - 1 = 0. iargc() then gives 0 - 1 = -1.
TEST_F(GetArgNt, NoWordAtAll) {
  for (std::string_view line : {"", "   ", ", ,"}) {
    SCOPED_TRACE(line);
    fill_for_vals(line);
    EXPECT_EQ(foreign.word_count, 0);
    EXPECT_EQ(iargc(), -1);
  }
}

// Positions are 1-based and count every separator kept. The leading blank puts 'k' at 2 and 't' at
// 7. After ",  " (characters 8 to 10), "ab" takes 11 and 12, and "c" takes 14.
TEST_F(GetArgNt, KeepsWordPositions) {
  fill_for_vals(" kerfit,  ab c");
  ASSERT_EQ(foreign.word_count, 3);
  EXPECT_EQ(foreign.word_start[0], 2);
  EXPECT_EQ(foreign.word_end[0], 7);
  EXPECT_EQ(foreign.word_start[1], 11);
  EXPECT_EQ(foreign.word_end[1], 12);
  EXPECT_EQ(foreign.word_start[2], 14);
  EXPECT_EQ(foreign.word_end[2], 14);
}

// Gives arguments_count + 1 words. For 50 arguments the line is 6 + 9 * 2 + 41 * 3 = 147
// characters, so only the word limit is tested, never the cut.
std::string words_line(int arguments_count) {
  std::string line = "kerfit";
  for (int i = 1; i <= arguments_count; ++i) line += " " + std::to_string(i);
  return line;
}

// Dropping the two quotes moves everything after them two places left. "B.f" starts at character
// 19 of the input but at 17 in both copies. getarg_typed still returns the typed case.
TEST_F(GetArgNt, QuotesAreLeftOutOfBothCopiesOfTheLine) {
  fill_for_vals("kerfit \"My Lib.F\" B.f");
  ASSERT_EQ(foreign.word_count, 3);
  EXPECT_EQ(foreign.word_start[1], 8);
  EXPECT_EQ(foreign.word_end[1], 15);
  EXPECT_EQ(foreign.word_start[2], 17);
  EXPECT_EQ(foreign.word_end[2], 19);
  std::array<char, 16> typed{};
  ASSERT_TRUE(getarg_typed(1, typed));
  EXPECT_EQ(std::string_view(typed.data(), 8), "My Lib.F");
  ASSERT_TRUE(getarg_typed(2, typed));
  EXPECT_EQ(std::string_view(typed.data(), 4), "B.f ");
}

// 49 arguments plus the program name make exactly max_words and stay silent. One more begins a
// 51st word: the run then sees no arguments, and only the two overflow lines appear.
TEST_F(GetArgNt, FiftyWordsFitAndTheFiftyFirstOverflows) {
  fill_for_vals(words_line(49));
  EXPECT_EQ(iargc(), 49);
  EXPECT_EQ(arguments().back(), "49");
  EXPECT_TRUE(output_.lines().empty());

  fill_for_vals(words_line(50) + " ,");  // trailing separators do not matter
  EXPECT_EQ(iargc(), -1);
  EXPECT_EQ(output_.lines(), (std::vector<std::string>{
                                 "err: internal error in getarg",
                                 "err: more than 50 tokens on command line",
                             }));
}

// The cut warning as captured: one message that arrives as two lines.
const std::vector<std::string> cut_warning = {
    "err:  *** Command line longer than 250 characters; words after character 250 were ig",
    "err: nored",
};

// first fills characters 1 to 248, with a blank at 249. Take " bcdef": 'b' is at 250 and 'c' at
// 251, so the word starts at offset 249 and 249 + 5 > 250. keep becomes 249 and the whole word is
// lost. " b" ends at 250 and is kept, so lost_words starts at offset 250. In the 240-a rows, the
// quoted word spans 244 to 250 with three blanks. It fits, and the line is exactly 250 characters.
// With four blanks it crosses 250 and is dropped.
TEST_F(GetArgNt, ACutWordIsDroppedAndAnyCutIsReported) {
  const std::string first = "k " + std::string(246, 'a');  // 248 characters
  const std::vector<std::string> kept = {std::string(246, 'a')};
  const std::vector<std::string> kept_and_b = {std::string(246, 'a'), "b"};
  struct row {
    std::string line;
    std::vector<std::string> words;
    std::string_view lost;
    bool warned;
  };
  const row rows[] = {
      // Characters 250 and 251 belong to one word: it is dropped whole.
      {first + " bcdef ghi", kept, "bcdef ghi", true},
      // A word that ends at 250 is kept whole; what follows is lost.
      {first + " b ghi", kept_and_b, " ghi", true},
      {first + "  xyz", kept, "xyz", true},
      // Blanks and commas alone past 250 lose nothing.
      {first + " b  , ", kept_and_b, "", false},
      {first + " b", kept_and_b, "", false},
      // Typed case is kept in the lost words.
      {first + " bCD,EF", kept, "bCD,EF", true},
      // A quoted stretch across character 250 belongs to its word; the
      // quotes count.
      {first + " \"b c\"", kept, "\"b c\"", true},
      {"k " + std::string(240, 'a') + " \"b   c\"", {std::string(240, 'a'), "b   c"}, "", false},
      {"k " + std::string(240, 'a') + " \"b    c\"", {std::string(240, 'a')}, "\"b    c\"", true},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.line);
    // Cleared per row, so each row's warning is judged alone.
    output_.clear();
    fill_for_vals(r.line);
    EXPECT_EQ(arguments(), r.words);
    EXPECT_EQ(foreign.lost_words, r.lost);
    EXPECT_EQ(output_.lines(), r.warned ? cut_warning : std::vector<std::string>{});
  }
}

// "k" plus 150 " x" is 301 characters. The cut keeps "k" and 124 " x" (249 characters) plus the
// blank at 250. Those 125 words still overflow. The warning comes first because the cut runs
// before the split.
TEST_F(GetArgNt, TheCutIsReportedBeforeAnOverflow) {
  std::string line = "k";
  for (int i = 0; i < 150; ++i) line += " x";  // 301 characters, 151 words
  fill_for_vals(line);
  EXPECT_EQ(iargc(), -1);
  EXPECT_TRUE(foreign.overflow);
  std::vector<std::string> expected = cut_warning;
  expected.push_back("err: internal error in getarg");
  expected.push_back("err: more than 50 tokens on command line");
  EXPECT_EQ(output_.lines(), expected);

  // A new fill resets overflow, so one bad line does not stick.
  fill_for_vals("k x");
  EXPECT_FALSE(foreign.overflow);
}

// "kerfit a b" gives word_count 3, so only 1 and 2 pass in_range. Every reject leaves buf
// untouched. Numbers sit in 4 columns: -7 becomes "  -7", and the five digits of 12345 do not fit,
// so the field is filled with asterisks.
TEST_F(GetArgNt, IndexOutOfRangeWritesThreeLinesAndKeepsTheBuffer) {
  fill_for_vals("kerfit a b");
  struct row {
    std::int32_t k;
    std::string_view requested;
  };
  const row rows[] = {
      {0, "err: program requested argument    0"},
      {3, "err: program requested argument    3"},
      {-7, "err: program requested argument   -7"},
      {12345, "err: program requested argument ****"},  // too wide for its field
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.k);
    output_.clear();
    std::array<char, 4> buf = {'k', 'e', 'e', 'p'};
    getarg(r.k, buf);
    EXPECT_EQ(std::string_view(buf.data(), buf.size()), "keep");
    EXPECT_EQ(output_.lines(), (std::vector<std::string>{
                                   "err: error in use of subroutine getarg",
                                   std::string(r.requested),
                                   "err: arguments on command line were in range 1 to    2",
                               }));
  }

  // With no word, word_count is 0, so the upper bound printed is 0 - 1 = -1.
  output_.clear();
  fill_for_vals("");
  std::array<char, 4> buf{};
  getarg(1, buf);
  ASSERT_EQ(output_.lines().size(), 3U);
  EXPECT_EQ(output_.lines()[2], "err: arguments on command line were in range 1 to   -1");
}

// The word is 7 long and buf holds 4, so the four lines come first, then "abcd" is copied. Both
// numbers use 5-column fields.
TEST_F(GetArgNt, LongWordIsTruncatedWithFourLines) {
  fill_for_vals("kerfit x abcdefg");
  std::array<char, 4> buf{};
  getarg(2, buf);
  EXPECT_EQ(std::string_view(buf.data(), buf.size()), "abcd");
  EXPECT_EQ(output_.lines(), (std::vector<std::string>{
                                 "err: Error in call to getarg:",
                                 "err: Token     2 on command line was of length     7",
                                 "err: Input parameter string was of length     4",
                                 "err: Token will be truncated",
                             }));

  output_.clear();
  std::array<char, 7> exact{};
  // The lines appear only when len > buf_len, so 7 against 7 stays silent.
  getarg(2, exact);  // a word that just fits is no truncation
  EXPECT_EQ(std::string_view(exact.data(), exact.size()), "abcdefg");
  EXPECT_TRUE(output_.lines().empty());
}

TEST_F(GetArgNt, TypedWordsKeepTheirCase) {
  fill_for_vals("kerfit -FREE Lib.F90");
  std::array<char, 10> buf{};
  ASSERT_TRUE(getarg_typed(2, buf));
  EXPECT_EQ(std::string_view(buf.data(), buf.size()), "Lib.F90   ");
  getarg(2, buf);
  EXPECT_EQ(std::string_view(buf.data(), buf.size()), "lib.f90   ");
  // iargc() is 2 here, so argument 3 fails quietly and buf is not changed.
  EXPECT_FALSE(getarg_typed(3, buf));
  EXPECT_TRUE(output_.lines().empty());  // the typed form never reports
}

TEST_F(GetArgNt, StoreIsFilledOnlyOnce) {
  fill_for_vals("kerfit one");
  char arg0[] = "kerfit";
  char arg1[] = "two";
  char arg2[] = "three";
  char* argv[] = {arg0, arg1, arg2};
  set_command_arguments(3, argv);
  // fill_for_vals set the filled flag, so get_for_vals returns before it asks getcommandline.
  get_for_vals();  // already filled: the new process arguments are not seen
  EXPECT_EQ(iargc(), 1);
}

// n is clamped to the text's size, and n <= 0 changes nothing. '@' and '[' border 'A' to 'Z', and
// '`' and '{' border 'a' to 'z'. They stay as they are, as does a byte above 127.
TEST(DownCase, OnlyLettersAToZAmongTheFirstN) {
  struct row {
    std::string_view text;
    std::int16_t n;
    std::string_view expected;
  };
  const row rows[] = {
      {"ABC:XYZ", 7, "abc:xyz"},
      {"ABCDEF", 3, "abcDEF"},
      {"AB", 10, "ab"},  // n past the end stops at the end
      {"AB", 0, "AB"},
      {"AB", -1, "AB"},
      {"@[`{\xC1Z", 6, "@[`{\xC1z"},  // neighbours of the letter ranges stay
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.text);
    std::string text(r.text);
    downcase(text, r.n);
    EXPECT_EQ(text, r.expected);
  }
}

}  // namespace
}  // namespace kerfit
