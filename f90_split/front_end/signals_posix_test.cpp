// kerfit as a whole process under everyday shell signals: a reader of its
// standard output that goes away, a full device, a file-size limit, and
// interrupts.
#include "f90_split/front_end/signals.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "f90_split/front_end/test_child.h"
#include "f90_split/splitting/test_files.h"

namespace kerfit {
namespace {

// One fixed-form unit, named S<i>; its split file is s<i>.for. For example, unit(7) is "
// SUBROUTINE S7\n      END\n" and must land whole in s7.for.
std::string unit(int i) { return "      SUBROUTINE S" + std::to_string(i) + "\n      END\n"; }

// With a count of 0 this returns an empty string. Otherwise the units come in order S0, S1, and so
// on.
std::string many_units(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += unit(i);
  return text;
}

// Every unit of many_units(count) has its file, whole.
void expect_all_units_split(int count) {
  // A count of 0 checks nothing, so rows whose split ends early pass here. ASSERT_EQ stops at the
  // first unit that differs, and the streamed i names it.
  for (int i = 0; i < count; ++i)
    ASSERT_EQ(testing::read_file("s" + std::to_string(i) + ".for"), unit(i)) << i;
}

// A pipe whose ends no child inherits (pipe2, one call for both, is not in
// POSIX 2008).
bool pipe_closed_on_exec(int ends[2]) {
  // Each end is marked close-on-exec one call at a time. If either mark fails, both ends are
  // closed and the caller gets false, so no half-marked pipe remains.
  if (::pipe(ends) != 0) return false;
  for (int i = 0; i < 2; ++i) {
    if (::fcntl(ends[i], F_SETFD, FD_CLOEXEC) != 0) {
      ::close(ends[0]);
      ::close(ends[1]);
      return false;
    }
  }
  return true;
}

// A pipe whose reader has gone: the write end, for the child's standard output.
int pipe_without_reader() {
  // With its only read end closed here, every write the child makes to this pipe fails instead of
  // waiting for a reader. If the pipe cannot be made, this returns -1.
  int ends[2];
  if (!pipe_closed_on_exec(ends)) return -1;
  ::close(ends[0]);
  return ends[1];
}

// Each row runs kerfit with standard output on a broken pipe or on /dev/full. The split must still
// write its files, and the output error must be the last line on standard error. The "nothing
// written there" row passes -nologo and -silent, so nothing goes to standard output, nothing fails
// and the status is exit 0.
TEST(FailedStandardOutput, TheSplitFinishesAndTheFailureIsReportedLast) {
  struct row {
    std::string name;
    bool to_pipe;  // else /dev/full
    std::vector<std::string> args;
    std::string err;
    std::string status;
    // How many of s0.for to s49.for must exist whole afterwards; 0 checks none.
    int units_split;
  };
  const std::string failed = "  *** Error writing to standard output\n";
  // clang-format off
  const row rows[] = {
      {"kerfit lib.f | head", true, {"lib.f"}, failed, "exit 1", 50},
      {"on /dev/full", false, {"lib.f"}, failed, "exit 1", 50},
      {"after the not-found report", false, {"lib.f", "-e", "s7", "-e", "zz"},
       "  *** zz not found\n" + failed, "exit 1", 0},
      {"after a fatal error", false, {"lib.f", "none.f"},
       "  *** Unable to open input file: none.f\n  *** none.f: No such file or directory\n" +
       failed, "exit 1", 50},
      {"after the help text", false, {"-help"}, failed, "exit 1", 0},
      {"nothing written there", false, {"-nologo", "-silent", "lib.f"}, "", "exit 0", 50},
  };
  // clang-format on
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    testing::scratch_dir dir;
    testing::write_file("lib.f", many_units(50));
    // On /dev/full every write fails, as the name of the row says. O_CLOEXEC keeps this descriptor
    // out of the exec'd program except as the standard output it is dup'ed onto.
    const int out = r.to_pipe ? pipe_without_reader() : ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    testing::child_options options;
    options.args = r.args;
    options.out = out;
    testing::kerfit_child child(options);
    EXPECT_EQ(testing::status_text(child.wait()), r.status);
    ::close(out);
    EXPECT_EQ(child.err(), r.err);
    expect_all_units_split(r.units_split);
    // Only the -e rows have "-e" as their second argument. Extracting s7 writes s7.for alone, so
    // s0.for must be absent.
    if (r.args.size() > 1 && r.args[1] == "-e") {
      EXPECT_EQ(testing::read_file("s7.for"), unit(7));
      EXPECT_FALSE(std::filesystem::exists("s0.for"));
    }
  }
}

TEST(FileSizeLimit, AWritePastItGivesTheWriteError) {
  testing::scratch_dir dir;
  std::string input = "      SUBROUTINE BIG\n";
  for (int i = 0; i < 12000; ++i) input += "      X = X + 1\n";
  input += "      END\n";  // line 12002, about 190 kB in all
  testing::write_file("big.f", input);
  testing::child_options options;
  options.args = {"-nologo", "big.f"};
  // before_exec runs in the forked child before exec, so only kerfit gets the limit. Setting
  // rlim_max as well keeps kerfit from raising it again.
  options.before_exec = [] {
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = 64 * 1024;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  };
  testing::kerfit_child child(options);
  EXPECT_EQ(testing::status_text(child.wait()), "exit 1");
  EXPECT_EQ(child.out(), "  Opening input file: big.f\n  big.for\n");
  EXPECT_EQ(child.err(),
            "  *** Error writing line        12002  to file big.for\n"
            "  *** big.for: File too large; big.for is incomplete\n");
  EXPECT_EQ(std::filesystem::file_size("big.for"), 64U * 1024U);
}

// Standard input from a pipe the test writes to, so kerfit waits for more.
class feeding_pipe {
 public:
  // When the pipe cannot be made, both ends stay -1.
  feeding_pipe() {
    int ends[2];
    if (pipe_closed_on_exec(ends)) {
      read_end_ = ends[0];
      write_end_ = ends[1];
    }
  }
  // Copies are deleted because two copies would close the same descriptors twice.
  feeding_pipe(const feeding_pipe&) = delete;
  feeding_pipe& operator=(const feeding_pipe&) = delete;
  ~feeding_pipe() {
    close_read_end();
    close_write_end();
  }
  [[nodiscard]] int read_end() const { return read_end_; }
  // A short write counts as a failure. ASSERT_EQ returns from this method only, so the test goes
  // on.
  void write(std::string_view text) const {
    ASSERT_EQ(::write(write_end_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  // The test closes its copy of the read end once the child has been started with it as standard
  // input. Closing the write end (close_write_end) gives kerfit end of input.
  void close_read_end() {
    if (read_end_ >= 0) ::close(read_end_);
    read_end_ = -1;
  }
  void close_write_end() {
    if (write_end_ >= 0) ::close(write_end_);
    write_end_ = -1;
  }

 private:
  int read_end_ = -1;
  int write_end_ = -1;
};

// Waits until the child's standard output ends with `text` (at most 20 s).
bool wait_for_output(const testing::kerfit_child& child, std::string_view text) {
  // This polls every 10 ms, 2000 times, so at most 20 s. out() rereads the whole capture file on
  // each pass.
  for (int i = 0; i < 2000; ++i) {
    if (child.out().ends_with(text)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// The banner's last text: it is what kerfit has printed last when run without -nologo and no file
// has been opened yet.
const std::string banner_end = "All rights reserved.\n\n";

// In each row the signal arrives either while a.for is being written or before any file exists.
// The child must end by that same signal, print the prepared message and leave a.for on disk only
// if it was opened.
TEST(Interrupt, NamesTheIncompleteFileAndEndsByTheSignal) {
  struct row {
    int sig;
    bool file_open;
  };
  const row rows[] = {
      {SIGINT, true}, {SIGTERM, true}, {SIGHUP, true}, {SIGINT, false}, {SIGTERM, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::to_string(r.sig) + (r.file_open ? " with a.for open" : " before any file"));
    testing::scratch_dir dir;
    feeding_pipe input;
    testing::child_options options;
    options.in = input.read_end();
    testing::kerfit_child child(options);
    input.close_read_end();
    if (r.file_open) {
      // The input has no END, so a.for is still open and incomplete when the signal comes.
      input.write("      SUBROUTINE A\n      X = 1\n");
      ASSERT_TRUE(wait_for_output(child, "\n  a.for\n"));
    } else {
      // A comment line alone opens no file: kerfit holds it and waits for more.
      input.write("C     held, no file yet\n");
      ASSERT_TRUE(wait_for_output(child, banner_end));
    }
    ::kill(child.pid(), r.sig);
    // The status is "signal N", not an exit code. The handler puts back the default action and
    // raises the signal again.
    EXPECT_EQ(testing::status_text(child.wait()), "signal " + std::to_string(r.sig));
    EXPECT_EQ(child.err(),
              r.file_open ? "  *** Interrupted: a.for is incomplete\n" : "  *** Interrupted\n");
    EXPECT_EQ(std::filesystem::exists("a.for"), r.file_open);
  }
}

// Unit A's END completes a.for before B starts, so the message names b.for only and a.for stays
// exactly as written.
TEST(Interrupt, FilesClosedBeforeItStayWhole) {
  testing::scratch_dir dir;
  feeding_pipe input;
  testing::child_options options;
  options.args = {"-nologo"};
  options.in = input.read_end();
  testing::kerfit_child child(options);
  input.close_read_end();
  input.write("      SUBROUTINE A\n      END\n      SUBROUTINE B\n");
  ASSERT_TRUE(wait_for_output(child, "  b.for\n"));
  ::kill(child.pid(), SIGTERM);
  EXPECT_EQ(testing::status_text(child.wait()), "signal " + std::to_string(SIGTERM));
  EXPECT_EQ(child.err(), "  *** Interrupted: b.for is incomplete\n");
  EXPECT_EQ(testing::read_file("a.for"), "      SUBROUTINE A\n      END\n");
}

// Waits until file `name` holds `text` (at most 20 s).
bool wait_for_file(const std::string& name, std::string_view text) {
  // This polls for up to 20 s, because the file may exist before its bytes have all arrived.
  for (int i = 0; i < 2000; ++i) {
    if (std::filesystem::exists(name) && testing::read_file(name) == text) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// After its END a unit's file waits, open, for comments that may still
// follow: it is whole, and an interrupt names no file. A file kept open by a
// conditional has not ended.
TEST(Interrupt, NamesNoFileWhoseUnitHasEnded) {
  // Each row gives the input, and the message expected after SIGINT once a.for has been announced.
  struct row {
    std::string what;
    std::string input;
    std::string err;
  };
  const std::string unit_a = "      SUBROUTINE A\n      X = 1\n      END\n";
  const row rows[] = {
      {"after END", unit_a, "  *** Interrupted\n"},
      {"after END and a comment", unit_a + "C     a comment after it\n", "  *** Interrupted\n"},
      {"after END inside #ifdef", "#ifdef BIG\n" + unit_a,
       "  *** Interrupted: a.for is incomplete\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    testing::scratch_dir dir;
    feeding_pipe input;
    testing::child_options options;
    options.args = {"-nologo"};
    options.in = input.read_end();
    testing::kerfit_child child(options);
    input.close_read_end();
    input.write(r.input);
    ASSERT_TRUE(wait_for_output(child, "  a.for\n"));
    // The expected message chooses the branch: a plain "Interrupted" means the unit has ended and
    // a.for must already be whole on disk.
    if (r.err == "  *** Interrupted\n") {
      // The unit goes to disk at its END.
      ASSERT_TRUE(wait_for_file("a.for", unit_a));
    } else {
      // Kept open, the file is written in blocks: give the END time to pass.
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ::kill(child.pid(), SIGINT);
    EXPECT_EQ(testing::status_text(child.wait()), "signal " + std::to_string(SIGINT));
    EXPECT_EQ(child.err(), r.err);
    if (r.err == "  *** Interrupted\n") {
      EXPECT_EQ(testing::read_file("a.for"), unit_a);
    }
  }
}

// SIGINT ignored before exec stays ignored across exec, and kerfit keeps it so. The kill does
// nothing: END and end of input then finish the run with exit 0 and a whole a.for.
TEST(Interrupt, OneIgnoredAtStartStaysIgnored) {
  testing::scratch_dir dir;
  feeding_pipe input;
  testing::child_options options;
  options.args = {"-nologo"};
  options.in = input.read_end();
  options.before_exec = [] { ::signal(SIGINT, SIG_IGN); };  // as for a background job
  testing::kerfit_child child(options);
  input.close_read_end();
  input.write("      SUBROUTINE A\n");
  ASSERT_TRUE(wait_for_output(child, "  a.for\n"));
  ::kill(child.pid(), SIGINT);
  input.write("      END\n");
  // With the test's write end closed, the child is the only holder of the pipe's write side, so it
  // reads end of input.
  input.close_write_end();
  EXPECT_EQ(testing::status_text(child.wait()), "exit 0");
  EXPECT_EQ(child.err(), "");
  EXPECT_EQ(testing::read_file("a.for"), "      SUBROUTINE A\n      END\n");
}

// The test checks the prepared message in this process, without a child. The name is 90 'n's plus
// ".f90", 94 characters. It goes on lines of its own after a line break: 79 characters first, then
// the other 11 with ".f90 is incomplete".
TEST(InterruptMessage, IsAMessageLinePreparedForTheIncompleteFile) {
  // The message is changed only while an interrupts_held object lives, as it does for this whole
  // test.
  const interrupts_held held;
  note_no_incomplete_output();
  EXPECT_EQ(interrupt_message(), "  *** Interrupted\n");
  EXPECT_FALSE(output_incomplete());
  note_incomplete_output("alpha.for");
  EXPECT_EQ(interrupt_message(), "  *** Interrupted: alpha.for is incomplete\n");
  EXPECT_TRUE(output_incomplete());
  const std::string long_name(90, 'n');
  note_incomplete_output(long_name + ".f90");
  EXPECT_EQ(interrupt_message(), "  *** Interrupted: \n " + std::string(79, 'n') + "\n " +
                                     std::string(11, 'n') + ".f90 is incomplete\n");
  note_no_incomplete_output();
  EXPECT_EQ(interrupt_message(), "  *** Interrupted\n");
}

}  // namespace
}  // namespace kerfit
