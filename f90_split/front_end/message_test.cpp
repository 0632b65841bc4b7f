/*
 * Checks how message_line lays out its 80-column lines and how write_exact_line passes lines
 * through untouched, each case reading the lines captured per stream. Texts join directly; a
 * number fills a 12-column right-justified field, or 12 asterisks when wider, and the text after
 * it gets one blank. An item that does not fit starts a new line with its own leading blank, and a
 * text longer than a line runs on. A line is emitted only once, whether by end() or by the
 * destructor.
 */
#include "f90_split/front_end/message.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "f90_split/front_end/captured_output.h"

namespace kerfit {
namespace {

class MessageLine : public ::testing::Test {
 protected:
  testing::captured_output output_;
};

// The 7 fills "           7", and " from file " gains one blank because it follows a number, so
// two blanks come before "from".
TEST_F(MessageLine, TextsJoinAndNumbersTakeTwelveColumns) {
  message_line(out_stream::err)
      .text(" *** Error reading line ")
      .number(7)
      .text(" from file ")
      .text("a.f")
      .end();
  ASSERT_EQ(output_.lines().size(), 1U);
  EXPECT_EQ(output_.lines()[0], "err:  *** Error reading line            7  from file a.f");
}

// -2147483648 is 11 characters, leaving one pad blank. 2147483648 and the 12-digit 999999999999
// fill their fields with nothing between them. 1000000000000 has 13 digits, so it turns into 12
// asterisks, while -99999999999 is exactly 12 characters.
TEST_F(MessageLine, NegativeAndWideNumbers) {
  message_line(out_stream::out).number(-2147483647 - 1).number(42).end();
  message_line(out_stream::out).number(std::int64_t{1} << 31).number(999'999'999'999).end();
  message_line(out_stream::out).number(1'000'000'000'000).number(-99'999'999'999).end();
  EXPECT_EQ(output_.lines(), (std::vector<std::string>{
                                 "out:  -2147483648          42",
                                 "out:   2147483648999999999999",
                                 "out: ************-99999999999",
                             }));
}

TEST_F(MessageLine, TextAfterTextHasNoBlank) {
  message_line(out_stream::err).text(" *** ").text("alpha").text(" not found").end();
  EXPECT_EQ(output_.lines().at(0), "err:  *** alpha not found");
}

// The first line holds 34 columns, leaving room for 46, so the 60-character name starts a second
// line: 1 + 60 + 15 + 1 = 77 columns.
TEST_F(MessageLine, ItemThatDoesNotFitStartsANewLine) {
  const std::string name(60, 'n');
  message_line(out_stream::err)
      .text(" *** Unable to open output file: ")
      .text(name)
      .text(" for prog_unit ")
      .text("x")
      .end();
  ASSERT_EQ(output_.lines().size(), 2U);
  EXPECT_EQ(output_.lines()[0], "err:  *** Unable to open output file: ");
  EXPECT_EQ(output_.lines()[1], "err: " + name + " for prog_unit x");
}

// 79 characters plus the leading blank fill all 80 columns, so the extra "b" finds no room and
// starts a line of its own.
TEST_F(MessageLine, LineHoldsExactlyEightyCharacters) {
  const std::string fits(79, 'a');
  message_line(out_stream::out).text(fits).end();
  message_line(out_stream::out).text(fits).text("b").end();
  ASSERT_EQ(output_.lines().size(), 3U);
  EXPECT_EQ(output_.lines()[0].size(), 4U + 80U);
  EXPECT_EQ(output_.lines()[1], "out: " + fits);
  EXPECT_EQ(output_.lines()[2], "out: b");
}

// After " *** ", 74 columns remain, too few for 200 characters, so the text begins a fresh line.
// It then fills 79 columns per line: 79, 79, and the last 42.
TEST_F(MessageLine, LongTextRunsOverSeveralLines) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += static_cast<char>('a' + i % 26);
  message_line(out_stream::err).text(" *** ").text(text).end();
  ASSERT_EQ(output_.lines().size(), 4U);
  EXPECT_EQ(output_.lines()[0], "err:  *** ");
  EXPECT_EQ(output_.lines()[1], "err: " + text.substr(0, 79));
  EXPECT_EQ(output_.lines()[2], "err: " + text.substr(79, 79));
  EXPECT_EQ(output_.lines()[3], "err: " + text.substr(158));
}

// 71 columns leave 9, fewer than the number's 12, so the number wraps. Its line holds 13 columns,
// and the 70 t's plus a blank (71) exceed the 67 left, so they wrap too.
TEST_F(MessageLine, NumberThatDoesNotFitWrapsAndTheTextAfterItToo) {
  const std::string head(70, 'h');
  message_line(out_stream::err).text(head).number(12345).text(std::string(70, 't')).end();
  ASSERT_EQ(output_.lines().size(), 3U);
  EXPECT_EQ(output_.lines()[0], "err: " + head);
  EXPECT_EQ(output_.lines()[1], "err:        12345");
  // The leading blank of the new line stands in for the blank after a number.
  EXPECT_EQ(output_.lines()[2], "err: " + std::string(70, 't'));
}

// Exact lines get no leading blank and keep a trailing blank; an empty line still yields one line.
TEST_F(MessageLine, ExactLinesAreNotTouched) {
  write_exact_line(out_stream::out, "Varnok Fortran 90 File Splitter 6.6-9 ");
  write_exact_line(out_stream::out, "");
  ASSERT_EQ(output_.lines().size(), 2U);
  EXPECT_EQ(output_.lines()[0], "out:Varnok Fortran 90 File Splitter 6.6-9 ");
  EXPECT_EQ(output_.lines()[1], "out:");
}

// The temporary in the block is ended by its destructor, and the second end() on m emits nothing,
// so only two lines appear.
TEST_F(MessageLine, EndsOnceEvenWhenDestroyed) {
  { message_line(out_stream::out).text(" a"); }
  message_line m(out_stream::out);
  m.text(" b").end();
  m.end();
  ASSERT_EQ(output_.lines().size(), 2U);
  EXPECT_EQ(output_.lines()[0], "out:  a");
  EXPECT_EQ(output_.lines()[1], "out:  b");
}

}  // namespace
}  // namespace kerfit
