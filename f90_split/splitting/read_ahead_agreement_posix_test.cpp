// The read-ahead's classifying against the split's own: for every line of a
// large mixed input (random lines, the golden cases' inputs, the real-code
// fixtures), in both forms and at several read blocks, what the worker hands
// over of a line is what the main thread's classifier makes of the line's
// statement field. Only POSIX reads ahead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "f90_split/f90_split.h"
#include "f90_split/recognition/classify_fixed.h"
#include "f90_split/recognition/classify_free.h"
#include "f90_split/recognition/random_lines.h"
#include "f90_split/splitting/line_reader.h"
#include "f90_split/splitting/test_files.h"

namespace kerfit {
namespace {

// A unit statement or END whose name, or card number, runs on past column
// 72 or 132: what the line gives depends on where its statement field ends.
std::string line_past_the_field(testing::line_source& source) {
  static constexpr std::string_view heads[] = {
      "      SUBROUTINE ", "subroutine ", "      END",   "end ",      "program ",
      "      BLOCK DATA ", "module ",     "end module ", "function ",
  };
  std::string line(heads[source.below(std::size(heads))]);
  line += std::string(source.below(3) == 0 ? source.below(130) : 0, ' ');
  const std::size_t len = source.below(150);
  for (std::size_t i = 0; i < len; ++i)
    line += source.below(8) == 0 ? ' ' : static_cast<char>('a' + source.below(26));
  return line;
}

// Lines from every maker of the random line source, short and longer than
// either statement field, some ending in CRLF. An LF among a line's random
// bytes simply cuts it in two.
std::string random_input() {
  testing::line_source source;
  std::string out;
  for (int i = 0; i < 8000; ++i) {
    switch (source.below(6)) {
      case 5: out += line_past_the_field(source); break;
      case 0: out += source.random_bytes(150); break;
      case 1: out += source.fortranish(80); break;
      case 2: out += source.fortranish(200); break;
      case 3: out += source.scanner_mix(source.below(160)); break;
      default: out += source.delimiters(140); break;
    }
    out += source.below(4) == 0 ? "\r\n" : "\n";
  }
  return out;
}

// Every golden case's input files and standard input, and the real-code
// fixtures' sources, one after the other.
std::string source_tree_inputs() {
  namespace fs = std::filesystem;
  const fs::path tests = fs::path(KERFIT_SOURCE_DIR) / "tests";
  std::vector<fs::path> files;
  for (const fs::directory_entry& c : fs::directory_iterator(tests / "golden" / "cases")) {
    if (fs::is_regular_file(c.path() / "stdin")) files.push_back(c.path() / "stdin");
    if (!fs::is_directory(c.path() / "in")) continue;
    for (const fs::directory_entry& f : fs::recursive_directory_iterator(c.path() / "in"))
      if (f.is_regular_file()) files.push_back(f.path());
  }
  for (const fs::directory_entry& f :
       fs::recursive_directory_iterator(tests / "realcode" / "fixtures")) {
    const std::string ext = f.path().extension().string();
    if (f.is_regular_file() && ext != ".units" && ext != ".cppflags" && ext != ".fyppflags")
      files.push_back(f.path());
  }
  std::sort(files.begin(), files.end());
  std::string out;
  for (const fs::path& f : files) {
    out += testing::read_file(f);
    if (!out.empty() && out.back() != '\n') out += '\n';
  }
  return out;
}

// One way the run reads its lines: a classifier and its statement field.
struct line_form {
  const char* what;
  line_type (*classify)(std::string_view field, unit_name_field_t& unit_name);
  std::size_t field_end;
};

// What the main thread makes of a line: its classifier on the line's
// statement field.
struct expected_line {
  std::size_t begins;  // offset of its first byte in the input
  std::size_t lf;      // and of its LF
  line_type type;
  unit_name_field_t unit_name;
};

std::vector<expected_line> classify_on_main_thread(const std::string& input,
                                                   const line_form& form) {
  std::vector<expected_line> lines;
  for (std::size_t begins = 0; begins < input.size();) {
    const std::size_t lf = input.find('\n', begins);
    if (lf == std::string::npos) break;  // the inputs end with an LF
    std::string_view text(input.data() + begins, lf - begins);
    if (text.ends_with('\r')) text.remove_suffix(1);
    expected_line line{begins, lf, line_type::other_line, {}};
    line.type =
        form.classify(text.substr(0, std::min(text.size(), form.field_end)), line.unit_name);
    lines.push_back(line);
    begins = lf + 1;
  }
  return lines;
}

// Tells the differences between what the worker handed over of a line and
// what the main thread makes of it.
void expect_same_classification(const line_found& found, const expected_line& expected,
                                std::string_view text) {
  unit_name_field_t got;
  const line_type type = found.classification(got);
  const std::string trace = ::testing::PrintToString(std::string(text));
  EXPECT_EQ(type, expected.type) << trace;
  EXPECT_EQ(got.view(), expected.unit_name.view()) << trace;
  EXPECT_EQ(got.kind, expected.unit_name.kind) << trace;
  EXPECT_EQ(got.flags.program_seen, expected.unit_name.flags.program_seen) << trace;
  EXPECT_EQ(got.flags.block_data_seen, expected.unit_name.flags.block_data_seen) << trace;
  EXPECT_EQ(got.holds_statement, expected.unit_name.holds_statement) << trace;
  // The classifier sets the one-line mark only on unit statements, and the
  // split reads it only there.
  if (type == line_type::prog_unit_start) {
    EXPECT_EQ(got.ends_on_line, expected.unit_name.ends_on_line) << trace;
  }
}

// What one read-through saw of the worker's work.
struct agreement_counts {
  std::int64_t found = 0;           // lines handed over classified
  std::int64_t unseen = 0;          // lines passed without an offer
  std::int64_t statement_runs = 0;  // runs of unseen lines told to hold a statement
  std::int64_t plain_runs = 0;      // and told not to
};

// Reads `input` as the split does before a unit: the lane takes the lines
// that come unclassified or are found to be `other_line` and hands out each
// line found to be of a type that matters; `next` where the lane stops.
// Every line handed over classified must be classified as the main thread
// would; every line passed unseen must be `other_line` to the main thread;
// what the lane tells of the lines it passed unseen (whether one holds a
// statement) must agree with the main thread's `holds_statement` of them.
agreement_counts read_and_compare(const std::string& input, const line_form& form,
                                  std::size_t block) {
  const std::vector<expected_line> lines = classify_on_main_thread(input, form);
  // The expected line whose first byte is at `at`, and whose LF is at `lf`.
  const auto line_at = [&lines](std::size_t at) {
    return std::ranges::lower_bound(lines, at, {}, &expected_line::begins);
  };
  const auto line_ending_at = [&lines](std::size_t lf) {
    return std::ranges::lower_bound(lines, lf, {}, &expected_line::lf);
  };
  testing::scratch_dir dir;
  testing::write_file("in.f", input);
  input_file in;
  EXPECT_EQ(in.open_existing("in.f"), open_result::opened);
  line_reader reader(block);
  reader.reset(&in, line_classification{form.classify, form.field_end});
  EXPECT_TRUE(reader.is_reading_ahead());
  agreement_counts counts;
  std::size_t offset = 0;  // of `reader.unread()` in the input
  source_line line{};
  for (;;) {
    const char* const lane_begins = reader.unread();
    std::vector<std::size_t> offered;  // the offsets of the lines offered
    std::int64_t passed = 0;
    unseen_lines unseen;
    const bool ended = reader.next_unless_taken(
        line, passed,
        [&](std::string_view text, line_found found) {
          const std::size_t at = offset + static_cast<std::size_t>(text.data() - lane_begins);
          offered.push_back(at);
          const auto expected = line_at(at);
          if (expected == lines.end() || expected->begins != at) {
            ADD_FAILURE() << "a line offered where none begins, at " << at;
            return true;
          }
          if (!found.known()) return true;
          ++counts.found;
          expect_same_classification(found, *expected, text);
          return false;
        },
        &unseen);
    const char* const lane_ends = ended ? line.bytes.data() : reader.unread();
    const std::size_t lane_end = offset + static_cast<std::size_t>(lane_ends - lane_begins);
    // The lines passed unseen: every line of the lane not offered.
    bool unseen_statement = false;
    for (auto it = line_at(offset); it != lines.end() && it->lf < lane_end; ++it) {
      if (std::ranges::find(offered, it->begins) != offered.end()) continue;
      ++counts.unseen;
      EXPECT_EQ(it->type, line_type::other_line)
          << "passed unseen: " << input.substr(it->begins, it->lf - it->begins);
      if (!unseen.bytes.empty() &&
          it->begins >= offset + static_cast<std::size_t>(unseen.bytes.data() - lane_begins))
        unseen_statement = unseen_statement || it->unit_name.holds_statement;
    }
    // What the lane told of the lines it passed: a statement among those it
    // did not offer makes it true, and only a statement among all of them
    // may (the stretch's first line, offered, need not count).
    if (!unseen.bytes.empty()) {
      const std::size_t from = offset + static_cast<std::size_t>(unseen.bytes.data() - lane_begins);
      bool any_statement = false;
      for (auto it = line_ending_at(from); it != lines.end() && it->lf < from + unseen.bytes.size();
           ++it)
        any_statement = any_statement || it->unit_name.holds_statement;
      if (unseen_statement) {
        EXPECT_TRUE(unseen.statement) << "at " << from;
      }
      if (!any_statement) {
        EXPECT_FALSE(unseen.statement) << "at " << from;
      }
      ++(unseen.statement ? counts.statement_runs : counts.plain_runs);
    }
    offset = lane_end;
    if (!ended) {
      const read_result result = reader.next_moving_on(line);
      if (result == read_result::end_of_input) break;
      EXPECT_EQ(result, read_result::line);
      if (result != read_result::line) break;
      // A line `next` hands out comes with what was found of it, if anything.
      const line_found found = reader.found_for(line);
      if (found.known()) {
        const auto expected = line_at(offset);
        EXPECT_TRUE(expected != lines.end() && expected->begins == offset);
        if (expected != lines.end()) {
          ++counts.found;
          expect_same_classification(found, *expected, line.text);
        }
      }
    }
    offset += line.bytes.size();
  }
  EXPECT_EQ(offset, input.size());
  return counts;
}

TEST(ReadAheadAgreement, TheWorkerClassifiesEveryLineAsTheMainThreadWould) {
  ASSERT_TRUE(testing::regular_files_read_ahead());
  const std::string input = random_input() + source_tree_inputs();
  const line_form forms[] = {
      {"free form", classify_line_free, free_field_end},
      {"fixed form", classify_line_fixed, fixed_field_end},
      {"fixed form, extended", classify_line_fixed, extended_field_end},
  };
  for (const line_form& form : forms) {
    for (const std::size_t block : {std::size_t{256}, std::size_t{1000}, std::size_t{4096}}) {
      SCOPED_TRACE(::testing::Message() << form.what << ", read block " << block);
      const agreement_counts counts = read_and_compare(input, form, block);
      // The worker did the classifying: of the 11,000 lines, hundreds came
      // classified and thousands passed unseen, runs with a statement and
      // runs without. (At a small block more lines cross the stretches'
      // seams, and are classified by the split alone.)
      EXPECT_GT(counts.found, 200);
      EXPECT_GT(counts.unseen, 2000);
      EXPECT_GT(counts.statement_runs, 50);
      EXPECT_GT(counts.plain_runs, 50);
    }
  }
}

}  // namespace
}  // namespace kerfit
