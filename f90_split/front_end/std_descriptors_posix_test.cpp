// kerfit started with standard descriptors closed: nothing it opens later may
// take their place.
#include "f90_split/front_end/std_descriptors.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "f90_split/front_end/test_child.h"
#include "f90_split/splitting/test_files.h"

namespace kerfit {
namespace {

bool is_dev_null(int fd) {
  struct stat at {};
  struct stat dev_null {};
  return ::fstat(fd, &at) == 0 && ::stat("/dev/null", &dev_null) == 0 &&
         at.st_rdev == dev_null.st_rdev && S_ISCHR(at.st_mode);
}

TEST(StandardDescriptorsDeathTest, EachClosedOneIsOpenedOnDevNull) {
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    SCOPED_TRACE(fd);
    EXPECT_EXIT(
        {
          ::close(fd);
          const bool opened = open_closed_standard_descriptors();
          const int next = ::open("/dev/null", O_RDONLY);  // what kerfit opens next
          std::_Exit(opened && is_dev_null(fd) && next > STDERR_FILENO ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
  }
}

TEST(StandardDescriptorsDeathTest, OpenOnesAreLeftAlone) {
  EXPECT_EXIT(
      {
        const int before = ::fcntl(STDERR_FILENO, F_GETFL);
        const bool opened = open_closed_standard_descriptors();
        const bool untouched =
            !is_dev_null(STDERR_FILENO) && ::fcntl(STDERR_FILENO, F_GETFL) == before;
        std::_Exit(opened && untouched ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

const std::string two_units =
    "C     two units\n"
    "      SUBROUTINE ALPHA\n"
    "      END\n"
    "      SUBROUTINE BETA\n"
    "      END\n";

// More than the held-line store keeps in memory: the store spills to a file.
std::string spilling_input() {
  std::string text;
  for (int i = 0; i < 40000; ++i)
    text += "C     held comment line " + std::to_string(100000 + i) + "\n";
  return text + "      SUBROUTINE ALPHA\n      END\n";
}

// Every row must end normally, with nothing on standard error (where it is
// open) and alpha.for holding exactly its unit.
TEST(StandardDescriptors, ClosedOnesNeverReceiveAnotherFilesBytes) {
  struct row {
    std::string name;
    std::string input;  // in.f: standard input, or named on the command line
    std::vector<std::string> args;
    bool close_in, close_out, close_err;
    std::string alpha;  // alpha.for as it must be; empty: no such file
  };
  const std::string alpha = "C     two units\n      SUBROUTINE ALPHA\n      END\n";
  // clang-format off
  const row rows[] = {
      // The banner and notices would go into alpha.for, the first file opened.
      {"stdout", two_units, {}, false, true, false, alpha},
      // The spill file would take descriptor 1 and a notice overwrite held bytes.
      {"stdout, held lines spilled", spilling_input(), {"-nologo"}, false, true, false,
       spilling_input()},
      // The named input would be descriptor 0 and alpha.for descriptor 1.
      {"all three, named input", two_units, {"in.f"}, true, true, true, alpha},
      // A closed standard input reads as empty, not as a read error.
      {"stdin", "", {"-nologo"}, true, false, false, ""},
  };
  // clang-format on
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    testing::scratch_dir dir;
    testing::write_file("in.f", r.input);
    const int input = ::open("in.f", O_RDONLY | O_CLOEXEC);
    testing::child_options options;
    options.args = r.args;
    if (r.args.empty() || r.args.back() != "in.f") options.in = input;
    if (r.close_in) options.in = testing::closed_fd;
    if (r.close_out) options.out = testing::closed_fd;
    if (r.close_err) options.err = testing::closed_fd;
    testing::kerfit_child child(options);
    EXPECT_EQ(testing::status_text(child.wait()), "exit 0");
    ::close(input);
    EXPECT_EQ(child.err(), "");
    if (r.alpha.empty()) {
      EXPECT_FALSE(std::filesystem::exists("alpha.for"));
    } else {
      const std::string got = testing::read_file("alpha.for");
      const auto differ = std::ranges::mismatch(got, r.alpha);
      EXPECT_TRUE(got == r.alpha) << "alpha.for (" << got.size() << " bytes, " << r.alpha.size()
                                  << " expected) differs from byte " << (differ.in1 - got.begin());
    }
  }
}

}  // namespace
}  // namespace kerfit
