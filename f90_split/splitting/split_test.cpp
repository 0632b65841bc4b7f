// Splits inputs in-process in a scratch directory and checks the files made,
// their bytes, and every notice and message.
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <iterator>
#include <cstring>
#include <string>
#include <vector>

#include "f90_split/front_end/message.h"
#include "f90_split/splitting/file_layer.h"
#include "f90_split/splitting/line_input.h"
#include "f90_split/splitting/split_driver.h"
#include "f90_split/splitting/test_files.h"

namespace kerfit {
namespace {

std::string out_lines;
std::string err_lines;

void capture(out_stream stream, std::string_view line) {
  (stream == out_stream::out ? out_lines : err_lines) += std::string(line) + "\n";
}

class Split : public ::testing::Test {
 protected:
  void SetUp() override {
    cmd_options = {};
    flags = {};
    buffer = {};
    init_run_state();
    out_lines.clear();
    err_lines.clear();
    set_line_sink(capture);
  }
  void TearDown() override {
    set_line_sink(nullptr);
    set_before_create_hook(nullptr);
  }

  static void add_e(std::string_view name) {
    const auto i = static_cast<std::size_t>(cmd_options.num_unit_names++);
    std::memcpy(cmd_options.unit_names[i].data(), name.data(), name.size());
    cmd_options.unit_name_len[i] = static_cast<std::int32_t>(name.size());
  }

  // Writes `input` to in.f in the scratch directory and splits it.
  static void split(std::string_view input) {
    testing::write_file("in.f", input);
    split_in_f();
  }

  static void split_in_f() {
    name_input("in.f");
    open_in_file(1);
    process_in_file(1);
    close_in_file(1);
  }

  // Makes `name` the one input file of the run.
  static void name_input(std::string_view name) {
    cmd_options.num_in_files = 1;
    set_padded(cmd_options.in_file_name[0], name);
    set_padded(cmd_options.in_file_name_typed[0], name);
    cmd_options.in_file_name_len[0] = static_cast<std::int32_t>(name.size());
    buffer.in_unit = file_unit;
  }

  static std::vector<std::string> files_made() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator("."))
      if (e.path().filename() != "in.f") names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  testing::scratch_dir dir_;
};

const std::string two_units =
    "C     first\n"
    "      SUBROUTINE ALPHA\n"
    "      END\n"
    "C     second\n"
    "      FUNCTION BETA(X)\n"
    "      END\n";

TEST_F(Split, OneFilePerUnitWithCommentsOnTop) {
  split(two_units);
  EXPECT_EQ(files_made(), (std::vector<std::string>{"alpha.for", "beta.for"}));
  EXPECT_EQ(testing::read_file("alpha.for"), "C     first\n      SUBROUTINE ALPHA\n      END\n");
  EXPECT_EQ(testing::read_file("beta.for"), "C     second\n      FUNCTION BETA(X)\n      END\n");
  EXPECT_EQ(out_lines, "  Opening input file: in.f\n  alpha.for\n  beta.for\n");
  EXPECT_EQ(err_lines, "");
}

TEST_F(Split, AFileThatAppearsJustBeforeCreationIsNeverOverwritten) {
  // Another process makes alpha.for after kerfit chose the name: creating it
  // new fails because it exists, so the unit takes the next free name.
  set_before_create_hook([](const char* name) {
    if (std::string_view(name) == "alpha.for") testing::write_file("alpha.for", "theirs\n");
  });
  split(two_units);
  EXPECT_EQ(testing::read_file("alpha.for"), "theirs\n");
  EXPECT_EQ(testing::read_file("zzz000.for"), "C     first\n      SUBROUTINE ALPHA\n      END\n");
  EXPECT_EQ(out_lines, "  Opening input file: in.f\n  zzz000.for (prog_unit alpha)\n  beta.for\n");
}

TEST_F(Split, ManyMegabytesOfHeldLinesReachTheUnitInOrder) {
  std::string input;
  for (int i = 0; i < 200000; ++i) input += "C     held comment line number " + std::to_string(i) + "\n";
  const std::string unit = "      PROGRAM BIG\n      END\n";
  split(input + unit);
  EXPECT_EQ(files_made(), std::vector<std::string>{"big.for"});
  EXPECT_EQ(testing::read_file("big.for"), input + unit);
}

TEST_F(Split, UnselectedUnitsWriteNothing) {
  add_e("beta");
  split("      PROGRAM\n      X = 1\n      END\n" + two_units);
  EXPECT_EQ(files_made(), std::vector<std::string>{"beta.for"});
  EXPECT_EQ(testing::read_file("beta.for"), "C     second\n      FUNCTION BETA(X)\n      END\n");
  EXPECT_TRUE(cmd_options.unit_name_found[0]);
}

TEST_F(Split, WriteLineDropsLinesOfAnUnselectedUnit) {
  split("      SUBROUTINE KEEP\n      END\n");
  flags.unit_selected = false;
  const source_line line{"      X = 1", line_end::lf, true};
  write_line(line);  // no file is open and nothing is reported
  buffer_line(line);
  flush_buffer();
  EXPECT_EQ(buffer.held_count, 0);
  EXPECT_EQ(err_lines, "");
  EXPECT_EQ(files_made(), std::vector<std::string>{"keep.for"});
  EXPECT_EQ(testing::read_file("keep.for"), "      SUBROUTINE KEEP\n      END\n");
}

TEST_F(Split, LineAndHeldCountsGoPastTwoToTheThirtyFirst) {
  testing::write_file("in.f", "C     one\nC     two\n");
  name_input("in.f");
  open_in_file(1);
  constexpr std::int64_t past_int32 = std::int64_t{1} << 31;
  buffer.line_number = past_int32 - 1;
  buffer.held_count = past_int32 - 1;
  source_line line{};
  ASSERT_TRUE(read_one_line(line, 1));
  buffer_line(line);
  EXPECT_EQ(buffer.line_number, past_int32);
  EXPECT_EQ(buffer.held_count, past_int32);
  ASSERT_TRUE(read_one_line(line, 1));
  EXPECT_EQ(buffer.line_number, past_int32 + 1);
  drop_held_lines();
  close_in_file(1);
}

// With no -e name and no name taken, the files in the order they were made
// hold the input exactly.
std::string concatenated_outputs() {
  std::string all;
  std::size_t at = 0;
  for (std::size_t nl; (nl = out_lines.find('\n', at)) != std::string::npos; at = nl + 1) {
    const std::string line = out_lines.substr(at, nl - at);
    if (line.rfind("  Opening input file: ", 0) == 0) continue;
    all += testing::read_file(line.substr(2, line.find(' ', 2) - 2));
  }
  return all;
}

TEST_F(Split, OutputsInCreationOrderReproduceAFixedFormInput) {
  const std::string input =
      "C     header\n"
      "      X = 1\n"
      "      END\n"
      "\tSUBROUTINE TABS(A)\n"
      "\t1, B)\n"
      "  100 END\n"
      "*     between\n"
      "      INTERFACE\n"
      "      SUBROUTINE INSIDE\n"
      "      END\n"
      "      END INTERFACE\n"
      "      CALL INSIDE\n"
      "      END\n"
      "      BLOCK DATA\n"
      "      END\n"
      "      DOUBLE PRECISION FUNCTION DOT(N, X, Y)\n"
      "      DOT = 0\n"
      "      END FUNCTION DOT                                                   SEQ00010\n"
      "      MODULE M\n"
      "      CONTAINS\n"
      "      SUBROUTINE S\n"
      "      END SUBROUTINE\n"
      "      END MODULE\n"
      "C     trailing\n";
  split(input);
  EXPECT_EQ(err_lines, "");
  EXPECT_EQ(files_made().size(), 6U);
  EXPECT_EQ(concatenated_outputs(), input);
}

TEST_F(Split, OutputsInCreationOrderReproduceAFreeFormInput) {
  cmd_options.free_form = true;
  const std::string input =
      "#include \"defs.h\"\r\n"
      "module m\r\n"
      "  interface g\r\n"
      "    module procedure a\r\n"
      "  end interface\r\n"
      "contains\r\n"
      "  elemental real function a(x)\r\n"
      "    real, intent(in) :: x\r\n"
      "    a = x\r\n"
      "  end function\r\n"
      "endmodule m\n"
      "\n"
      "program main\n"
      "  block\n"
      "  endblock\n"
      "  print *, 'end'\n"
      "end program main\n"
      "x = 1\n"
      "end\n";
  split(input);
  EXPECT_EQ(err_lines, "");
  EXPECT_EQ(files_made(), (std::vector<std::string>{"m.f90", "main.f90", "main000.f90"}));
  EXPECT_EQ(concatenated_outputs(), input);
}

// The same property over inputs glued from statement fragments, where units
// open and close in odd places, names repeat and interface blocks nest:
// whatever kerfit makes of them, every line lands in exactly one file.
TEST_F(Split, NoLineIsLostOrDoubledOnGluedInputs) {
  constexpr std::string_view pieces[] = {
      "      SUBROUTINE A", "      END", "end", "module m", "end module m", "interface",
      "end interface", "C comment", "\t", "program", "block data", "function f(x)",
      "real*8 function g", "endinterface", "submodule (m) s", "abstract interface",
      "module procedure x", "! note", "#if X", "\r", "(", ")", "*", "&", "a/b", " ", "1",
      "      ", "END SUBROUTINE", "pure function h()", "contains", "endblock", "x = 1"};
  std::uint32_t seed = 2026;
  const auto next = [&seed] {
    seed = seed * 1664525U + 1013904223U;
    return seed >> 8;
  };
  for (int n = 0; n < 150; ++n) {
    std::string input;
    for (std::uint32_t lines = next() % 40; lines > 0; --lines) {
      for (std::uint32_t k = next() % 4; k > 0; --k) input += pieces[next() % std::size(pieces)];
      input += "x\n";  // never a blank line, so the input is never blank only
    }
    for (const bool free_form : {false, true}) {
      SCOPED_TRACE(input);
      testing::scratch_dir run_dir;
      SetUp();
      cmd_options.free_form = free_form;
      split(input);
      EXPECT_EQ(concatenated_outputs(), input);
    }
  }
}

using SplitDeathTest = Split;

// Files may not grow past `bytes` in this process: a write beyond fails.
void limit_file_size(rlim_t bytes) {
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  limit.rlim_cur = limit.rlim_max = bytes;
  setrlimit(RLIMIT_FSIZE, &limit);
}

TEST_F(SplitDeathTest, MissingInputGivesTheNoticeThenTheError) {
  set_line_sink(nullptr);
  cmd_options.num_in_files = 1;
  std::memcpy(cmd_options.in_file_name[0].data(), "none.f", 6);
  std::memcpy(cmd_options.in_file_name_typed[0].data(), "none.f", 6);
  cmd_options.in_file_name_len[0] = 6;
  buffer.in_unit = file_unit;
  EXPECT_EXIT(open_in_file(1), ::testing::ExitedWithCode(1),
              "^  \\*\\*\\* Unable to open input file: none.f\n$");
}

TEST_F(SplitDeathTest, ADirectoryAsInputIsAReadErrorOnLineOne) {
  set_line_sink(nullptr);
  std::filesystem::create_directory("src.f");
  name_input("src.f");
  EXPECT_EXIT(
      {
        open_in_file(1);
        process_in_file(1);
      },
      ::testing::ExitedWithCode(1),
      "^  \\*\\*\\* Error reading line            1  from file src.f\n$");
}

TEST_F(SplitDeathTest, ALineNumberPastTwoToTheThirtyFirstIsQuotedWhole) {
  set_line_sink(nullptr);
  std::filesystem::create_directory("src.f");
  name_input("src.f");
  source_line line{};
  EXPECT_EXIT(
      {
        open_in_file(1);
        buffer.line_number = (std::int64_t{1} << 31) - 1;
        (void)read_one_line(line, 1);
      },
      ::testing::ExitedWithCode(1),
      "^  \\*\\*\\* Error reading line   2147483648  from file src.f\n$");
}

TEST_F(SplitDeathTest, AWriteFailureStopsTheRunKeepingWhatWasWritten) {
  set_line_sink(nullptr);
  std::string body;
  for (int i = 0; i < 40000; ++i) body += "      X = X + 1\n";  // about 640 kB
  testing::write_file("in.f", "      SUBROUTINE BIG\n" + body + "      END\n");
  EXPECT_EXIT(
      {
        limit_file_size(100 * 1024);
        split_in_f();
      },
      ::testing::ExitedWithCode(1), "  \\*\\*\\* Error writing line +[0-9]+  to file big.for\n$");
  EXPECT_GT(std::filesystem::file_size("big.for"), 0U);
  EXPECT_LE(std::filesystem::file_size("big.for"), 100U * 1024U);
}

// Output goes out in large blocks, so a write can fail well after the line it
// holds was given to the file, or only when the file is closed. The message
// quotes the last line given to the failing file, whatever line is being read.
TEST_F(SplitDeathTest, AFailedWriteQuotesTheLastLineGivenToThatFile) {
  set_line_sink(nullptr);
  std::string unit_a = "      SUBROUTINE A\n";
  for (int i = 0; i < 1000; ++i) unit_a += "      X = X + 1\n";
  unit_a += "      END\n";  // line 1002, about 16 kB in all
  struct row {
    std::string_view after_a;
    std::string_view message;
  };
  const row rows[] = {
      // a.for is closed, and its bytes written out, when b starts.
      {"C     b follows\n      SUBROUTINE B\n      END\n",
       "^  \\*\\*\\* Error writing line         1002  to file a.for\n$"},
      // A trailing comment, line 1 after a's END, is the last line a.for gets.
      {"C     trailing\n", "^  \\*\\*\\* Error writing line            1  to file a.for\n$"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.after_a);
    std::filesystem::remove("a.for");
    testing::write_file("in.f", unit_a + std::string(r.after_a));
    EXPECT_EXIT(
        {
          limit_file_size(8192);
          split_in_f();
        },
        ::testing::ExitedWithCode(1), r.message.data());
    EXPECT_EQ(std::filesystem::file_size("a.for"), 8192U);  // what reached the disk stays
  }
}

}  // namespace
}  // namespace kerfit
