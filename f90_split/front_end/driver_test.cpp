// The driver's own output: the help text and the end-of-run report (the
// banner and the version lines, constants printed as they stand, are shown by
// the golden cases).
#include "f90_split/front_end/driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "f90_split/f90_split.h"
#include "f90_split/front_end/captured_output.h"
#include "f90_split/splitting/file_naming.h"
#include "f90_split/splitting/split_run.h"

namespace kerfit {
namespace {

// Each test starts with cmd_options cleared and init_run_state called, because the driver reads
// process-wide state, and every printed line is captured rather than written.
class Driver : public ::testing::Test {
 protected:
  void SetUp() override {
    cmd_options = {};
    init_run_state();
  }
  void TearDown() override { init_run_state(); }

  // Captured lines begin with "out:" or "err:" for their stream, followed by the line exactly as
  // emitted, including the message's own leading blank.
  testing::captured_output output_;
};

// The expected lines show the counts as plain decimal digits. A reason that overflows 80 columns
// moves whole to a new line: " *** 1 unit got a generated name" is 33 columns with the leading
// blank, and the 54-column by-run reason would make 87.
TEST_F(Driver, GeneratedNamesAreCountedInPlainDecimal) {
  // Both reasons begin with a blank. After a wrap, the new line's own leading blank comes first,
  // so the expected line reads "err:" followed by two blanks.
  const std::string before = " because their files existed before the run";
  const std::string by_run = " because an earlier unit of this run had the same name";
  const struct {
    std::int64_t before_run;
    std::int64_t by_run;
    std::vector<std::string> lines;
  } rows[] = {
      {0, 0, {}},
      {1, 0, {"err:  *** 1 unit got a generated name because its file existed before the run"}},
      {2, 0, {"err:  *** 2 units got generated names" + before}},
      // Too long for one line: it breaks before the reason.
      {0,
       1,
       {"err:  *** 1 unit got a generated name",
        "err:  because an earlier unit of this run had the same name"}},
      {71,
       3,
       {"err:  *** 71 units got generated names" + before, "err:  *** 3 units got generated names",
        "err: " + by_run}},
      // Plain decimal, not a 12-column number field.
      {1000, 0, {"err:  *** 1000 units got generated names" + before}},
      {9223372036854775807,
       0,
       {"err:  *** 9223372036854775807 units got generated names", "err: " + before}},
  };
  // The output is cleared for each row, so a row's expectation holds only its own lines.
  // SCOPED_TRACE tags a failure with the row's before_run count.
  for (const auto& r : rows) {
    SCOPED_TRACE(r.before_run);
    output_.clear();
    report_generated_names(r.before_run, r.by_run);
    EXPECT_EQ(output_.lines(), r.lines);
  }
}

// An index of 0 prints nothing. Index 1 prints the first input's typed name inside the suggested
// command, and -1 puts "standard input" in its place.
TEST_F(Driver, AnInputInTheWayIsNamedAsTyped) {
  report_input_in_the_way(0);
  EXPECT_TRUE(output_.lines().empty());
  cmd_options.num_in_files = 1;
  set_padded(cmd_options.in_file_name_typed[0], "Geometry.f90");
  // 12 is the length of "Geometry.f90" as stored in the typed array.
  cmd_options.in_file_name_len[0] = 12;
  report_input_in_the_way(1);
  report_input_in_the_way(-1);
  EXPECT_EQ(output_.lines(),
            (std::vector<std::string>{
                "err:  *** An input file has a unit's name: split in an empty directory",
                "err:  (mkdir pieces; cd pieces; kerfit ../Geometry.f90)",
                "err:  *** An input file has a unit's name: split in an empty directory",
                "err:  (mkdir pieces; cd pieces; kerfit ../standard input)",
            }));
}

TEST_F(Driver, HelpTextIsNineteenLinesWithThePlatformCharacters) {
  write_help();
  ASSERT_EQ(output_.lines().size(), 19U);
  EXPECT_EQ(output_.lines()[0],
            "out:Invokes Varnok Fortran file splitter utility to split a multi-routine Fortran");
  EXPECT_EQ(output_.lines()[3],
            "out:kerfit [/e:name] [/free] [/extend_source] [/silent] [/nologo] [/?] [file...]");
  EXPECT_EQ(output_.lines()[5],
            "out: /e:name         Processes only the program unit \"name\".  You can specify");
  EXPECT_EQ(output_.lines()[13],
            "out: /help, /?       Displays information about the kerfit command.");
  EXPECT_EQ(output_.lines()[16],
            "out:                  omitted, the kerfit utility reads from standard input (stdin).");
  EXPECT_EQ(output_.lines()[17], "out:");
  EXPECT_EQ(output_.lines()[18], "out:");

  output_.clear();
  platform_info.option_char = '-';
  platform_info.value_sep = '=';
  write_help();
  ASSERT_EQ(output_.lines().size(), 19U);
  EXPECT_EQ(output_.lines()[3],
            "out:kerfit [-e=name] [-free] [-extend_source] [-silent] [-nologo] [-?] [file...]");
  EXPECT_EQ(output_.lines()[6], "out:                  more than one -e=name on a command line.");
  EXPECT_EQ(output_.lines()[13],
            "out: -help, -?       Displays information about the kerfit command.");
  EXPECT_EQ(output_.lines()[16],
            "out:                  omitted, the kerfit utility reads from standard input (stdin).");
}

// Appends one -e entry straight into cmd_options, as the option scan would: the name over a
// blank-filled array, its length, and whether a unit matched it.
void add_name(std::string_view name, bool found) {
  const auto i = static_cast<std::size_t>(cmd_options.num_unit_names++);
  cmd_options.unit_names[i].fill(' ');
  std::copy(name.begin(), name.end(), cmd_options.unit_names[i].begin());
  cmd_options.unit_name_len[i] = static_cast<std::int32_t>(name.size());
  cmd_options.unit_name_found[i] = found;
}

// A default split_run with no names gives true and no output. After that, only the unfound entries
// print, in the order given and each separately, including the empty name. The 63-character name
// fits one line: 1 + 5 + 63 + 10 = 79 columns.
TEST_F(Driver, CleanupReportsNamesNeverFoundInOrder) {
  const split_run split;
  EXPECT_TRUE(cleanup(split));
  EXPECT_TRUE(output_.lines().empty());

  add_name("alpha", false);
  add_name("beta", true);
  add_name("", false);
  add_name("alpha", false);  // a second entry of a name found once stays unmarked
  add_name(std::string(63, 'z'), false);
  EXPECT_FALSE(cleanup(split));
  EXPECT_EQ(output_.lines(), (std::vector<std::string>{
                                 "err:  *** alpha not found",
                                 "err:  ***  not found",
                                 "err:  *** alpha not found",
                                 "err:  *** " + std::string(63, 'z') + " not found",
                             }));
}

// A name not found that split recorded as contained in a unit gets a second line naming that unit
// and its file, shown here as "geom.for" for the file name set to "geom".
TEST_F(Driver, CleanupSaysWhichUnitContainsAProcedureNotFound) {
  add_name("helper", false);
  add_name("geom", true);
  // Not const, because slot 0 of its contained list is filled in by hand.
  split_run split;
  split.output.contained[0].seen = true;
  const std::string_view unit = "geom";
  std::ranges::copy(unit, split.output.contained[0].unit.text.begin());
  split.output.contained[0].unit.len = static_cast<std::int32_t>(unit.size());
  set_out_file_name(split.output.contained[0].file, "geom");
  EXPECT_FALSE(cleanup(split));
  EXPECT_EQ(output_.lines(),
            (std::vector<std::string>{
                "err:  *** helper not found",
                "err:  *** helper is contained in unit geom (geom.for): -e selects whole units",
            }));
}

}  // namespace
}  // namespace kerfit
