#include "f90_split/splitting/line_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "f90_split/splitting/line_end_mask.h"
#include "f90_split/splitting/test_files.h"

namespace kerfit {
namespace {

// What a reader handed out from one input, rendered: each piece's text, then
// its terminator as <lf>, <crlf> or <more>; and where the block moved, as
// the count of pieces handed out by then.
struct reading {
  std::string pieces;
  std::string bytes;  // every piece's `bytes`, one after another
  std::vector<std::size_t> moves;
  read_result last = read_result::line;
  bool ahead = false;
};

// Checks the promise of `block_moves`: every view handed out since the one
// before is still intact when it comes.
struct move_watch {
  std::vector<std::size_t>* moves;
  std::size_t pieces = 0;
  std::vector<std::pair<std::string_view, std::string>> kept;
  bool intact = true;

  void block_moves() {
    for (const auto& [view, copy] : kept)
      if (view != copy) intact = false;
    kept.clear();
    moves->push_back(pieces);
  }
};

// Appends `line` to a rendering of pieces: its text, then its terminator as
// <lf>, <crlf> or <more>; a piece that goes on a line starts with "+".
void render(std::string& pieces, const source_line& line) {
  if (!line.first_piece) pieces += "+";
  pieces += std::string(line.text);
  pieces += line.end == line_end::lf ? "<lf>" : line.end == line_end::crlf ? "<crlf>" : "<more>";
}

// Hands out every piece of `in` through `reader`.
void read_through(line_reader& reader, input_file& in, reading& out) {
  move_watch watch{&out.moves, 0, {}, true};
  reader.reset(&in);
  out.ahead = reader.is_reading_ahead();
  source_line line{};
  for (;;) {
    out.last = reader.next(line);
    if (out.last == read_result::block_moves) {
      watch.block_moves();
      continue;
    }
    if (out.last != read_result::line) break;
    // `bytes` is the text and what follows it in the input, up to its end.
    EXPECT_EQ(line.bytes.substr(0, line.text.size()), line.text);
    out.bytes += line.bytes;
    watch.kept.emplace_back(line.bytes, std::string(line.bytes));
    ++watch.pieces;
    render(out.pieces, line);
  }
  EXPECT_TRUE(watch.intact) << "a view changed before the block moved";
}

reading read_file_through(std::string_view input, std::size_t block, read_mode mode) {
  testing::scratch_dir dir;
  testing::write_file("in.f", input);
  input_file in;
  EXPECT_EQ(in.open_existing("in.f"), open_result::opened);
  line_reader reader(block, mode);
  reading out;
  read_through(reader, in, out);
  EXPECT_EQ(out.last, read_result::end_of_input);
  // Every byte of the input is handed out once, in order, terminators
  // included: runs of lines can be written from the block as they lie.
  EXPECT_EQ(out.bytes, input);
  // A file that fits in one block is read whole at once, with nothing to
  // read ahead.
  const bool larger_than_a_block =
      input.empty() || input.size() > std::max(block, std::size_t{256});
  EXPECT_EQ(out.ahead, mode == read_mode::ahead_when_safe && larger_than_a_block &&
                           testing::regular_files_read_ahead());
  return out;
}

// Each test runs once reading synchronously and once reading ahead.
class LineReader : public ::testing::TestWithParam<read_mode> {
 protected:
  std::string pieces_of(std::string_view input,
                        std::size_t block = line_reader::default_block) const {
    return read_file_through(input, block, GetParam()).pieces;
  }
  // Whether an input of more than a block is read ahead in this mode.
  [[nodiscard]] bool reads_ahead() const {
    return GetParam() == read_mode::ahead_when_safe && testing::regular_files_read_ahead();
  }
};

INSTANTIATE_TEST_SUITE_P(BothModes, LineReader,
                         ::testing::Values(read_mode::synchronous, read_mode::ahead_when_safe),
                         [](const ::testing::TestParamInfo<read_mode>& mode) {
                           return mode.param == read_mode::synchronous ? "Synchronous" : "Ahead";
                         });

TEST_P(LineReader, Terminators) {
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

TEST_P(LineReader, LinesLongerThanTheBlockComeInPieces) {
  const std::string long_line(1000, 'x');
  const std::string got = pieces_of("a\n" + long_line + "\nb\n", 300);
  // Pieces of one line are joined by "<more>+"; every byte arrives once.
  std::string joined = got;
  for (std::size_t at; (at = joined.find("<more>+")) != std::string::npos;) joined.erase(at, 7);
  EXPECT_EQ(joined, "a<lf>" + long_line + "<lf>b<lf>");
  EXPECT_GE(got.size() - joined.size(), 3U * 7U);  // 1000 bytes in 300-byte blocks
}

TEST_P(LineReader, CrlfSplitAcrossABlockStaysATerminator) {
  // The block boundary falls between the CR and the LF of the long line.
  const std::string line(299, 'y');
  const std::string got = pieces_of(line + "\r\nz\r\n", 300);
  EXPECT_EQ(got.find('\r'), std::string::npos) << got;
  EXPECT_NE(got.find("<crlf>z<crlf>"), std::string::npos) << got;
}

TEST_P(LineReader, UnterminatedLongLastLine) {
  const std::string line(700, 'q');
  const std::string got = pieces_of("p\r\n" + line, 256);
  EXPECT_EQ(got.substr(0, 8), "p<crlf>q");
  EXPECT_EQ(got.substr(got.size() - 7), "q<crlf>");
}

TEST_P(LineReader, EveryLineLengthAroundTheMasksAndBlocks) {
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

// Lines of lengths drawn from [0, max_len], a third of them ending in CRLF,
// some with a CR of their own just before the terminator or at the end of
// an unterminated last line.
std::string random_lines(std::uint32_t seed, std::size_t bytes, std::size_t max_len,
                         bool terminated) {
  std::mt19937 pick(seed);
  std::string out;
  while (out.size() < bytes) {
    const std::size_t len = pick() % (max_len + 1);
    for (std::size_t i = 0; i < len; ++i) out += static_cast<char>('a' + pick() % 26);
    if (pick() % 5 == 0) out += '\r';
    out += pick() % 3 == 0 ? "\r\n" : "\n";
  }
  if (!terminated) out += std::string(max_len / 2, 'z') + "\r";
  return out;
}

// An input read in blocks of `block` bytes, for the tables below.
struct blocked_input {
  const char* what;
  std::string input;
  std::size_t block;
};

// Two renderings of the same input are the same. They are long: only where
// they part is shown.
void expect_same_pieces(const std::string& expected, const std::string& got) {
  const auto apart = std::ranges::mismatch(expected, got).in1;
  EXPECT_TRUE(got == expected) << "from byte " << apart - expected.begin() << ": "
                               << std::string_view(apart, expected.end()).substr(0, 40);
}

// `lines` cut to `size` bytes, the last of them an LF.
std::string exactly(std::string lines, std::size_t size) {
  lines.resize(size);
  lines.back() = '\n';
  return lines;
}

TEST(LineReaderModes, ReadingAheadGivesTheSameBlocksPiecesAndMoves) {
  const blocked_input rows[] = {
      // Thousands of blocks: the buffers change places as often.
      {"short lines", random_lines(1, 1 << 20, 80, true), 256},
      {"short lines, odd block", random_lines(2, 1 << 19, 80, false), 300},
      // Tails of every length joined to the next stretch, pieces of lines
      // longer than the block, CRs at block edges.
      {"long lines", random_lines(3, 1 << 19, 1000, true), 256},
      {"long lines, no last terminator", random_lines(4, 1 << 19, 1000, false), 256},
      {"longer than the block", random_lines(5, 1 << 19, 12000, false), 4096},
      // The last stretch read ahead is empty, or holds one byte.
      {"four blocks exactly", exactly(random_lines(8, 2048, 80, true), 4 * 256), 256},
      {"a block and a byte", exactly(random_lines(9, 2048, 80, true), 256 + 1), 256},
  };
  for (const blocked_input& r : rows) {
    SCOPED_TRACE(r.what);
    const reading sync = read_file_through(r.input, r.block, read_mode::synchronous);
    const reading ahead = read_file_through(r.input, r.block, read_mode::ahead_when_safe);
    expect_same_pieces(sync.pieces, ahead.pieces);
    EXPECT_TRUE(ahead.moves == sync.moves)
        << sync.moves.size() << " moves reading synchronously, " << ahead.moves.size() << " ahead";
    // The rows do what they are here for.
    EXPECT_GT(sync.moves.size(), r.input.size() / r.block);
    if (r.input.size() / r.block > 1000) {
      EXPECT_GT(sync.moves.size(), std::size_t{1000});
    }
  }
  EXPECT_NE(
      read_file_through(rows[2].input, 256, read_mode::ahead_when_safe).pieces.find("<more>+"),
      std::string::npos);
}

// Renders the lines a lane took, given their texts in order, from `span`, the
// bytes from where the lane began to where it ended: each text must lie in
// the span right where the line before ended, followed by its terminator.
std::string render_taken(std::string_view span, const std::vector<std::string_view>& texts) {
  std::string pieces;
  std::size_t at = 0;
  for (const std::string_view text : texts) {
    EXPECT_EQ(text.data(), span.data() + at) << "a line taken out of its place";
    at += text.size();
    const bool crlf = span.substr(at, 2) == "\r\n";
    EXPECT_TRUE(crlf || span.substr(at, 1) == "\n") << "a line taken without its terminator";
    at += crlf ? 2 : 1;
    pieces += std::string(text) + (crlf ? "<crlf>" : "<lf>");
  }
  EXPECT_EQ(at, span.size()) << "the lines taken do not fill the lane";
  return pieces;
}

// Reads `input` as the splitting driver does: in the lane wherever it can,
// where `take` refuses every `refused`-th line, and with `next` where the
// lane cannot go on; renders every piece, taken or handed out.
std::string pieces_through_lane(const std::string& input, std::size_t block, read_mode mode,
                                std::size_t refused) {
  testing::scratch_dir dir;
  testing::write_file("in.f", input);
  input_file in;
  EXPECT_EQ(in.open_existing("in.f"), open_result::opened);
  line_reader reader(block, mode);
  reader.reset(&in);
  std::string pieces;
  std::size_t offered = 0;
  std::size_t lanes_ended = 0;
  source_line line{};
  for (;;) {
    const char* const lane_begins = reader.unread();
    std::vector<std::string_view> taken;
    std::int64_t passed = 0;
    const bool ended =
        reader.next_unless_taken(line, passed, [&](std::string_view text, line_found) {
          if (++offered % refused == 0) return false;
          taken.push_back(text);
          return true;
        });
    EXPECT_EQ(passed, static_cast<std::int64_t>(taken.size()));
    const char* const lane_ends = ended ? line.bytes.data() : reader.unread();
    pieces += render_taken(
        std::string_view(lane_begins, static_cast<std::size_t>(lane_ends - lane_begins)), taken);
    if (ended) {
      ++lanes_ended;
    } else if (reader.next_moving_on(line) != read_result::line) {
      break;
    }
    render(pieces, line);
  }
  EXPECT_GT(lanes_ended, std::size_t{0});
  return pieces;
}

TEST_P(LineReader, TheLaneHandsOutWhatNextWould) {
  const blocked_input rows[] = {
      {"short lines", random_lines(11, 1 << 16, 80, true), 256},
      {"long lines, no last terminator", random_lines(12, 1 << 16, 1000, false), 300},
      {"short lines, the default block", random_lines(13, 1 << 19, 80, false),
       line_reader::default_block},
  };
  for (const blocked_input& r : rows) {
    for (const std::size_t refused : {std::size_t{1}, std::size_t{2}, std::size_t{7}}) {
      SCOPED_TRACE(std::string(r.what) + ", refusing every " + std::to_string(refused));
      expect_same_pieces(read_file_through(r.input, r.block, GetParam()).pieces,
                         pieces_through_lane(r.input, r.block, GetParam(), refused));
    }
  }
}

// A classifier for the tests of the classifying lane: a line whose field
// begins with "u" starts a unit, one that begins with "e" ends one, every
// other line is `other_line`.
line_type classify_by_first_letter(std::string_view field, unit_name_field_t& unit_name) {
  unit_name.clear_for_line();
  unit_name.holds_statement = !field.empty();
  if (field.starts_with("u")) {
    // The line's second and third bytes, as its name.
    const std::string_view name = field.substr(1, 2);
    std::copy(name.begin(), name.end(), unit_name.text.begin());
    unit_name.len = static_cast<std::int32_t>(name.size());
    unit_name.kind = unit_kind::function;
    return line_type::prog_unit_start;
  }
  if (field.starts_with("e")) return line_type::prog_unit_end;
  return line_type::other_line;
}

// Random lines, one in `one_in` of them beginning with "u" or "e".
std::string lines_to_classify_among_others(std::uint32_t seed, std::size_t bytes,
                                           std::size_t max_len, std::uint32_t one_in) {
  std::string out = random_lines(seed, bytes, max_len, true);
  std::mt19937 pick(seed + 1000);
  for (std::size_t at = 0; at < out.size(); at = out.find('\n', at) + 1) {
    const char c = out[at];
    if (c != '\r' && c != '\n')
      out[at] = pick() % one_in == 0 ? (pick() % 2 == 0 ? 'u' : 'e') : 'a';
  }
  return out;
}

// What a split that goes through the classifying lane wherever it can met.
struct classified_reading {
  std::string bytes;               // the lanes' bytes and the lines handed out, in order
  std::int64_t lines = 0;          // lines passed or handed out
  std::int64_t unit_lines = 0;     // of them, lines beginning with "u" or "e"
  std::int64_t offered = 0;        // lines offered to the lane's test
  std::int64_t offered_found = 0;  // of them, lines that came with what was found
  std::int64_t offered_other = 0;  // of them, other lines
};

// Reads `input` as the splitting driver does inside a unit: in the lane
// wherever it can, which refuses every `refused`-th line it is offered, and
// with `next` where it cannot go on. Checks that no line beginning with "u"
// or "e" passes unseen, and that what was found of a line is what the
// classifier says of it.
classified_reading read_through_classifying_lane(const std::string& input, std::size_t block,
                                                 read_mode mode, std::int64_t refused) {
  testing::scratch_dir dir;
  testing::write_file("in.f", input);
  input_file in;
  EXPECT_EQ(in.open_existing("in.f"), open_result::opened);
  line_reader reader(block, mode);
  reader.reset(&in, line_classification{classify_by_first_letter, 132});
  classified_reading out;
  const auto count_line = [&out](std::string_view text) {
    ++out.lines;
    if (text.starts_with("u") || text.starts_with("e")) ++out.unit_lines;
  };
  source_line line{};
  for (;;) {
    const char* const lane_begins = reader.unread();
    std::int64_t passed = 0;
    std::int64_t seen = 0;  // of the lines passed, those offered
    const bool ended =
        reader.next_unless_taken(line, passed, [&](std::string_view text, line_found found) {
          ++out.offered;
          if (!text.starts_with("u") && !text.starts_with("e")) ++out.offered_other;
          if (found.known()) {
            ++out.offered_found;
            unit_name_field_t expected;
            unit_name_field_t got;
            EXPECT_EQ(found.classification(got), classify_by_first_letter(text, expected)) << text;
            EXPECT_EQ(got.view(), expected.view()) << text;
            EXPECT_EQ(got.kind, expected.kind) << text;
            EXPECT_EQ(got.holds_statement, expected.holds_statement) << text;
          }
          if (out.offered % refused == 0) return false;
          ++seen;
          count_line(text);
          return true;
        });
    const char* const lane_ends = ended ? line.bytes.data() : reader.unread();
    const std::string_view lane(lane_begins, static_cast<std::size_t>(lane_ends - lane_begins));
    out.bytes += lane;
    // The lines passed unseen are the lane's other lines.
    EXPECT_EQ(static_cast<std::int64_t>(std::ranges::count(lane, '\n')), passed);
    out.lines += passed - seen;
    if (!ended) {
      const read_result result = reader.next_moving_on(line);
      if (result == read_result::end_of_input) break;
      EXPECT_EQ(result, read_result::line);
      if (result != read_result::line) break;
    }
    out.bytes += line.bytes;
    if (line.first_piece) count_line(line.text);
  }
  return out;
}

// The classifying lane passes on the other lines unseen, and only them: every
// line, in order, is passed or handed out once, every line that is not
// `other_line` is offered or handed out, and what comes with it is right;
// wherever the blocks end, and whether the file is read ahead or not.
TEST_P(LineReader, TheClassifyingLaneOffersEveryLineThatIsNotAnOtherLine) {
  const blocked_input rows[] = {
      {"short lines, many to classify", lines_to_classify_among_others(21, 1 << 16, 80, 3), 256},
      {"short lines, few to classify", lines_to_classify_among_others(22, 1 << 18, 80, 40), 1000},
      {"lines around the block", lines_to_classify_among_others(23, 1 << 17, 900, 5), 1000},
      {"short lines, the default block", lines_to_classify_among_others(24, 1 << 20, 60, 12),
       line_reader::default_block},
      // Stretches that begin with an LF, an empty line's or a longer one's.
      {"empty lines", lines_to_classify_among_others(25, 1 << 14, 1, 7), 256},
  };
  for (const blocked_input& r : rows) {
    for (const std::int64_t refused : {std::int64_t{1}, std::int64_t{3}, std::int64_t{1000000}}) {
      SCOPED_TRACE(std::string(r.what) + ", refusing every " + std::to_string(refused));
      const classified_reading got =
          read_through_classifying_lane(r.input, r.block, GetParam(), refused);
      expect_same_pieces(r.input, got.bytes);
      EXPECT_EQ(got.lines, static_cast<std::int64_t>(std::ranges::count(r.input, '\n')));
      std::int64_t unit_lines = 0;
      for (std::size_t at = 0; at < r.input.size(); at = r.input.find('\n', at) + 1)
        if (r.input[at] == 'u' || r.input[at] == 'e') ++unit_lines;
      EXPECT_EQ(got.unit_lines, unit_lines);
      // Read ahead in blocks of kerfit's own size, the other lines are
      // passed unseen but for a few at the stretches' seams, and the others
      // come classified.
      if (reads_ahead() && r.block == line_reader::default_block) {
        EXPECT_LT(got.offered_other * 100, got.lines);
        EXPECT_GE(got.offered_found * 10, got.unit_lines * 9);
      }
    }
  }
  // Lines to classify too many for the room kept for them: such a stretch
  // offers every line, none of them classified (only the input's short last
  // stretch has room for its lines).
  std::string crowded;
  for (int i = 0; i < 4000; ++i) crowded += i % 3 == 0 ? "e\n" : "u\n";
  for (const std::size_t block : {std::size_t{256}, std::size_t{1000}}) {
    SCOPED_TRACE(::testing::Message() << "crowded, read block " << block);
    const classified_reading got = read_through_classifying_lane(crowded, block, GetParam(), 1);
    expect_same_pieces(crowded, got.bytes);
    EXPECT_EQ(got.lines, 4000);
    EXPECT_EQ(got.unit_lines, 4000);
    EXPECT_LT(got.offered_found * 10, got.lines);
  }
}

// A last line without a terminator takes the terminator of the line before
// it, also when the lane took that line: the lane tells it once, as it ends.
TEST_P(LineReader, AnUnterminatedLastLineAfterTheLaneTakesTheTerminatorBeforeIt) {
  struct ending_case {
    std::string_view input;  // its first line is "a"
    std::string_view taken;  // the texts the lane takes after it, each followed by "|"
    line_end last;           // the terminator the last line is written with
  };
  constexpr ending_case cases[] = {
      {"a\r\nb\r\nc\r\nz", "b|c|", line_end::crlf},
      {"a\r\nb\r\n\nz", "b||", line_end::lf},  // an empty line: the LF before it is no CR
      {"a\nb\n\r\nz", "b||", line_end::crlf},
      {"a\r\n\nz", "|", line_end::lf},  // the CR before the lane is the line before's
      {"a\r\n\r\nz", "|", line_end::crlf},
  };
  for (const ending_case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(c.input)));
    testing::scratch_dir dir;
    testing::write_file("in.f", c.input);
    input_file in;
    ASSERT_EQ(in.open_existing("in.f"), open_result::opened);
    line_reader reader(256, GetParam());
    reader.reset(&in);
    source_line line{};
    ASSERT_EQ(reader.next_moving_on(line), read_result::line);
    ASSERT_EQ(line.text, "a");
    std::string taken;
    std::int64_t passed = 0;
    EXPECT_FALSE(reader.next_unless_taken(line, passed, [&](std::string_view text, line_found) {
      taken += std::string(text) + "|";
      return true;
    }));
    EXPECT_EQ(taken, c.taken);
    ASSERT_EQ(reader.next_moving_on(line), read_result::line);
    EXPECT_EQ(line.text, "z");
    EXPECT_EQ(line.end, c.last);
    EXPECT_EQ(reader.next_moving_on(line), read_result::end_of_input);
  }
}

// An input of many blocks, for stopping in the middle.
std::string many_blocks() { return random_lines(6, 1 << 18, 120, true); }

// The bytes of the next `count` pieces.
std::string next_bytes(line_reader& reader, std::size_t count) {
  std::string out;
  source_line line{};
  for (std::size_t i = 0; i < count && reader.next_moving_on(line) == read_result::line; ++i)
    out += line.bytes;
  return out;
}

// The first `count` lines of `text`.
std::string first_lines(const std::string& text, std::size_t count) {
  std::size_t end = 0;
  for (std::size_t i = 0; i < count; ++i) end = text.find('\n', end) + 1;
  return text.substr(0, end);
}

TEST_P(LineReader, ResetOrDestroyedMidFile) {
  testing::scratch_dir dir;
  const std::string a = many_blocks();
  const std::string b = random_lines(7, 1 << 16, 120, true);
  testing::write_file("a.f", a);
  testing::write_file("b.f", b);
  // Stopped after one line, in the first blocks and far in: the worker may
  // be reading, done or waiting.
  for (const std::size_t stop_after : {1U, 10U, 100U, 1000U}) {
    SCOPED_TRACE(stop_after);
    input_file in_a;
    input_file in_b;
    input_file in_a_again;
    ASSERT_EQ(in_a.open_existing("a.f"), open_result::opened);
    ASSERT_EQ(in_b.open_existing("b.f"), open_result::opened);
    ASSERT_EQ(in_a_again.open_existing("a.f"), open_result::opened);
    {
      line_reader reader(256, GetParam());
      reader.reset(&in_a);
      EXPECT_EQ(reader.is_reading_ahead(), reads_ahead());
      EXPECT_EQ(next_bytes(reader, stop_after), first_lines(a, stop_after));
      // A reset onto another input hands out that one, from its first byte.
      reading all_of_b;
      read_through(reader, in_b, all_of_b);
      EXPECT_EQ(all_of_b.ahead, reads_ahead());
      EXPECT_EQ(all_of_b.last, read_result::end_of_input);
      EXPECT_EQ(all_of_b.bytes, b);
      reader.reset(&in_a_again);
      EXPECT_EQ(next_bytes(reader, stop_after), first_lines(a, stop_after));
    }  // destroyed in the middle of `a`
    EXPECT_TRUE(in_a.close());
    EXPECT_TRUE(in_b.close());
    EXPECT_TRUE(in_a_again.close());
  }
}

TEST_P(LineReader, InputClosedMidFile) {
  testing::scratch_dir dir;
  const std::string a = many_blocks();
  testing::write_file("a.f", a);
  for (const std::size_t stop_after : {1U, 100U, 1000U}) {
    SCOPED_TRACE(stop_after);
    input_file in;
    ASSERT_EQ(in.open_existing("a.f"), open_result::opened);
    line_reader reader(256, GetParam());
    reader.reset(&in);
    EXPECT_EQ(reader.is_reading_ahead(), reads_ahead());
    EXPECT_EQ(next_bytes(reader, stop_after), first_lines(a, stop_after));
    reader.stop_reading_ahead();
    EXPECT_TRUE(in.close());
    // What was read before the close may still come; then reading fails,
    // as it does on any closed input.
    std::string after;
    source_line line{};
    read_result r;
    while ((r = reader.next_moving_on(line)) == read_result::line) after += line.bytes;
    EXPECT_EQ(r, read_result::error);
    EXPECT_EQ(a.compare(first_lines(a, stop_after).size(), after.size(), after), 0);
    EXPECT_LT(after.size(), std::size_t{3 * 256});
  }
}

TEST_P(LineReader, StoppedBeforeTheBlockMoves) {
  testing::scratch_dir dir;
  const std::string a = many_blocks();
  testing::write_file("a.f", a);
  input_file in;
  ASSERT_EQ(in.open_existing("a.f"), open_result::opened);
  {
    line_reader reader(256, GetParam());
    int moves_allowed = 3;  // the first block, and two more
    reader.reset(&in);
    EXPECT_EQ(reader.is_reading_ahead(), reads_ahead());
    std::string got;
    source_line line{};
    read_result r;
    while ((r = reader.next(line)) == read_result::line ||
           (r == read_result::block_moves && moves_allowed-- > 0))
      if (r == read_result::line) got += line.bytes;
    EXPECT_EQ(r, read_result::block_moves);
    // Three blocks of at most 256 bytes, each ending with its last whole line.
    EXPECT_EQ(got, a.substr(0, got.size()));
    EXPECT_EQ(got.back(), '\n');
    EXPECT_GT(got.size(), std::size_t{3 * (256 - 124)});
    EXPECT_LE(got.size(), std::size_t{3 * 256});
  }
  EXPECT_TRUE(in.close());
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

TEST_P(LineReader, ReadingADirectoryIsAnError) {
  testing::scratch_dir dir;
  std::filesystem::create_directory("sub");
  input_file in;
  ASSERT_EQ(in.open_existing("sub") == open_result::opened,
            testing::directories_open_for_reading());
  if (!testing::directories_open_for_reading()) return;
  line_reader reader(line_reader::default_block, GetParam());
  reader.reset(&in);
  EXPECT_FALSE(reader.is_reading_ahead());  // not a regular file
  source_line line{};
  EXPECT_EQ(reader.next_moving_on(line), read_result::error);
}

}  // namespace
}  // namespace kerfit
