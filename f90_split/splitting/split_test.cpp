// Splits inputs in-process in a scratch directory and checks the files made,
// their bytes, and every notice and message.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "f90_split/front_end/captured_output.h"
#include "f90_split/splitting/file_layer.h"
#include "f90_split/splitting/held_store.h"
#include "f90_split/splitting/line_input.h"
#include "f90_split/splitting/out_file.h"
#include "f90_split/splitting/split_driver.h"
#include "f90_split/splitting/split_failure.h"
#include "f90_split/splitting/split_run.h"
#include "f90_split/splitting/split_test_input.h"
#include "f90_split/splitting/test_files.h"

namespace kerfit {
namespace {

class Split : public ::testing::Test {
 protected:
  // A fresh run: the run-state records as the process starts, and a new
  // split_run.
  void SetUp() override {
    testing::reset_run_state();
    run_.emplace();
    output_.clear();
  }
  void TearDown() override { set_before_create_hook(nullptr); }

  static void add_e(std::string_view name) {
    const auto i = static_cast<std::size_t>(cmd_options.num_unit_names++);
    std::memcpy(cmd_options.unit_names[i].data(), name.data(), name.size());
    cmd_options.unit_name_len[i] = static_cast<std::int32_t>(name.size());
  }

  // The input's name, with an extension of the run's source form.
  static std::string in_name() { return cmd_options.free_form ? "in.f90" : "in.f"; }

  // Writes `input` to in_name() in the scratch directory and splits it.
  void split(std::string_view input) {
    testing::write_file(in_name(), input);
    testing::name_the_only_input(in_name());
    EXPECT_TRUE(split_as_a_run());
  }

  // Splits the named input as run_kerfit splits each input: false at an input
  // or output failure, whose message is then printed and the output file
  // closed with what it holds, as the run ends.
  bool split_as_a_run() {
    if (const split_failure failure = open_in_file(*run_, 1); failed(failure))
      return end_run_at(failure);
    if (!process_in_file(*run_, 1)) return end_run_at(split_failure::none);  // printed already
    if (const split_failure failure = close_in_file(*run_); failed(failure))
      return end_run_at(failure);
    return true;
  }

  bool end_run_at(split_failure failure) {
    report_failure(*run_, failure, 1);
    abandon_output(*run_);
    return false;
  }

  testing::scratch_dir dir_;
  testing::captured_output output_;
  std::optional<split_run> run_;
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
  EXPECT_EQ(testing::files_made(), (std::vector<std::string>{"alpha.for", "beta.for"}));
  EXPECT_EQ(testing::read_file("alpha.for"), "C     first\n      SUBROUTINE ALPHA\n      END\n");
  EXPECT_EQ(testing::read_file("beta.for"), "C     second\n      FUNCTION BETA(X)\n      END\n");
  EXPECT_EQ(output_.out(), "  Opening input file: in.f\n  alpha.for\n  beta.for\n");
  EXPECT_EQ(output_.err(), "");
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
  EXPECT_EQ(output_.out(),
            "  Opening input file: in.f\n  zzz000.for (prog_unit alpha)\n  beta.for\n");
}

TEST_F(Split, ManyMegabytesOfHeldLinesReachTheUnitInOrder) {
  std::string input;
  for (int i = 0; i < 200000; ++i)
    input += "C     held comment line number " + std::to_string(i) + "\n";
  const std::string unit = "      PROGRAM BIG\n      END\n";
  split(input + unit);
  EXPECT_EQ(testing::files_made(), std::vector<std::string>{"big.for"});
  EXPECT_EQ(testing::read_file("big.for"), input + unit);
}

TEST_F(Split, UnselectedUnitsWriteNothing) {
  add_e("beta");
  split("      PROGRAM\n      X = 1\n      END\n" + two_units);
  EXPECT_EQ(testing::files_made(), std::vector<std::string>{"beta.for"});
  EXPECT_EQ(testing::read_file("beta.for"), "C     second\n      FUNCTION BETA(X)\n      END\n");
  EXPECT_TRUE(cmd_options.unit_name_found[0]);
}

TEST_F(Split, WriteLineDropsLinesOfAnUnselectedUnit) {
  split("      SUBROUTINE KEEP\n      END\n");
  run_->output.unit_selected = false;
  constexpr std::string_view bytes = "      X = 1\n";
  const source_line line{bytes.substr(0, 11), line_end::lf, true, bytes};
  // No file is open, and nothing is reported.
  EXPECT_EQ(write_line(*run_, line), split_failure::none);
  EXPECT_EQ(buffer_line(*run_, line), split_failure::none);
  EXPECT_EQ(flush_buffer(*run_), split_failure::none);
  EXPECT_EQ(run_->input.held_count, 0);
  EXPECT_EQ(output_.err(), "");
  EXPECT_EQ(testing::files_made(), std::vector<std::string>{"keep.for"});
  EXPECT_EQ(testing::read_file("keep.for"), "      SUBROUTINE KEEP\n      END\n");
}

TEST_F(Split, LineAndHeldCountsGoPastTwoToTheThirtyFirst) {
  testing::write_file("in.f", "C     one\nC     two\n");
  testing::name_the_only_input("in.f");
  ASSERT_EQ(open_in_file(*run_, 1), split_failure::none);
  constexpr std::int64_t past_int32 = std::int64_t{1} << 31;
  run_->input.line_number = past_int32 - 1;
  run_->input.held_count = past_int32 - 1;
  source_line line{};
  split_failure failure = split_failure::none;
  ASSERT_TRUE(read_one_line(*run_, line, failure));
  EXPECT_EQ(buffer_line(*run_, line), split_failure::none);
  EXPECT_EQ(run_->input.line_number, past_int32);
  EXPECT_EQ(run_->input.held_count, past_int32);
  ASSERT_TRUE(read_one_line(*run_, line, failure));
  EXPECT_EQ(run_->input.line_number, past_int32 + 1);
  EXPECT_EQ(drop_held_lines(*run_), split_failure::none);
  EXPECT_EQ(close_in_file(*run_), split_failure::none);
}

// With no -e name and no name taken, the files in the order they were made
// (the order of their `notices`) hold the input exactly.
std::string concatenated_outputs(const std::string& notices) {
  std::string all;
  std::size_t at = 0;
  for (std::size_t nl; (nl = notices.find('\n', at)) != std::string::npos; at = nl + 1) {
    const std::string line = notices.substr(at, nl - at);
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
  EXPECT_EQ(output_.err(), "");
  EXPECT_EQ(testing::files_made().size(), 6U);
  EXPECT_EQ(concatenated_outputs(output_.out()), input);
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
  EXPECT_EQ(output_.err(), "");
  EXPECT_EQ(testing::files_made(), (std::vector<std::string>{"m.f90", "main.f90", "main000.f90"}));
  EXPECT_EQ(concatenated_outputs(output_.out()), input);
}

// The same property over inputs glued from statement fragments, where units
// open and close in odd places, names repeat and interface blocks nest:
// whatever kerfit makes of them, every line lands in exactly one file.
TEST_F(Split, NoLineIsLostOrDoubledOnGluedInputs) {
  // clang-format off
  constexpr std::string_view pieces[] = {
      "      SUBROUTINE A", "      END", "end", "module m", "end module m", "interface",
      "end interface", "C comment", "\t", "program", "block data", "function f(x)",
      "real*8 function g", "endinterface", "submodule (m) s", "abstract interface",
      "module procedure x", "! note", "#if X", "\r", "(", ")", "*", "&", "a/b", " ", "1",
      "      ", "END SUBROUTINE", "pure function h()", "contains", "endblock", "x = 1"};
  // clang-format on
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
      EXPECT_EQ(concatenated_outputs(output_.out()), input);
    }
  }
}

// Where the cuts fall in preprocessed code and around unit statements the
// classifier cannot see. Each case names the files in the order they are made,
// how many input lines each holds (together they hold the input exactly), and
// the units announced as joining each.
struct piece {
  std::string_view file;  // empty: no further piece
  int lines;
  std::string_view label{};      // what the notice names the unit by, when not its file
  std::string_view joined = {};  // the "+" lines after the file's notice, one label per line
};

enum class source_form : std::uint8_t { fixed, free };

struct cut_case {
  std::string_view what;
  source_form form;
  std::string_view input;
  std::array<piece, 3> pieces;
};

constexpr source_form in_fixed = source_form::fixed;
constexpr source_form in_free = source_form::free;

// clang-format off
constexpr cut_case cut_cases[] = {
    // An END that names another kind than the open unit's ends a unit whose
    // statement was not seen.
    {"name on a continuation line", in_free,
     "module m\ncontains\nsubroutine &\n  calc(x)\nreal :: x\nend subroutine calc\nend module m\n",
     {{{"m.f90", 7}}}},
    {"name on a continuation line", in_fixed,
     "      MODULE M\n      CONTAINS\n      SUBROUTINE\n     &  CALC(X)\n      REAL X\n"
     "      END SUBROUTINE CALC\n      END MODULE M\n      SUBROUTINE NEXT\n      END\n",
     {{{"m.for", 7}, {"next.for", 2}}}},
    {"macro before the unit keyword", in_free,
     "#define _dev\nmodule g\ncontains\n_dev subroutine k(x)\nend subroutine k\nend module g\n",
     {{{"g.f90", 6}}}},
    {"macro before the unit keyword", in_fixed,
     "#define DEV\n      MODULE G\n      CONTAINS\n      DEV SUBROUTINE K(X)\n"
     "      ENDSUBROUTINE K\n      END MODULE G\n",
     {{{"g.for", 6}}}},
    {"unseen interface body", in_free,
     "module m\ninterface\n_dev function &\n f(x)\nend function f\nend interface\nend module\n"
     "program p\nend program\n",
     {{{"m.f90", 7}, {"p.f90", 2}}}},

    // Before the innermost unit's CONTAINS, and outside an interface block, a
    // unit statement is another spelling of the unit's own.
    {"two spellings of one FUNCTION statement", in_fixed,
     "#if defined(DBL)\n      FUNCTION DF(X)\n#endif\n#if !defined(DBL)\n      FUNCTION RF(X)\n"
     "#endif\n      DF = X\n      END\n      SUBROUTINE NEXT\n      END\n",
     {{{"df.for", 8}, {"next.for", 2}}}},
    {"two spellings of one FUNCTION statement", in_free,
     "#if defined(DBL)\nfunction df(x)\n#endif\n#if !defined(DBL)\nfunction rf(x)\n#endif\n"
     "df = x\nend function\nsubroutine next\nend subroutine next\n",
     {{{"df.f90", 8}, {"next.f90", 2}}}},
    {"two spellings of a contained unit: the module's CONTAINS is not its own", in_free,
     "module m\ncontains\n#ifdef X\nsubroutine s(a)\n#else\nsubroutine s(a, b)\n#endif\n"
     "end subroutine s\nend module m\nprogram p\nend\n",
     {{{"m.f90", 9}, {"p.f90", 2}}}},
    {"two spellings of a contained unit: the module's CONTAINS is not its own", in_fixed,
     "      MODULE M\n      CONTAINS\n#ifdef X\n      SUBROUTINE S(A)\n#else\n"
     "      SUBROUTINE S(A, B)\n#endif\n      END SUBROUTINE S\n      END MODULE M\n"
     "      PROGRAM P\n      END\n",
     {{{"m.for", 9}, {"p.for", 2}}}},
    {"interface body in a unit without CONTAINS", in_fixed,
     "      SUBROUTINE A\n      INTERFACE\n      SUBROUTINE B(X)\n      END\n"
     "      END INTERFACE\n      END\n      SUBROUTINE C\n      END\n",
     {{{"a.for", 6}, {"c.for", 2}}}},
    {"interface body in a unit without CONTAINS", in_free,
     "subroutine a\ninterface\nsubroutine b(x)\nend\nend interface\nend\nsubroutine c\nend\n",
     {{{"a.f90", 6}, {"c.f90", 2}}}},
    {"a stray END INTERFACE does not cancel the next INTERFACE", in_fixed,
     "      SUBROUTINE A\n      END INTERFACE\n      INTERFACE\n      SUBROUTINE B\n      END\n"
     "      END INTERFACE\n      END\n",
     {{{"a.for", 7}}}},
    {"a stray END INTERFACE before any unit is an ordinary line", in_free,
     "end interface\nsubroutine a\nend\nsubroutine b\nend\n", {{{"a.f90", 3}, {"b.f90", 2}}}},
    {"a stray END INTERFACE before any unit is an ordinary line", in_fixed,
     "      END INTERFACE\n      SUBROUTINE A\n      END\n      SUBROUTINE B\n      END\n",
     {{{"a.for", 3}, {"b.for", 2}}}},

    // Only SUBROUTINE and FUNCTION statements can be contained: a MODULE,
    // SUBMODULE, PROGRAM or BLOCK DATA statement inside a unit is another
    // spelling of a unit statement, after CONTAINS too.
    {"a second MODULE statement after CONTAINS", in_free,
     "#if defined(A)\nmodule m\ncontains\nsubroutine s\nend subroutine s\n#else\nmodule m\n"
     "#endif\nend module m\nsubroutine t\nend subroutine t\n",
     {{{"m.f90", 9}, {"t.f90", 2}}}},
    {"a second MODULE statement after CONTAINS", in_fixed,
     "#if defined(A)\n      MODULE M\n      CONTAINS\n      SUBROUTINE S\n      END SUBROUTINE S\n"
     "#else\n      MODULE M\n#endif\n      END MODULE M\n      SUBROUTINE T\n      END\n",
     {{{"m.for", 9}, {"t.for", 2}}}},
    {"a second PROGRAM statement after CONTAINS", in_fixed,
     "#ifdef A\n      PROGRAM P\n      CONTAINS\n      SUBROUTINE S\n      END SUBROUTINE S\n"
     "#else\n      PROGRAM P\n#endif\n      END\n      SUBROUTINE T\n      END\n",
     {{{"p.for", 9}, {"t.for", 2}}}},
    {"SUBMODULE and BLOCK DATA statements in a module", in_free,
     "module m\ncontains\nsubmodule (m) s\nblock data b\nend module m\nsubroutine t\nend\n",
     {{{"m.f90", 5}, {"t.f90", 2}}}},
    {"a MODULE statement in an interface block", in_free,
     "subroutine a\ninterface\nmodule x\nend interface\nend subroutine a\nsubroutine t\nend\n",
     {{{"a.f90", 5}, {"t.f90", 2}}}},

    // END and a unit keyword end a unit of that kind, whatever follows.
    {"END MODULE PROCEDURE, END MODULE FUNCTION", in_fixed,
     "      MODULE M\n      END MODULE PROCEDURE\n      MODULE N\n      END MODULE FUNCTION F\n"
     "      SUBROUTINE Z\n      END\n",
     {{{"m.for", 2}, {"n.for", 2}, {"z.for", 2}}}},
    {"END MODULE PROCEDURE, END MODULE FUNCTION", in_free,
     "module m\nend module procedure\nmodule n\nend module function f\nsubroutine z\nend\n",
     {{{"m.f90", 2}, {"n.f90", 2}, {"z.f90", 2}}}},

    // CONTAINS outside any unit begins a main program without PROGRAM.
    {"a main program without PROGRAM that has CONTAINS", in_free,
     "x = 1\ncontains\nsubroutine s\nend subroutine s\nend\n", {{{"main000.f90", 5}}}},
    {"a main program without PROGRAM that has CONTAINS", in_fixed,
     "C     main\n      X = 1\n      CONTAINS\n      SUBROUTINE S\n      END SUBROUTINE S\n"
     "      END\n      SUBROUTINE T\n      END\n",
     {{{"main000.for", 6}, {"t.for", 2}}}},
    {"CONTAINS alone outside any unit", in_free,
     "contains\nfunction f()\nend function\nend program\nmodule n\nend module\n",
     {{{"main000.f90", 4}, {"n.f90", 2}}}},
    {"CONTAINS in a main program's interface block is held", in_free,
     "interface\ncontains\nend interface\nx = 1\nend\n", {{{"main000.f90", 5}}}},
    {"CONTAINS after one branch's END continues that unit", in_free,
     "subroutine s(x)\n#ifdef STUB\nend\n#endif\nx = 1\ncontains\nsubroutine t\nend subroutine t\n"
     "end subroutine s\nsubroutine u\nend\n",
     {{{"s.f90", 9}, {"u.f90", 2}}}},
    {"a unit without END before the next unit statement", in_fixed,
     "      SUBROUTINE ONE\n      X = 1\n      SUBROUTINE TWO\n      END\n      SUBROUTINE THREE\n"
     "      END\n",
     {{{"one.for", 4}, {"three.for", 2}}}},

    // A file closes only where no preprocessor conditional is open.
    {"a unit under #ifdef", in_fixed,
     "#ifdef USE_FLUSH\n      subroutine flush\n      end\n#endif\n      subroutine b\n      end\n",
     {{{"flush.for", 4}, {"b.for", 2}}}},
    {"a unit under #ifdef", in_free,
     "#ifdef USE_FLUSH\nsubroutine flush\nend\n#endif\nsubroutine b\nend\n",
     {{{"flush.f90", 4}, {"b.f90", 2}}}},
    // Another spelling of the file's own unit is no news: no "+" line.
    {"alternatives of one unit under #if / #else", in_fixed,
     "#ifdef DBL\n      DOUBLE PRECISION FUNCTION F(X)\n      F = X\n      END\n#else\n"
     "      REAL FUNCTION F(X)\n      F = X\n      END\n#endif\n      SUBROUTINE G\n      END\n",
     {{{"f.for", 9}, {"g.for", 2}}}},
    {"alternatives of one unit under #if / #else", in_free,
     "#ifdef DBL\nreal(8) function f(x)\nend function\n#else\nreal function f(x)\n"
     "end function\n#endif\nsubroutine g\nend\n",
     {{{"f.f90", 7}, {"g.f90", 2}}}},
    {"a group of units under one conditional, nested ones inside", in_fixed,
     "#ifdef A\n#  ifdef B\n      SUBROUTINE X\n      END\n#  endif\n      SUBROUTINE Y\n"
     "      END\n#endif\n      SUBROUTINE Z\n      END\n",
     {{{.file = "x.for", .lines = 8, .joined = "y\n"}, {"z.for", 2}}}},
    {"a group of units under one conditional, nested ones inside", in_free,
     "#ifdef A\n  #ifdef B\nsubroutine x\nend\n  #endif\nsubroutine y\nend\n#endif\n"
     "subroutine z\nend\n",
     {{{.file = "x.f90", .lines = 8, .joined = "y\n"}, {"z.f90", 2}}}},
    {"the #endif comes before the joined unit's END", in_free,
     "#ifdef X\nsubroutine a\nend\nsubroutine b\n#endif\nend\nsubroutine c\nend\n",
     {{{.file = "a.f90", .lines = 6, .joined = "b\n"}, {"c.f90", 2}}}},
    {"a group of three units under one conditional", in_fixed,
     "C     the group\n#ifdef G\n      SUBROUTINE A\n      END\n      SUBROUTINE B\n      END\n"
     "      SUBROUTINE C\n      END\n#endif\n      SUBROUTINE D\n      END\n",
     {{{.file = "a.for", .lines = 9, .joined = "b\nc\n"}, {"d.for", 2}}}},
    {"a group of three units under one conditional", in_free,
     "! the group\n#ifdef G\nmodule a\ncontains\nsubroutine s\nend subroutine\nend module\n"
     "module b\nend module b\nfunction c()\nend function\n#endif\nsubroutine d\nend\n",
     {{{.file = "a.f90", .lines = 12, .joined = "b\nc\n"}, {"d.f90", 2}}}},
    {"a joined unit without a name shows its label", in_fixed,
     "#ifdef X\n      SUBROUTINE A\n      END\n      BLOCK DATA\n      END\n#endif\n",
     {{{.file = "a.for", .lines = 6, .joined = "anonymous BLOCK DATA\n"}}}},
    {"an interface body in a kept-open main program joins nothing", in_free,
     "#ifdef X\nx = 1\nend\ninterface\nsubroutine s\nend subroutine\nend interface\n"
     "#endif\n",
     {{{"main000.f90", 8}}}},
    {"a main program ended inside a conditional", in_fixed,
     "#ifdef X\n      X = 1\n      END\n      Y = 2\n      END\n#endif\n      SUBROUTINE C\n"
     "      END\n",
     {{{"main000.for", 6}, {"c.for", 2}}}},
    {"more #endif than #if count as none open", in_fixed,
     "      SUBROUTINE A\n      END\n#endif\n#ifdef X\n      SUBROUTINE B\n      END\n"
     "      SUBROUTINE C\n      END\n#endif\n",
     {{{"a.for", 2}, {.file = "b.for", .lines = 7, .joined = "c\n"}}}},
    {"the input ends inside a conditional", in_free,
     "#ifdef X\nsubroutine a\nend\nsubroutine b\nend\n", {{{.file = "a.f90", .lines = 5, .joined = "b\n"}}}},
    {"#else and #elif change nothing", in_fixed,
     "      SUBROUTINE A\n#if X\n#elif Y\n#else\n#endif\n      END\n      SUBROUTINE B\n"
     "      END\n",
     {{{"a.for", 6}, {"b.for", 2}}}},

    // A unit whose END stands in one branch: what follows up to an END
    // outside any unit is the rest of that unit.
    {"stub branch with its own END", in_fixed,
     "      SUBROUTINE S(X)\n#if defined(STUB)\n      X = 0\n      END\n#endif\n"
     "#if !defined(STUB)\n      X = 1\n#endif\n      END\n",
     {{{"s.for", 9}}}},
    {"stub branch with its own END", in_free,
     "subroutine s(x)\n#if defined(STUB)\nx = 0\nend subroutine\n#endif\n#if !defined(STUB)\n"
     "x = 1\n#endif\nend subroutine s\n",
     {{{"s.f90", 9}}}},
    {"stub END under #ifdef, shared END after #else ... #endif", in_fixed,
     "      SUBROUTINE S(X)\n#ifdef STUB\n      X = 0\n      END\n#else\n      X = 1\n#endif\n"
     "      END\n",
     {{{"s.for", 8}}}},
    {"stub END under #ifdef, shared END after #else ... #endif", in_free,
     "subroutine s(x)\n#ifdef STUB\nx = 0\nend\n#else\nx = 1\n#endif\nend\n", {{{"s.f90", 8}}}},
    {"an END in every branch", in_fixed,
     "      SUBROUTINE S(X)\n#ifdef STUB\n      X = 0\n      END\n#else\n      X = 1\n      END\n"
     "#endif\n      SUBROUTINE T\n      END\n",
     {{{"s.for", 8}, {"t.for", 2}}}},
    {"an END in every branch", in_free,
     "subroutine s(x)\n#ifdef STUB\nx = 0\nend\n#else\nx = 1\nend\n#endif\nsubroutine t\nend\n",
     {{{"s.f90", 8}, {"t.f90", 2}}}},
    {"a main program after the joined END outside every conditional", in_fixed,
     "      SUBROUTINE S(X)\n#ifdef STUB\n      END\n#endif\n      X = 1\n      END\n      Y = 2\n"
     "      END\n",
     {{{"s.for", 6}, {"main000.for", 2}}}},
    {"a joined END inside a later conditional keeps the rule", in_free,
     "subroutine s(x)\n#ifdef STUB\nend\n#endif\n#ifndef STUB\nx = 1\nend\n#endif\ny = 2\nend\n",
     {{{"s.f90", 10}}}},
    {"a new file ends the rule", in_fixed,
     "      SUBROUTINE S\n#ifdef STUB\n      END\n#endif\n      SUBROUTINE T\n      END\n"
     "      X = 1\n      END\n",
     {{{"s.for", 4}, {"t.for", 2}, {"main000.for", 2}}}},
    {"not after an ordinary unit", in_fixed,
     "      SUBROUTINE S\n      END\n      X = 1\n      END\n", {{{"s.for", 2}, {"main000.for", 2}}}},
    {"not when the conditional was opened before the unit statement", in_fixed,
     "#ifdef A\n      SUBROUTINE S\n      END\n#endif\n      X = 1\n      END\n",
     {{{"s.for", 4}, {"main000.for", 2}}}},
    {"not when the conditional was opened before the unit statement", in_free,
     "#ifdef A\nsubroutine s\nend\n#endif\nx = 1\nend\n", {{{"s.f90", 4}, {"main000.f90", 2}}}},

    // fypp's block directives are conditionals too; a unit named by a
    // template gets a generated name, labelled with the template.
    {"a #:for holding two templated units", in_free,
     "#:for k in ['s', 'd']\nsubroutine ${k}$axpy(n)\nend subroutine ${k}$axpy\n! scale\n"
     "subroutine ${k}$scal(n)\nx = 1\nend subroutine\n#:endfor\nsubroutine c\nend\n",
     {{{.file = "zzz000.f90", .lines = 8, .label = "${k}$axpy", .joined = "${k}$scal\n"}, {"c.f90", 2}}}},
    {"a #:for holding two templated units", in_fixed,
     "#:for K in ['S', 'D']\n      SUBROUTINE ${K}$AXPY(N)\n      END\nC     scale\n"
     "      SUBROUTINE ${K}$SCAL(N)\n      END\n      #:endfor\n      SUBROUTINE C\n      END\n",
     {{{.file = "zzz000.for", .lines = 7, .label = "${K}$AXPY", .joined = "${K}$SCAL\n"}, {"c.for", 2}}}},
    {"a #:def whose body is a unit, called before the next unit", in_free,
     "#:def gen(k)\nsubroutine ${k}$gen\nend subroutine\n#:enddef gen\n$:gen('s')\n"
     "subroutine b\nend\n",
     {{{"zzz000.f90", 4, "${k}$gen"}, {"b.f90", 3}}}},
    {"nested blocks close the file at the outermost", in_free,
     "#:if defined('X')\n  #:for k in KINDS\nfunction ${k}$f()\nend function\n  #:endfor\n"
     "subroutine c\nend\n#:endif\nsubroutine d\nend\n",
     {{{.file = "zzz000.f90", .lines = 8, .label = "${k}$f", .joined = "c\n"}, {"d.f90", 2}}}},
    {"nested blocks close the file at the outermost", in_fixed,
     "      #:if defined('X')\n  #:for K in KINDS\n      FUNCTION ${K}$F()\n      END\n"
     "     #:endfor\n      SUBROUTINE C\n      END\n#:endif\n      SUBROUTINE D\n      END\n",
     {{{.file = "zzz000.for", .lines = 8, .label = "${K}$F", .joined = "c\n"}, {"d.for", 2}}}},
    {"fypp blocks and C conditionals are one count", in_free,
     "#:if X\nsubroutine a\nend\n#ifdef Y\nsubroutine b\nend\n#endif\n#:endif\nsubroutine c\n"
     "end\n",
     {{{.file = "a.f90", .lines = 8, .joined = "b\n"}, {"c.f90", 2}}}},
    {"a directive continued on the next line", in_free,
     "#:if defined('A') &\n    & and defined('B')\nsubroutine a\nend\n#:endif\nsubroutine b\n"
     "end\n",
     {{{"a.f90", 5}, {"b.f90", 2}}}},
    {"#:else, #:elif and #:set change nothing", in_free,
     "subroutine a\n#:if X\n#:elif Y\n#:else\n#:set Z = 1\n#:endif\nend\nsubroutine b\nend\n",
     {{{"a.f90", 7}, {"b.f90", 2}}}},
    {"templated procedures of a module stay in its file", in_free,
     "module m\ncontains\n#:for k in KINDS\nsubroutine ${k}$s()\nend subroutine ${k}$s\n"
     "#:endfor\nend module m\nsubroutine n\nend\n",
     {{{"m.f90", 7}, {"n.f90", 2}}}},
    {"a #:for stamping a name that holds an expression", in_free,
     "#:for k in [1, 2]\nsubroutine mp_shift_${k}$m(x)\nend subroutine\n#:endfor\nsubroutine c\nend\n",
     {{{"zzz000.f90", 4, "mp_shift_${k}$m"}, {"c.f90", 2}}}},
    {"a #:for stamping a name that holds an expression", in_fixed,
     "#:for K in [1, 2]\n      SUBROUTINE MP_SHIFT_${K}$M(X)\n      END\n      #:endfor\n"
     "      SUBROUTINE C\n      END\n",
     {{{"zzz000.for", 4, "MP_SHIFT_${K}$M"}, {"c.for", 2}}}},

    // An include template: a procedure named by a macro gets a generated
    // name labelled with it; the ordinary procedure after it its own file.
    {"an include template's macro-named procedure", in_free,
     "#define _TYPE_ real(8)\nsubroutine _SUBNAME_(x)\n_TYPE_ :: x\nend subroutine _SUBNAME_\n"
     "subroutine ocn_count(n)\nend subroutine ocn_count\n",
     {{{"zzz000.f90", 4, "_subname_"}, {"ocn_count.f90", 2}}}},
    {"an include template's macro-named procedure", in_fixed,
     "#define _TYPE_ REAL*8\n      SUBROUTINE _SUBNAME_(X)\n      _TYPE_ X\n      END\n"
     "      SUBROUTINE OCNCNT(N)\n      END\n",
     {{{"zzz000.for", 4, "_subname_"}, {"ocncnt.for", 2}}}},

    // A full version and a stub of one unit under #if / #else make one file
    // with no "+" line; a different unit beside them is announced once.
    {"a full version and a stub, then another unit in both branches", in_free,
     "#if defined(FULL)\nsubroutine s(x)\nx = 1\nend subroutine s\nsubroutine t\nend\n#else\n"
     "subroutine s(x)\nend subroutine s\nsubroutine t\nend\n#endif\n",
     {{{.file = "s.f90", .lines = 12, .joined = "t\n"}}}},
    {"a full version and a stub, then another unit in both branches", in_fixed,
     "#if defined(FULL)\n      SUBROUTINE S(X)\n      X = 1\n      END\n      SUBROUTINE T\n"
     "      END\n#else\n      SUBROUTINE S(X)\n      END\n      SUBROUTINE T\n      END\n#endif\n",
     {{{.file = "s.for", .lines = 12, .joined = "t\n"}}}},

    // A unit whose END follows on its statement's line ends there: its file
    // takes that line (and trailing comments), and the next unit its own.
    {"a one-line unit, then another", in_free,
     "subroutine noop; end subroutine noop\nsubroutine b\nend\n",
     {{{"noop.f90", 1}, {"b.f90", 2}}}},
    {"a one-line unit, then another", in_fixed,
     "      SUBROUTINE B; END\n      SUBROUTINE C\n      END\n", {{{"b.for", 1}, {"c.for", 2}}}},
    {"a unit that goes on after its ';'", in_free,
     "subroutine a; x = 1\nend\nsubroutine c\nend\n", {{{"a.f90", 2}, {"c.f90", 2}}}},
    {"a unit that goes on after its ';'", in_fixed,
     "      SUBROUTINE A; X = 1\n      END\n      SUBROUTINE C\n      END\n",
     {{{"a.for", 2}, {"c.for", 2}}}},
    {"an END of another kind after the ';'", in_free,
     "subroutine a; end function\nend subroutine\nsubroutine c\nend\n",
     {{{"a.f90", 2}, {"c.f90", 2}}}},
    {"trailing comments after a one-line unit", in_free,
     "subroutine a\nend\nsubroutine noop; end\n! the last line\n",
     {{{"a.f90", 2}, {"noop.f90", 2}}}},
    {"a contained one-line procedure opens no level", in_free,
     "module m\ncontains\nsubroutine noop; end subroutine noop\nend module m\nsubroutine b\nend\n",
     {{{"m.f90", 4}, {"b.f90", 2}}}},
    {"a contained one-line procedure opens no level", in_fixed,
     "      MODULE M\n      CONTAINS\n      SUBROUTINE NOOP; END\n      END MODULE M\n"
     "      SUBROUTINE B\n      END\n",
     {{{"m.for", 4}, {"b.for", 2}}}},
    {"a one-line unit under #ifdef keeps its file open to the #endif", in_free,
     "#ifdef X\nsubroutine a; end\n#endif\nsubroutine b\nend\n", {{{"a.f90", 3}, {"b.f90", 2}}}},
    {"a one-line unit joining a file kept open", in_fixed,
     "#ifdef X\n      SUBROUTINE A\n      END\n      SUBROUTINE B; END\n#endif\n"
     "      SUBROUTINE C\n      END\n",
     {{{.file = "a.for", .lines = 5, .joined = "b\n"}, {"c.for", 2}}}},

    {"templated units outside any block", in_free,
     "subroutine ${k}$a()\nend\nsubroutine ${k}$b()\nend\n",
     {{{"zzz000.f90", 2, "${k}$a"}, {"zzz001.f90", 2, "${k}$b"}}}},
    {"a stub END under #:if", in_free,
     "subroutine s(x)\n#:if STUB\nend subroutine\n#:endif\nx = 1\nend subroutine s\n",
     {{{"s.f90", 6}}}},
};
// clang-format on

// The first `count` lines of `rest`, which then starts after them.
std::string take_lines(std::string_view& rest, int count) {
  std::size_t n = 0;
  for (int i = 0; i < count && n < rest.size(); ++i) n = rest.find('\n', n) + 1;
  std::string lines(rest.substr(0, n));
  rest.remove_prefix(n);
  return lines;
}

TEST_F(Split, CutsInPreprocessedCodeAndAroundUnseenUnitStatements) {
  for (const cut_case& c : cut_cases) {
    const bool free_form = c.form == source_form::free;
    SCOPED_TRACE(::testing::Message() << c.what << (free_form ? " (free form)" : " (fixed form)"));
    testing::scratch_dir run_dir;
    SetUp();
    cmd_options.free_form = free_form;
    split(c.input);
    std::string notices = "  Opening input file: " + in_name() + "\n";
    std::vector<std::string> made;
    std::string_view rest = c.input;
    for (const piece& p : c.pieces) {
      if (p.file.empty()) break;
      notices += "  " + std::string(p.file);
      if (p.file.starts_with("main")) notices += " (prog_unit anonymous MAIN)";
      if (!p.label.empty()) notices += " (prog_unit " + std::string(p.label) + ")";
      notices += "\n";
      for (std::string_view joined = p.joined; !joined.empty();) {
        const std::size_t end = joined.find('\n');
        notices +=
            "  + " + std::string(joined.substr(0, end)) + " (in " + std::string(p.file) + ")\n";
        joined.remove_prefix(end + 1);
      }
      made.emplace_back(p.file);
      EXPECT_EQ(testing::read_file(std::string(p.file)), take_lines(rest, p.lines)) << p.file;
    }
    EXPECT_EQ(rest, "") << "lines in no file";
    std::sort(made.begin(), made.end());
    EXPECT_EQ(testing::files_made(), made);
    EXPECT_EQ(output_.out(), notices);
    EXPECT_EQ(output_.err(), "");
  }
}

// A line whose statement begins with a NUL byte is a statement: after the
// last END it is no trailing comment of the last unit but a main program of
// its own, with the warning.
TEST_F(Split, AStatementBeginningWithNulAfterTheLastEndIsAMainProgram) {
  using namespace std::string_literals;
  struct nul_case {
    source_form form;
    std::string unit;
    std::string tail;
  };
  const nul_case cases[] = {
      {in_fixed, "      SUBROUTINE A\n      END\n", "      \0X = 1\n"s},
      {in_fixed, "      SUBROUTINE A\n      END\n", "\0     X = 1\n"s},  // NUL in column 1
      {in_free, "subroutine a\nend\n", "  \0x = 1\n"s},
      {in_free, "subroutine a\nend\n", "\0\n"s},
  };
  for (const nul_case& c : cases) {
    const bool free_form = c.form == source_form::free;
    SCOPED_TRACE(::testing::Message() << (free_form ? "free form" : "fixed form") << ", tail "
                                      << c.tail.size() << " bytes");
    testing::scratch_dir run_dir;
    SetUp();
    cmd_options.free_form = free_form;
    split(c.unit + c.tail);
    const std::string ext = free_form ? ".f90" : ".for";
    EXPECT_EQ(testing::read_file("a" + ext), c.unit);
    EXPECT_EQ(testing::read_file("main000" + ext), c.tail);
    EXPECT_EQ(
        output_.err(),
        "  *** Lines after the last END were written as a main program: main000" + ext + "\n");
  }
}

// Past the levels whose kind is kept, levels are still counted: any END
// closes one and the unit still ends at its own END.
TEST_F(Split, ContainedUnitsDeeperThanTheKeptLevels) {
  cmd_options.free_form = true;
  const int depth = max_open_levels + 6;
  std::string nested;
  for (int i = 0; i < depth; ++i) nested += "subroutine s" + std::to_string(i) + "\ncontains\n";
  for (int i = depth - 1; i >= 0; --i) nested += "end subroutine s" + std::to_string(i) + "\n";
  const std::string after = "function f()\nend function\n";
  split(nested + after);
  EXPECT_EQ(testing::files_made(), (std::vector<std::string>{"f.f90", "s0.f90"}));
  EXPECT_EQ(testing::read_file("s0.f90"), nested);
  EXPECT_EQ(output_.err(), "");
}

// Lines that only open or close a contained unit or an interface block
// are counted on the way when they follow other lines in the read block,
// and by a step of their own when a block begins with them. Small blocks of
// several sizes put such lines at every place: each module still makes one
// file that holds it whole.
TEST_F(Split, NestedUnitsAndInterfaceBlocksWhereverTheReadBlockEnds) {
  std::vector<std::string> modules;
  std::string input;
  for (int i = 0; i < 12; ++i) {
    const std::string n = std::to_string(i);
    modules.push_back("module m" + n +
                      "\n"
                      "  interface g\n"
                      "    module procedure a\n"
                      "    pure function f(x)\n"
                      "      real :: x, f\n"
                      "    end\n"  // any level's END: the interface body's only when it is counted
                      "  end interface g\n"
                      "contains\n"
                      "  subroutine a\n"
                      "  contains\n"
                      "    integer function b()\n"
                      "    end function b\n"
                      "  end subroutine a\n"
                      "end module m" +
                      n + "\n");
    input += modules.back();
  }
  for (const std::size_t block :
       {line_reader::default_block, std::size_t{256}, std::size_t{263}, std::size_t{300}}) {
    SCOPED_TRACE(::testing::Message() << "read block " << block);
    testing::scratch_dir run_dir;
    SetUp();
    run_.emplace(block, held_store::default_memory_limit);
    cmd_options.free_form = true;
    split(input);
    EXPECT_EQ(output_.err(), "");
    std::vector<std::string> expected_files;
    for (std::size_t i = 0; i < modules.size(); ++i) {
      const std::string file = "m" + std::to_string(i) + ".f90";
      expected_files.push_back(file);
      EXPECT_EQ(testing::read_file(file), modules[i]) << file;
    }
    std::sort(expected_files.begin(), expected_files.end());
    EXPECT_EQ(testing::files_made(), expected_files);
  }
}

// What a split made: its files and their contents, and what it printed.
struct split_made {
  std::vector<std::pair<std::string, std::string>> files;
  std::string out;
  std::string err;
  bool operator==(const split_made&) const = default;
};

// Lines held before a unit, or after the last one, that the reading ahead
// found to be other lines pass unseen; what the driver notes of them (a
// statement among them, a byte that is not blank) still decides where they
// go at the end of the input, wherever the read block ends.
TEST_F(Split, HeldLinesPassedUnseenAreNotedWhereverTheReadBlockEnds) {
  std::string comments;
  std::string blanks;
  for (int i = 0; i < 40; ++i) {
    comments += i % 5 == 0 ? "\n" : "! header line " + std::to_string(i) + "\n";
    blanks += i % 2 == 0 ? "\n" : "   \t \n";
  }
  std::string units;
  for (int i = 0; i < 6; ++i) {
    const std::string n = std::to_string(i);
    units += comments + "subroutine s" + n + "\n  x = 1\nend subroutine s" + n + "\n";
  }
  const auto crlf = [](const std::string& lf) {
    std::string out;
    for (const char c : lf) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
  };
  struct held_case {
    const char* what;
    std::string input;
    bool main_program;  // the held lines at the end make a main program
  };
  const held_case cases[] = {
      {"comments after the last END", units + comments, false},
      {"a statement among comments after the last END", units + comments + "  y = 2\n" + comments,
       true},
      {"a statement among blank lines after the last END", units + blanks + "  y = 2\n" + blanks,
       true},
      {"comments alone", comments + comments + comments, true},
      {"blank lines alone", blanks + blanks + blanks, false},
      {"a statement among blank lines alone", blanks + blanks + "y = 2\n" + blanks, true},
      {"a comment among blank lines alone", blanks + blanks + "  ! note\n" + blanks, true},
      {"a statement among comments, CRLF", crlf(units + comments + "  y = 2\n" + comments), true},
      {"blank lines alone, CRLF", crlf(blanks + blanks + blanks), false},
  };
  for (const held_case& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<split_made> whole;  // read in one block, nothing read ahead
    for (const std::size_t block : {line_reader::default_block, std::size_t{256}, std::size_t{263},
                                    std::size_t{300}, std::size_t{1000}}) {
      SCOPED_TRACE(::testing::Message() << "read block " << block);
      testing::scratch_dir run_dir;
      SetUp();
      run_.emplace(block, held_store::default_memory_limit);
      cmd_options.free_form = true;
      split(c.input);
      split_made made{{}, output_.out(), output_.err()};
      for (const std::string& file : testing::files_made())
        made.files.emplace_back(file, testing::read_file(file));
      if (!whole) {
        whole = made;
        EXPECT_EQ(made.err.find("written as a main program") != std::string::npos, c.main_program)
            << made.err;
      } else {
        EXPECT_TRUE(made == *whole) << made.out << made.err;
      }
    }
  }
}

// Lines that join a file follow that file's -e selection.
TEST_F(Split, JoinedLinesFollowTheSelectionOfTheFileTheyJoin) {
  const std::string stub =
      "      SUBROUTINE S(X)\n#ifdef STUB\n      END\n#else\n      X = 1\n#endif\n      END\n";
  const std::string group =
      "#ifdef X\n      SUBROUTINE A\n      END\n      SUBROUTINE B\n      END\n#endif\n";
  const std::string after = "      SUBROUTINE T\n      END\n";

  add_e("s");
  split(stub + after);
  EXPECT_EQ(testing::files_made(), std::vector<std::string>{"s.for"});
  EXPECT_EQ(testing::read_file("s.for"), stub);
  EXPECT_EQ(output_.err(), "");

  {
    // The one-branch END sends lines back to s's file, which was dropped.
    testing::scratch_dir run_dir;
    SetUp();
    add_e("t");
    split(stub + group + after);
    EXPECT_EQ(testing::files_made(), std::vector<std::string>{"t.for"});
    EXPECT_EQ(testing::read_file("t.for"), after);
    EXPECT_EQ(output_.err(), "");
  }
  {
    testing::scratch_dir run_dir;
    SetUp();
    add_e("a");
    add_e("b");
    split(group + after);
    EXPECT_EQ(testing::files_made(), std::vector<std::string>{"a.for"});
    EXPECT_EQ(testing::read_file("a.for"), group);
    EXPECT_EQ(output_.out(), "  Opening input file: in.f\n  a.for\n  + b (in a.for)\n");
    EXPECT_TRUE(cmd_options.unit_name_found[0]);
    EXPECT_TRUE(cmd_options.unit_name_found[1]);  // b is in a's file
  }
}

// A joined unit that -e names selects the file it joins: the file is made
// when that unit's statement comes, under its first unit's name, with every
// line from the file's start; units that joined before print no "+" line.
struct late_file_case {
  std::string_view what;
  source_form form;
  std::string_view input;
  std::array<std::string_view, 2> e_names;  // empty: none
  std::string_view notices;                 // after the input's notice
  std::string_view file;                    // the one file made; empty: none
  int first_line;                           // its first input line (1-based)
  int lines;                                // and how many
  std::array<bool, 2> found;
};

const std::string_view group_fixed =
    "C     the group\n#ifdef G\n      SUBROUTINE A\n      X = 1\n      END\n"
    "      SUBROUTINE B\n      END\n      SUBROUTINE C\n      END\n#endif\n"
    "      SUBROUTINE D\n      END\n";
const std::string_view group_free =
    "! the group\n#ifdef G\nmodule a\ncontains\nsubroutine s\nend subroutine\nend module\n"
    "module b\nend module b\nfunction c()\nend function\n#endif\nsubroutine d\nend\n";

// clang-format off
const late_file_case late_file_cases[] = {
    {"-e names the second", in_fixed, group_fixed, {"b", ""},
     "  a.for\n  + b (in a.for)\n  + c (in a.for)\n", "a.for", 1, 10, {true, false}},
    {"-e names the second", in_free, group_free, {"b", ""},
     "  a.f90\n  + b (in a.f90)\n  + c (in a.f90)\n", "a.f90", 1, 12, {true, false}},
    // Every unit that joined before the one -e names is announced too.
    {"-e names the third", in_fixed, group_fixed, {"c", ""},
     "  a.for\n  + b (in a.for)\n  + c (in a.for)\n", "a.for", 1, 10, {true, false}},
    {"-e names the third", in_free, group_free, {"c", ""},
     "  a.f90\n  + b (in a.f90)\n  + c (in a.f90)\n", "a.f90", 1, 12, {true, false}},
    {"-e names the first and the third", in_free, group_free, {"c", "a"},
     "  a.f90\n  + b (in a.f90)\n  + c (in a.f90)\n", "a.f90", 1, 12, {true, true}},
    {"-e names none of them", in_fixed, group_fixed, {"d", ""},
     "  d.for\n", "d.for", 11, 2, {true, false}},
    {"-e names none of them", in_free, group_free, {"d", ""},
     "  d.f90\n", "d.f90", 13, 2, {true, false}},
    {"-e names nothing in the input", in_fixed, group_fixed, {"zz", ""},
     "", "", 0, 0, {false, false}},
    {"a main program kept open, then a named unit", in_free,
     "#ifdef X\nx = 1\nend\nsubroutine b\nend\n#endif\n", {"b", ""},
     "  main000.f90 (prog_unit anonymous MAIN)\n  + b (in main000.f90)\n", "main000.f90", 1, 6,
     {true, false}},
    {"a joined unit without a name is never selected", in_fixed,
     "#ifdef X\n      SUBROUTINE A\n      END\n      BLOCK DATA\n      END\n#endif\n",
     {"blkdta000", ""}, "", "", 0, 0, {false, false}},
    // The late file of a template or a macro-named unit is labelled with its
    // name, as it is without -e.
    {"the first unit is a template", in_free,
     "#:for k in KINDS\nsubroutine ${k}$gemm_${t}$(a)\nend subroutine\nsubroutine b\nend\n"
     "#:endfor\n", {"b", ""},
     "  zzz000.f90 (prog_unit ${k}$gemm_${t}$)\n  + b (in zzz000.f90)\n", "zzz000.f90", 1, 6,
     {true, false}},
    {"the first unit is a template", in_fixed,
     "#:for K in KINDS\n      SUBROUTINE ${K}$GEMM(A)\n      END\n      SUBROUTINE B\n"
     "      END\n      #:endfor\n", {"b", ""},
     "  zzz000.for (prog_unit ${K}$GEMM)\n  + b (in zzz000.for)\n", "zzz000.for", 1, 6,
     {true, false}},
    {"the first unit is named by a macro", in_free,
     "#ifdef X\nsubroutine _SUBNAME_\nend\nsubroutine b\nend\n#endif\n", {"b", ""},
     "  zzz000.f90 (prog_unit _subname_)\n  + b (in zzz000.f90)\n", "zzz000.f90", 1, 6,
     {true, false}},
    // A unit the file already announced is not announced again.
    {"two units, each in two branches", in_free,
     "#ifdef X\nsubroutine a\nend\nsubroutine b\nend\n#else\nsubroutine a\nend\nsubroutine b\n"
     "end\n#endif\n", {"b", ""},
     "  a.f90\n  + b (in a.f90)\n", "a.f90", 1, 11, {true, false}},
};
// clang-format on

// The input lines `first` to `first + count - 1` (1-based).
std::string input_lines(std::string_view input, int first, int count) {
  std::string_view rest = input;
  take_lines(rest, first - 1);
  return take_lines(rest, count);
}

TEST_F(Split, AJoinedUnitThatENamesMakesItsFileLate) {
  for (const late_file_case& c : late_file_cases) {
    for (const std::size_t held_memory : {held_store::default_memory_limit, std::size_t{8}}) {
      SCOPED_TRACE(::testing::Message()
                   << c.what << (c.form == source_form::free ? " (free form)" : " (fixed form)")
                   << ", held memory " << held_memory);
      testing::scratch_dir run_dir;
      SetUp();
      run_.emplace(line_reader::default_block, held_memory);  // tiny: the held lines spill
      cmd_options.free_form = c.form == source_form::free;
      for (const std::string_view name : c.e_names)
        if (!name.empty()) add_e(name);
      split(c.input);
      EXPECT_EQ(output_.out(),
                "  Opening input file: " + in_name() + "\n" + std::string(c.notices));
      EXPECT_EQ(output_.err(), "");
      if (c.file.empty()) {
        EXPECT_EQ(testing::files_made(), std::vector<std::string>{});
      } else {
        EXPECT_EQ(testing::files_made(), std::vector<std::string>{std::string(c.file)});
        EXPECT_EQ(testing::read_file(std::string(c.file)),
                  input_lines(c.input, c.first_line, c.lines));
      }
      EXPECT_EQ(cmd_options.unit_name_found[0], c.found[0]);
      EXPECT_EQ(cmd_options.unit_name_found[1], c.found[1]);
    }
  }
}

// The late file's own name is taken: it gets a generated name, as at its
// unit's statement, labelled with the first unit's name, and is counted.
TEST_F(Split, ALateFileWhoseNameIsTakenGetsAGeneratedName) {
  testing::write_file("a.for", "taken\n");
  add_e("b");
  split(group_fixed);
  EXPECT_EQ(output_.out(),
            "  Opening input file: in.f\n  zzz000.for (prog_unit a)\n  + b (in zzz000.for)\n"
            "  + c (in zzz000.for)\n");
  EXPECT_EQ(testing::read_file("zzz000.for"), input_lines(group_fixed, 1, 10));
  EXPECT_EQ(testing::read_file("a.for"), "taken\n");
  EXPECT_EQ(run_->output.names_generated, 1);
}

// The input's name says which form it is in: the other form than the run's
// gets a hint before the notice, also when notices are silenced, and whether
// or not the file opens. Nothing else changes. An upper-case ".F" asks for
// the preprocessor and says nothing of the form.
TEST_F(Split, TheInputsNameHintsAtTheOtherSourceForm) {
  const std::string free_hint = " looks like free-form source; add -free";
  const std::string fixed_hint = " looks like fixed-form source, but -free was given";
  struct row {
    std::string_view name;
    bool free_form;
    std::string hint;  // after the name; empty: none
  };
  const row rows[] = {
      {"a.f90", false, free_hint}, {"a.F95", false, free_hint}, {"a.f03", false, free_hint},
      {"A.F08", false, free_hint}, {"a.f18", false, free_hint}, {"a.f90", true, ""},
      {"a.f", true, fixed_hint},   {"a.F", true, ""},           {"a.FOR", true, fixed_hint},
      {"a.ftn", true, fixed_hint}, {"a.f77", true, fixed_hint}, {"a.for", false, ""},
      {"a.f900", false, ""},       {"a.f9", false, ""},         {"f90", false, ""},
      {"a.c", true, ""},           {"src.f90/a.x", false, ""},  {".f", true, fixed_hint},
      {"ocean_step.F", true, ""},  {"a.F", false, ""},          {"x.f", true, fixed_hint},
  };
  for (const bool silent : {false, true}) {
    for (const row& r : rows) {
      SCOPED_TRACE(::testing::Message()
                   << r.name << (r.free_form ? " -free" : "") << (silent ? " -silent" : ""));
      SetUp();
      cmd_options.free_form = r.free_form;
      cmd_options.silent = silent;
      testing::name_the_only_input(r.name);  // no such file: the hint comes all the same
      EXPECT_EQ(open_in_file(*run_, 1), split_failure::input_not_opened);
      EXPECT_EQ(output_.err(),
                r.hint.empty() ? "" : "  *** " + std::string(r.name) + r.hint + "\n");
      EXPECT_EQ(output_.out(), silent ? "" : "  Opening input file: " + std::string(r.name) + "\n");
    }
  }
}

// Each of fypp's block directive pairs keeps the file of a unit that ends
// inside it open up to its closing directive, in both forms; the unit after
// it gets a file of its own.
TEST_F(Split, EachFyppBlockKeepsAUnitsFileOpenToItsEnd) {
  struct directive_pair {
    std::string_view opener;
    std::string_view closer;
  };
  constexpr directive_pair pairs[] = {
      {"#:if defined('X')", "#:endif"},  {"#:for k in KINDS", "#:endfor"},
      {"#:def gen(k)", "#:enddef gen"},  {"#:block WRAP", "#:endblock WRAP"},
      {"#:call WRAP(n=2)", "#:endcall"}, {"#:mute", "#:endmute"},
      {"#: if X", "#:\t endif"},
  };
  for (const directive_pair& pair : pairs) {
    for (const bool free_form : {false, true}) {
      SCOPED_TRACE(::testing::Message() << pair.opener << (free_form ? " (free)" : " (fixed)"));
      testing::scratch_dir run_dir;
      SetUp();
      cmd_options.free_form = free_form;
      const std::string indent = free_form ? "" : "      ";
      // In fixed form the closer stands after blanks, the opener in column 1.
      const std::string block = std::string(pair.opener) + "\n" + indent + "subroutine a\n" +
                                indent + "end\n" + indent + "subroutine b\n" + indent + "end\n" +
                                "   " + std::string(pair.closer) + "\n";
      const std::string after = indent + "subroutine c\n" + indent + "end\n";
      split(block + after);
      const std::string ext = free_form ? ".f90" : ".for";
      EXPECT_EQ(testing::files_made(), (std::vector<std::string>{"a" + ext, "c" + ext}));
      EXPECT_EQ(testing::read_file("a" + ext), block);
      EXPECT_EQ(testing::read_file("c" + ext), after);
    }
  }
}

// A unit named by a template or a macro has no name of its own: no -e name
// selects it.
TEST_F(Split, NoENameSelectsATemplatedUnit) {
  for (const bool free_form : {true, false}) {
    SCOPED_TRACE(free_form ? "free form" : "fixed form");
    testing::scratch_dir run_dir;
    SetUp();
    cmd_options.free_form = free_form;
    for (const std::string_view name : {"${k}$a", "mp_shift_${k}$m", "_subname_", "b"}) add_e(name);
    const std::string indent = free_form ? "" : "      ";
    std::string input;
    for (const std::string_view name : {"${k}$a", "mp_shift_${k}$m", "_SUBNAME_", "b"})
      input += indent + "subroutine " + std::string(name) + "\n" + indent + "end\n";
    split(input);
    const std::string b = free_form ? "b.f90" : "b.for";
    EXPECT_EQ(testing::files_made(), (std::vector<std::string>{b}));
    EXPECT_EQ(testing::read_file(b), indent + "subroutine b\n" + indent + "end\n");
    EXPECT_EQ(output_.out(), "  Opening input file: " + in_name() + "\n  " + b + "\n");
    for (std::size_t k = 0; k < 3; ++k) EXPECT_FALSE(cmd_options.unit_name_found[k]) << k;
  }
}

// Input and output failures end the run: the split stops where the failure
// happened, its message is printed, and what was written stays.
TEST_F(Split, MissingInputGivesTheNoticeThenTheError) {
  testing::name_the_only_input("none.f");
  EXPECT_FALSE(split_as_a_run());
  EXPECT_EQ(output_.out(), "  Opening input file: none.f\n");
  EXPECT_EQ(output_.err(),
            "  *** Unable to open input file: none.f\n"
            "  *** none.f: No such file or directory\n");
}

// A directory named as input: an error on that input either way, and the
// system's reason after it.
TEST_F(Split, ADirectoryAsInputIsAReadErrorOnLineOne) {
  std::filesystem::create_directory("src.f");
  testing::name_the_only_input("src.f");
  EXPECT_FALSE(split_as_a_run());
  EXPECT_EQ(output_.err(), testing::directories_open_for_reading()
                               ? "  *** Error reading line            1  from file src.f\n"
                                 "  *** src.f: " +
                                     std::string("Is a directory") + "\n"
                               : "  *** Unable to open input file: src.f\n"
                                 "  *** src.f: " +
                                     std::string("Permission denied") + "\n");
}

TEST_F(Split, ALineNumberPastTwoToTheThirtyFirstIsQuotedWhole) {
  if (!testing::directories_open_for_reading())
    GTEST_SKIP() << "a directory cannot be opened to fail a read";
  std::filesystem::create_directory("src.f");
  testing::name_the_only_input("src.f");
  ASSERT_EQ(open_in_file(*run_, 1), split_failure::none);
  run_->input.line_number = (std::int64_t{1} << 31) - 1;
  source_line line{};
  split_failure failure = split_failure::none;
  EXPECT_FALSE(read_one_line(*run_, line, failure));
  EXPECT_EQ(failure, split_failure::input_not_read);
  report_failure(*run_, failure, 1);
  EXPECT_EQ(output_.err(), "  *** Error reading line   2147483648  from file src.f\n  *** src.f: " +
                               std::string("Is a directory") + "\n");
}

TEST_F(Split, AWriteFailureStopsTheRunKeepingWhatWasWritten) {
  if (!testing::can_limit_file_size())
    GTEST_SKIP() << "no limit on file sizes to make a write fail";
  std::string body;
  for (int i = 0; i < 40000; ++i) body += "      X = X + 1\n";  // about 640 kB
  testing::write_file("in.f", "      SUBROUTINE BIG\n" + body + "      END\n");
  testing::name_the_only_input("in.f");
  {
    const testing::file_size_limit limit(100 * 1024);
    EXPECT_FALSE(split_as_a_run());
  }
  // "  *** Error writing line", blanks and a line number, "  to file big.for",
  // then the system's reason, and that the file is incomplete.
  const std::string_view err = output_.err();
  const std::string reason =
      "  *** big.for: " + std::string("File too large") + "; big.for is incomplete\n";
  const std::string after = "  to file big.for\n" + reason;
  const std::string_view before = "  *** Error writing line ";
  ASSERT_TRUE(err.starts_with(before) && err.ends_with(after)) << err;
  const std::string_view number =
      err.substr(before.size(), err.size() - before.size() - after.size());
  const std::size_t digits = number.find_first_not_of(' ');
  EXPECT_TRUE(digits != std::string_view::npos &&
              number.find_first_not_of("0123456789", digits) == std::string_view::npos)
      << err;
  EXPECT_GT(std::filesystem::file_size("big.for"), 0U);
  EXPECT_LE(std::filesystem::file_size("big.for"), 100U * 1024U);
}

// Output goes out in large blocks, so a write can fail well after the line it
// holds was given to the file, or only when the file is closed. The message
// quotes the last line given to the failing file, whatever line is being read.
TEST_F(Split, AFailedWriteQuotesTheLastLineGivenToThatFile) {
  if (!testing::can_limit_file_size())
    GTEST_SKIP() << "no limit on file sizes to make a write fail";
  std::string unit_a = "      SUBROUTINE A\n";
  for (int i = 0; i < 1000; ++i) unit_a += "      X = X + 1\n";
  unit_a += "      END\n";  // line 1002, about 16 kB in all
  std::string trailing;
  for (int i = 0; i < 1000; ++i) trailing += "C     trailing comment line\n";  // about 28 kB
  struct row {
    std::string input;
    std::string_view message;
  };
  const row rows[] = {
      // a.for goes to disk at its END: the failing write holds lines far
      // before line 1002, but 1002 was the last line given to the file.
      {unit_a + "C     b follows\n      SUBROUTINE B\n      END\n",
       "  *** Error writing line         1002  to file a.for\n"},
      // Trailing comments reach a.for only when it is closed at the end of the
      // input; the last of them, line 1000 after a's END, was given last.
      {"      SUBROUTINE A\n      END\n" + trailing,
       "  *** Error writing line         1000  to file a.for\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.message);
    testing::scratch_dir row_dir;
    SetUp();
    testing::write_file("in.f", r.input);
    testing::name_the_only_input("in.f");
    {
      const testing::file_size_limit limit(8192);
      EXPECT_FALSE(split_as_a_run());
    }
    EXPECT_EQ(output_.err(), std::string(r.message) + "  *** a.for: " + "File too large" +
                                 "; a.for is incomplete\n");
    EXPECT_EQ(std::filesystem::file_size("a.for"), 8192U);  // what reached the disk stays
  }
}

// The unit name a failure to make the file would quote is the output side's
// own: the classifier's field it came from is overwritten by the next line.
TEST_F(Split, TheFileMadeLastKeepsItsUnitNameAcrossLines) {
  unit_name_field_t classified;
  const std::string_view name = "alpha";
  std::copy(name.begin(), name.end(), classified.text.begin());
  classified.len = static_cast<std::int32_t>(name.size());
  ASSERT_EQ(start_prog_unit(*run_, classified), split_failure::none);
  classified.text.fill('z');
  EXPECT_EQ(output_unit_name(*run_), "alpha");
  EXPECT_EQ(close_out_file(*run_), split_failure::none);
}

}  // namespace
}  // namespace kerfit
