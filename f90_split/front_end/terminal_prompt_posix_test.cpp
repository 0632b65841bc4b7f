// kerfit started with a terminal on standard input: before it reads, it says
// that it is waiting for Fortran source and how to end it, so a user who
// forgot the file name is not left at a silent cursor. A pseudo-terminal
// stands in for the user's.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "f90_split/front_end/test_child.h"
#include "f90_split/splitting/test_files.h"

namespace kerfit {
namespace {

// A pseudo-terminal pair: kerfit reads the slave side, the test types on the
// master side.
class pseudo_terminal {
 public:
  pseudo_terminal() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    // NOLINTNEXTLINE(concurrency-mt-unsafe): the test makes no other thread
    const char* name = ::ptsname(master_);
    if (name != nullptr) slave_ = ::open(name, O_RDWR | O_NOCTTY);
  }
  pseudo_terminal(const pseudo_terminal&) = delete;
  pseudo_terminal& operator=(const pseudo_terminal&) = delete;
  ~pseudo_terminal() {
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
  }

  [[nodiscard]] bool ok() const { return master_ >= 0 && slave_ >= 0; }
  [[nodiscard]] int slave() const { return slave_; }

  // Types `text` as a user would; "\x04" at the start of a line ends input.
  void type(const std::string& text) const {
    ASSERT_EQ(::write(master_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }

 private:
  int master_ = -1;
  int slave_ = -1;
};

testing::child_options started(std::vector<std::string> args, int in = testing::dev_null_fd) {
  testing::child_options options;
  options.args = std::move(args);
  options.in = in;
  return options;
}

const std::string prompt = "  Reading Fortran source from standard input (end with Ctrl-D)\n";

TEST(TerminalPrompt, ATerminalOnStandardInputIsToldHowToEndInput) {
  struct row {
    std::vector<std::string> args;
    std::string err;
  };
  const row rows[] = {
      {{"-nologo"}, prompt},
      {{"-nologo", "-silent"}, prompt},  // the prompt is no notice: -silent keeps it
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.args.back());
    testing::scratch_dir dir;
    pseudo_terminal terminal;
    if (!terminal.ok()) GTEST_SKIP() << "no pseudo-terminal on this system";
    terminal.type("      SUBROUTINE A\n      END\n\x04");
    testing::kerfit_child kerfit(started(r.args, terminal.slave()));
    EXPECT_EQ(testing::status_text(kerfit.wait()), "exit 0");
    EXPECT_EQ(kerfit.err(), r.err);
    EXPECT_EQ(testing::read_file("a.for"), "      SUBROUTINE A\n      END\n");
  }
}

TEST(TerminalPrompt, NoPromptWhenNothingIsRead) {
  testing::scratch_dir dir;
  pseudo_terminal terminal;
  if (!terminal.ok()) GTEST_SKIP() << "no pseudo-terminal on this system";
  testing::write_file("a.f", "      END\n");
  // An input file is read, not the terminal; a rejected word reads nothing.
  testing::kerfit_child named(started({"-nologo", "a.f"}, terminal.slave()));
  EXPECT_EQ(testing::status_text(named.wait()), "exit 0");
  EXPECT_EQ(named.err(), "");
  testing::kerfit_child rejected(started({"-nologo", "-x"}, terminal.slave()));
  EXPECT_EQ(testing::status_text(rejected.wait()), "exit 1");
  EXPECT_EQ(rejected.err(),
            "  *** Unrecognized option: -x ***\n"
            "  *** No input file left to split; standard input was not read\n");
}

TEST(TerminalPrompt, NoPromptWhenStandardInputIsNoTerminal) {
  testing::scratch_dir dir;
  testing::kerfit_child kerfit(started({"-nologo"}));  // /dev/null: a device, no terminal
  EXPECT_EQ(testing::status_text(kerfit.wait()), "exit 0");
  EXPECT_EQ(kerfit.err(), "");
}

}  // namespace
}  // namespace kerfit
