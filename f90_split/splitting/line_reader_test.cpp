#include "f90_split/splitting/line_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "f90_split/splitting/line_end_mask.h"
#include "f90_split/splitting/test_files.h"

namespace kerfit {
namespace {

// Renders what the reader hands out: each piece's text, then its terminator
// as <lf>, <crlf> or <more>.
std::string pieces_of(std::string_view input, std::size_t block = line_reader::default_block) {
  testing::scratch_dir dir;
  testing::write_file("in.f", input);
  input_file in;
  EXPECT_EQ(in.open_existing("in.f"), open_result::opened);
  line_reader reader(block);
  reader.reset(&in);
  std::string out;
  std::string all_bytes;
  source_line line{};
  for (read_result r; (r = reader.next(line)) == read_result::line;) {
    // `bytes` is the text and what follows it in the input, up to its end.
    EXPECT_EQ(line.bytes.substr(0, line.text.size()), line.text);
    all_bytes += line.bytes;
    if (!line.first_piece) out += "+";
    out += std::string(line.text);
    out += line.end == line_end::lf ? "<lf>" : line.end == line_end::crlf ? "<crlf>" : "<more>";
  }
  // Every byte of the input is handed out once, in order, terminators
  // included: runs of lines can be written from the block as they lie.
  EXPECT_EQ(all_bytes, input);
  return out;
}

TEST(LineReader, Terminators) {
  struct row {
    std::string_view input;
    std::string_view pieces;
  };
  const row rows[] = {
      {"a\nb\n", "a<lf>b<lf>"},
      {"a\r\nb\r\n", "a<crlf>b<crlf>"},
      {"a\r\nb\nc\r\n", "a<crlf>b<lf>c<crlf>"},  // mixed files keep each line's own
      {"a\r\nlast", "a<crlf>last<crlf>"},        // no final terminator: the one before
      {"only", "only<lf>"},                      // ... or LF when it is the only line
      {"", ""},
      {"\n\n", "<lf><lf>"},    // empty lines
      {"a\rb\n", "a\rb<lf>"},  // a CR inside a line is text
      {"a\r\r\n", "a\r<crlf>"},
      {"x  \t \n", "x  \t <lf>"},  // trailing blanks and tabs stay
      {std::string_view("n\0\xff\x80\n", 5), std::string_view("n\0\xff\x80<lf>", 8)},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(r.input));
    EXPECT_EQ(pieces_of(r.input), r.pieces);
  }
}

TEST(LineReader, LinesLongerThanTheBlockComeInPieces) {
  const std::string long_line(1000, 'x');
  const std::string got = pieces_of("a\n" + long_line + "\nb\n", 300);
  // Pieces of one line are joined by "<more>+"; every byte arrives once.
  std::string joined = got;
  for (std::size_t at; (at = joined.find("<more>+")) != std::string::npos;) joined.erase(at, 7);
  EXPECT_EQ(joined, "a<lf>" + long_line + "<lf>b<lf>");
  EXPECT_GE(got.size() - joined.size(), 3U * 7U);  // 1000 bytes in 300-byte blocks
}

TEST(LineReader, CrlfSplitAcrossABlockStaysATerminator) {
  // The block boundary falls between the CR and the LF of the long line.
  const std::string line(299, 'y');
  const std::string got = pieces_of(line + "\r\nz\r\n", 300);
  EXPECT_EQ(got.find('\r'), std::string::npos) << got;
  EXPECT_NE(got.find("<crlf>z<crlf>"), std::string::npos) << got;
}

TEST(LineReader, UnterminatedLongLastLine) {
  const std::string line(700, 'q');
  const std::string got = pieces_of("p\r\n" + line, 256);
  EXPECT_EQ(got.substr(0, 8), "p<crlf>q");
  EXPECT_EQ(got.substr(got.size() - 7), "q<crlf>");
}

TEST(LineReader, EveryLineLengthAroundTheMasksAndBlocks) {
  struct row {
    std::string input;
    std::string expected;
    void add(const std::string& text, bool crlf) {
      input += text + (crlf ? "\r\n" : "\n");
      expected += text + (crlf ? "<crlf>" : "<lf>");
    }
  };
  // Lines of every length from 0 to 140 bytes, some with CR, end at every
  // offset of a 64-byte mask and across block boundaries.
  row lengths;
  for (std::size_t n = 0; n <= 140; ++n)
    lengths.add(std::string(n, static_cast<char>('a' + n % 26)), n % 3 == 0);
  // A short last block after blocks dense with LFs: the bytes past its end
  // still hold the LFs of the block before, and must not count.
  row short_last_block;
  for (int i = 0; i < 200; ++i) short_last_block.add("a", false);
  short_last_block.add("xyz", false);
  for (const row& r : {lengths, short_last_block}) {
    for (const std::size_t block :
         {std::size_t{256}, std::size_t{300}, std::size_t{4096}, line_reader::default_block}) {
      SCOPED_TRACE(block);
      EXPECT_EQ(pieces_of(r.input, block), r.expected);
    }
  }
}

// Bit i of the mask for p[i] == LF, from a byte loop.
std::uint64_t line_ends_one_by_one(const char* p) {
  std::uint64_t mask = 0;
  for (std::size_t i = 0; i < line_end_mask_width; ++i)
    if (p[i] == '\n') mask |= std::uint64_t{1} << i;
  return mask;
}

TEST(LineEndMask, BothFormsFindTheLineFeedsAndNothingElse) {
  // Bytes that differ from LF in one bit, or in the high bit only, must not
  // count: the word form compares all eight bytes of a word at once.
  const std::string neighbours = std::string("\x0B\x08\x0E\x02\x8A\x00\xFF\r\x1A\x4A", 10);
  std::vector<std::string> blocks = {std::string(64, '\n'), std::string(64, ' ')};
  for (std::size_t i = 0; i < line_end_mask_width; ++i) {
    std::string block(64, neighbours[i % neighbours.size()]);
    block[i] = '\n';
    blocks.push_back(block);
    for (std::size_t k = 0; k < 64; ++k) block[k] = k % 7 == i % 7 ? '\n' : neighbours[k % 10];
    blocks.push_back(block);
  }
  for (const std::string& block : blocks) {
    const std::uint64_t expected = line_ends_one_by_one(block.data());
    EXPECT_EQ(line_end_mask(block.data()), expected);
    EXPECT_EQ(line_end_mask_by_words(block.data()), expected);
  }
}

TEST(LineReader, ReadingADirectoryIsAnError) {
  testing::scratch_dir dir;
  std::filesystem::create_directory("sub");
  input_file in;
  ASSERT_EQ(in.open_existing("sub") == open_result::opened,
            testing::directories_open_for_reading());
  if (!testing::directories_open_for_reading()) return;
  line_reader reader;
  reader.reset(&in);
  source_line line{};
  EXPECT_EQ(reader.next(line), read_result::error);
}

}  // namespace
}  // namespace kerfit
