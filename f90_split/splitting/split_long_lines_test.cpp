// Lines longer than the read block, with the block and the held lines' memory
// cut to a few hundred bytes so that short inputs show it: the pieces after a
// line's first follow it wherever it went, whatever the line did to the
// driver's state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "f90_split/front_end/captured_output.h"
#include "f90_split/splitting/line_input.h"
#include "f90_split/splitting/split_driver.h"
#include "f90_split/splitting/split_failure.h"
#include "f90_split/splitting/split_run.h"
#include "f90_split/splitting/split_test_input.h"
#include "f90_split/splitting/test_files.h"

namespace kerfit {
namespace {

class LongLines : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::reset_run_state();
    cmd_options.silent = true;
    output_.clear();
  }

  void split(std::string_view input) {
    testing::write_file("in.f", input);
    testing::name_the_only_input("in.f");
    ASSERT_EQ(open_in_file(run_, 1), split_failure::none);
    EXPECT_TRUE(process_in_file(run_, 1));
    EXPECT_EQ(close_in_file(run_), split_failure::none);
  }

  testing::scratch_dir dir_;
  testing::captured_output output_;
  split_run run_{256, 16};  // a small read block and held lines' memory
};

TEST_F(LongLines, TheRestOfAnUnselectedUnitsEndGoesNowhere) {
  // The END resets the driver, which selects again; the END's later pieces
  // once went to a file that was never opened.
  const std::string b = "      SUBROUTINE B\n      END\n";
  cmd_options.num_unit_names = 1;
  set_padded(cmd_options.unit_names[0], "b");
  cmd_options.unit_name_len[0] = 1;
  split("      SUBROUTINE A\n      END" + std::string(600, ' ') + "\n" + b);
  EXPECT_EQ(output_.err(), "");
  EXPECT_EQ(testing::files_made(), std::vector<std::string>{"b.for"});
  EXPECT_EQ(testing::read_file("b.for"), b);
}

TEST_F(LongLines, LongLinesHeldForAFileMadeLateReachIt) {
  // A's lines are held while its file may still be made; b, which -e names,
  // makes it. The pieces of A's long lines and of its END follow them.
  const std::string group = "#ifdef G\n      SUBROUTINE A\n      X = 1" + std::string(600, ' ') +
                            "\n      END" + std::string(400, ' ') +
                            "\n      SUBROUTINE B\n      END\n#endif\n";
  cmd_options.num_unit_names = 1;
  set_padded(cmd_options.unit_names[0], "b");
  cmd_options.unit_name_len[0] = 1;
  split(group + "      SUBROUTINE C\n      END\n");
  EXPECT_EQ(output_.err(), "");
  EXPECT_EQ(testing::files_made(), std::vector<std::string>{"a.for"});
  EXPECT_EQ(testing::read_file("a.for"), group);
}

TEST_F(LongLines, EveryPieceReachesItsFile) {
  // Long lines held before a unit, inside it (its END too), and after the
  // last END; CRLF and a CR that falls on a block edge.
  const std::string lf_unit = "C" + std::string(700, 'h') + "\n" + "      SUBROUTINE A\n" +
                              "      X = 1" + std::string(900, ' ') + "! note\n" + "      END" +
                              std::string(300, ' ') + "\n";
  const std::string crlf_unit = "      PROGRAM P\r\n      Y = 2" + std::string(244, ' ') +
                                "\r\n      END PROGRAM\r\n" + "C" + std::string(520, 't') + "\r\n";
  split(lf_unit + crlf_unit);
  EXPECT_EQ(output_.err(), "");
  EXPECT_EQ(testing::files_made(), (std::vector<std::string>{"a.for", "p.for"}));
  EXPECT_EQ(testing::read_file("a.for"), lf_unit);
  EXPECT_EQ(testing::read_file("p.for"), crlf_unit);
}

}  // namespace
}  // namespace kerfit
