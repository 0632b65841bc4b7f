// The built kerfit under faults of its surroundings: a full disk, a file-size
// limit, a spill file that cannot grow, things already standing at a unit's
// name, every generated name taken, another process creating names, a
// read-only directory, an unreadable input, a descriptor limit. Each run is a
// separate process; a test that needs root (a tmpfs of its own, another user)
// skips where it cannot have it.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/faults/run_kerfit.h"

namespace kerfit::faults {
namespace {

std::size_t count_lines(std::string_view s) {
  return static_cast<std::size_t>(std::count(s.begin(), s.end(), '\n'));
}

// A fixed-form subroutine of `body` statements between its two lines.
std::string unit(std::string_view name, int body) {
  std::string s = "      SUBROUTINE " + std::string(name) + "\n";
  for (int i = 0; i < body; ++i) s += "      X = X + " + std::to_string(i) + "\n";
  return s + "      END\n";
}

// Comment lines, `bytes` of them or a little more.
std::string comments(std::size_t bytes) {
  std::string s;
  for (int i = 0; s.size() < bytes; ++i) s += "C     held comment line " + std::to_string(i) + "\n";
  return s;
}

std::vector<std::string> entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The number in " *** Error writing line N to file NAME", followed by the
// line that gives the system's reason and says NAME is incomplete; -1 when
// the messages are not these.
long written_line_number(const std::string& err, std::string_view file,
                         std::string_view reason = "No space left on device") {
  const std::string name(file);
  const std::regex message("^  \\*\\*\\* Error writing line +([0-9]+)  to file " + name +
                           "\n  \\*\\*\\* " + name + ": " + std::string(reason) + "; " + name +
                           " is incomplete\n$");
  std::smatch m;
  return std::regex_match(err, m, message) ? std::stol(m[1]) : -1;
}

class Faults : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "kerfit-faults-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    base_ = tmpl;
    work_ = base_ / "work";
    fs::create_directory(work_);
    // Another user must be able to reach the inputs and the program.
    fs::permissions(base_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(work_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(base_, ignored);
  }

  // Writes an input next to the working directory; kerfit names it "../name".
  void input(std::string_view name, std::string_view bytes) const {
    write_file(base_ / name, bytes);
  }

  run_result run(run_request request) const {
    if (request.cwd.empty()) request.cwd = work_;
    return run_kerfit(request, base_);
  }

  // kerfit copied where an unprivileged user can run it.
  fs::path program_for_others() const {
    fs::path copy = base_ / "kerfit";
    fs::copy_file(kerfit_binary(), copy, fs::copy_options::overwrite_existing);
    return copy;
  }

  fs::path base_;
  fs::path work_;
};

// ---------------------------------------------------------------------------
// A full disk, a file-size limit, a spill file that cannot grow
// ---------------------------------------------------------------------------

TEST_F(Faults, FullDiskWhileWritingKeepsEarlierFilesAndAPrefixOfTheUnit) {
  if (!can_mount_tmpfs()) GTEST_SKIP() << "needs to mount a tmpfs (root in a mount namespace)";
  const std::string a = unit("A", 2);
  const std::string b = unit("B", 60000);  // about 1 MB, on 256 kB
  input("in.f", a + b + unit("C", 1));
  const run_result r =
      run({.args = {"-nologo", "../in.f"}, .tmpfs_size = "256k", .kept = base_ / "kept"});

  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "  Opening input file: ../in.f\n  a.for\n  b.for\n");
  const long n = written_line_number(r.err, "b.for");
  ASSERT_GT(n, 0) << r.err;
  EXPECT_EQ(entries(base_ / "kept"), (std::vector<std::string>{"a.for", "b.for"}));
  EXPECT_EQ(read_file(base_ / "kept/a.for"), a);
  const std::string partial = read_file(base_ / "kept/b.for");
  EXPECT_GT(partial.size(), 0U);
  EXPECT_LT(partial.size(), b.size());
  EXPECT_TRUE(b.starts_with(partial)) << "b.for is not a prefix of its unit";
  // The line named is one given to the file and not all of it reached the disk.
  EXPECT_GT(static_cast<std::size_t>(n), count_lines(partial));
  EXPECT_LE(static_cast<std::size_t>(n), count_lines(b));
}

TEST_F(Faults, FullDiskAtAUnitsEndNamesItsEndLine) {
  if (!can_mount_tmpfs()) GTEST_SKIP() << "needs to mount a tmpfs (root in a mount namespace)";
  // B fits in kerfit's write buffer but not on the disk: the failing write is
  // the one at B's END.
  const std::string a = unit("A", 2);
  const std::string b = unit("B", 12000);  // about 200 kB, on 128 kB
  input("in.f", a + b + unit("C", 1));
  const run_result r =
      run({.args = {"-nologo", "../in.f"}, .tmpfs_size = "128k", .kept = base_ / "kept"});

  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(written_line_number(r.err, "b.for"), static_cast<long>(count_lines(b))) << r.err;
  EXPECT_EQ(entries(base_ / "kept"), (std::vector<std::string>{"a.for", "b.for"}));
  EXPECT_EQ(read_file(base_ / "kept/a.for"), a);
  EXPECT_TRUE(b.starts_with(read_file(base_ / "kept/b.for")));
}

TEST_F(Faults, FullDiskAtCloseIsReportedAsAWriteError) {
  if (!can_mount_tmpfs()) GTEST_SKIP() << "needs to mount a tmpfs (root in a mount namespace)";
  // B has no END: its file is written out only when the input ends.
  const std::string a = unit("A", 2);
  std::string b = unit("B", 12000);
  b.resize(b.size() - std::string_view("      END\n").size());
  input("in.f", a + b);
  const run_result r =
      run({.args = {"-nologo", "../in.f"}, .tmpfs_size = "128k", .kept = base_ / "kept"});

  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(written_line_number(r.err, "b.for"), static_cast<long>(count_lines(b))) << r.err;
  EXPECT_EQ(read_file(base_ / "kept/a.for"), a);
  EXPECT_TRUE(b.starts_with(read_file(base_ / "kept/b.for")));
}

TEST_F(Faults, FileSizeLimitIsAWriteError) {
  const std::string a = unit("A", 2);
  const std::string b = unit("B", 60000);
  input("in.f", a + b);
  const run_result r =
      run({.args = {"-nologo", "../in.f"}, .limits = {{RLIMIT_FSIZE, 100 * 1024}}});

  EXPECT_EQ(r.status, 1);
  const long n = written_line_number(r.err, "b.for", "File too large");
  ASSERT_GT(n, 0) << r.err;
  EXPECT_EQ(read_file(work_ / "a.for"), a);
  const std::string partial = read_file(work_ / "b.for");
  EXPECT_EQ(partial.size(), 100U * 1024U);
  EXPECT_TRUE(b.starts_with(partial));
  EXPECT_GT(static_cast<std::size_t>(n), count_lines(partial));
}

// Special characters of a regular expression in `text` made plain.
std::string regex_escaped(std::string_view text) {
  std::string s;
  for (const char c : text) {
    if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) s += '\\';
    s += c;
  }
  return s;
}

// " *** Unable to hold line N in a temporary file in DIR: REASON", laid
// out in 80 columns, the reason on a line of its own where it does not fit.
std::regex cannot_hold(const fs::path& directory, std::string_view reason) {
  return std::regex("^  \\*\\*\\* Unable to hold line +[0-9]+  in a temporary file in(\n )? " +
                    regex_escaped(directory.string()) + ":(\n )? " + regex_escaped(reason) + "\n$");
}

// Held lines of standard input, which cannot be read twice, go on past the
// store's memory in a spill file.
TEST_F(Faults, ASpillFileThatCannotGrowStopsTheRunKeepingEarlierFiles) {
  if (!can_mount_tmpfs()) GTEST_SKIP() << "needs to mount a tmpfs (root in a mount namespace)";
  // 2 MB of comments before B: past its first megabyte the store spills into
  // an unnamed file in the current directory, which has 256 kB.
  const std::string a = unit("A", 2);
  input("in.f", a + comments(2 << 20) + unit("B", 1));
  const run_result r = run({.args = {"-nologo"},
                            .stdin_from = base_ / "in.f",
                            .tmpfs_size = "256k",
                            .kept = base_ / "kept"});

  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(std::regex_match(r.err, cannot_hold(work_, "No space left on device"))) << r.err;
  EXPECT_EQ(r.out, "  a.for\n");
  EXPECT_EQ(entries(base_ / "kept"), std::vector<std::string>{"a.for"});
  EXPECT_EQ(read_file(base_ / "kept/a.for"), a);
}

TEST_F(Faults, ASpillFileGoesWhereTmpdirSaysAndItsFailureSaysWhy) {
  const std::string a = unit("A", 2);
  const std::string b = unit("B", 1);
  const std::string held = comments(2 << 20);
  input("in.f", a + held + b);
  fs::create_directory(base_ / "spill");
  fs::create_directory(base_ / "unused");
  input("a-file", "");
  struct row {
    const char* what;
    fs::path tmpdir;  // empty: not set
    std::vector<std::pair<int, rlim_t>> limits;
    fs::path named;  // the directory the message names
    const char* reason;
  };
  const row rows[] = {
      {"TMPDIR names no directory",
       base_ / "missing",
       {},
       base_ / "missing",
       "No such file or directory"},
      {"TMPDIR names a file", base_ / "a-file", {}, base_ / "a-file", "Not a directory"},
      {"a file-size limit in TMPDIR",
       base_ / "spill",
       {{RLIMIT_FSIZE, 100 * 1024}},
       base_ / "spill",
       "File too large"},
      {"a file-size limit in the current directory",
       {},
       {{RLIMIT_FSIZE, 100 * 1024}},
       fs::canonical(work_),
       "File too large"},
  };
  for (const row& rw : rows) {
    SCOPED_TRACE(rw.what);
    fs::remove_all(work_);
    fs::create_directory(work_);
    std::vector<std::string> env;
    if (!rw.tmpdir.empty()) env.push_back("TMPDIR=" + rw.tmpdir.string());
    const run_result r =
        run({.args = {"-nologo"}, .stdin_from = base_ / "in.f", .limits = rw.limits, .env = env});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(std::regex_match(r.err, cannot_hold(rw.named, rw.reason))) << r.err;
    EXPECT_EQ(entries(work_), std::vector<std::string>{"a.for"});
    EXPECT_EQ(read_file(work_ / "a.for"), a);
  }
  // With room where TMPDIR says, the spill file is made there and gone at
  // the end.
  fs::remove_all(work_);
  fs::create_directory(work_);
  const run_result r = run({.args = {"-nologo"},
                            .stdin_from = base_ / "in.f",
                            .env = {"TMPDIR=" + (base_ / "spill").string()}});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(work_ / "b.for"), held + b);
  EXPECT_TRUE(fs::is_empty(base_ / "spill"));
}

// ---------------------------------------------------------------------------
// -e needs no room beyond its output
// ---------------------------------------------------------------------------

// Units "<stem>0"... of about `bytes` in all, each of 200 statements.
std::string many_units(std::string_view stem, std::size_t bytes) {
  std::string s;
  for (int i = 0; s.size() < bytes; ++i) s += unit(std::string(stem) + std::to_string(i), 200);
  return s;
}

TEST_F(Faults, SelectingTheLastUnitOfALargeInputNeedsNoRoomForTheOthers) {
  // 40 MB of units that -e does not name, held until each one's END, then
  // the one it names.
  const std::string last = unit("LAST", 2);
  input("big.f", many_units("U", 40 << 20) + last);
  const run_result limited =
      run({.args = {"-nologo", "-e", "last", "../big.f"}, .limits = {{RLIMIT_FSIZE, 20 << 20}}});
  EXPECT_EQ(limited.status, 0) << limited.err;
  EXPECT_EQ(limited.err, "");
  EXPECT_EQ(entries(work_), std::vector<std::string>{"last.for"});
  EXPECT_EQ(read_file(work_ / "last.for"), last);

  if (!can_mount_tmpfs()) GTEST_SKIP() << "needs to mount a tmpfs (root in a mount namespace)";
  const run_result small_disk = run(
      {.args = {"-nologo", "-e", "last", "../big.f"}, .tmpfs_size = "32m", .kept = base_ / "kept"});
  EXPECT_EQ(small_disk.status, 0) << small_disk.err;
  EXPECT_EQ(entries(base_ / "kept"), std::vector<std::string>{"last.for"});
  EXPECT_EQ(read_file(base_ / "kept/last.for"), last);
}

TEST_F(Faults, AUnitThatJoinsLateMakesTheSameFileFromANamedFileAndFromStandardInput) {
  // A group of modules under one conditional, 3 MB before the one -e names:
  // the file is made late, with every line since the group's start, read
  // again from the named file and spilled from standard input.
  std::string group = "#ifdef USE_GROUP\n";
  for (int i = 0; group.size() < (3 << 20); ++i) {
    group += "      MODULE M" + std::to_string(i) + "\n";
    for (int k = 0; k < 100; ++k) group += "      INTEGER :: V" + std::to_string(k) + "\n";
    group += "      END MODULE\n";
  }
  group += "      MODULE LATE\n      END MODULE\n#endif\n";
  const std::string before = unit("A", 2);
  input("group.f", before + "C     the group\n" + group + unit("B", 2));
  for (const bool from_stdin : {false, true}) {
    SCOPED_TRACE(from_stdin ? "standard input" : "a named file");
    fs::remove_all(work_);
    fs::create_directory(work_);
    const run_result r =
        from_stdin
            ? run({.args = {"-nologo", "-silent", "-e", "late"}, .stdin_from = base_ / "group.f"})
            : run({.args = {"-nologo", "-silent", "-e", "late", "../group.f"}});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(entries(work_), std::vector<std::string>{"m0.for"});
    EXPECT_TRUE(read_file(work_ / "m0.for") == "C     the group\n" + group)
        << "m0.for is not the group byte for byte";
  }
}

// ---------------------------------------------------------------------------
// Names that are taken
// ---------------------------------------------------------------------------

TEST_F(Faults, ThingsAtAUnitsNameAreNeitherFollowedNorOpened) {
  const std::string target_text = "the target of a link\n";
  write_file(base_ / "target", target_text);
  write_file(work_ / "a.for", "theirs\n");
  fs::create_directory(work_ / "b.for");
  ASSERT_EQ(::mkfifo((work_ / "c.for").c_str(), 0644), 0);  // opening it would hang the run
  fs::create_symlink("../target", work_ / "d.for");
  fs::create_symlink("../missing", work_ / "e.for");
  const std::string units[] = {unit("A", 1), unit("B", 1), unit("C", 1),
                               unit("D", 1), unit("E", 1), unit("F", 1)};
  std::string all;
  for (const std::string& u : units) all += u;
  input("in.f", all);
  const run_result r = run({.args = {"-nologo", "../in.f"}});

  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err,
            "  *** 5 units got generated names because their files existed before the run\n");
  EXPECT_EQ(r.out,
            "  Opening input file: ../in.f\n"
            "  zzz000.for (prog_unit a)\n"
            "  zzz001.for (prog_unit b)\n"
            "  zzz002.for (prog_unit c)\n"
            "  zzz003.for (prog_unit d)\n"
            "  zzz004.for (prog_unit e)\n"
            "  f.for\n");
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(read_file(work_ / ("zzz00" + std::to_string(i) + ".for")), units[i]);
  EXPECT_EQ(read_file(work_ / "f.for"), units[5]);
  EXPECT_EQ(read_file(work_ / "a.for"), "theirs\n");
  EXPECT_TRUE(fs::is_empty(work_ / "b.for"));
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(work_ / "c.for")));
  EXPECT_EQ(fs::read_symlink(work_ / "d.for"), "../target");
  EXPECT_EQ(read_file(base_ / "target"), target_text);
  EXPECT_EQ(fs::read_symlink(work_ / "e.for"), "../missing");
  EXPECT_FALSE(fs::exists(base_ / "missing"));
  EXPECT_EQ(entries(base_),
            (std::vector<std::string>{"in.f", "stderr", "stdout", "target", "work"}));
}

TEST_F(Faults, AllGeneratedNamesTaken) {
  for (int k = 0; k < 1000; ++k) {
    char name[16];
    std::snprintf(name, sizeof name, "zzz%03d.for", k);
    write_file(work_ / name, "theirs\n");
  }
  write_file(work_ / "a.for", "theirs\n");
  const std::string b = unit("B", 3);
  input("in.f", b + unit("A", 1) + unit("C", 1));
  const run_result r = run({.args = {"-nologo", "../in.f"}});

  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "  *** Unable to create unique file name ***\n");
  EXPECT_EQ(r.out, "  Opening input file: ../in.f\n  b.for\n");
  EXPECT_EQ(read_file(work_ / "b.for"), b);
  EXPECT_EQ(entries(work_).size(), 1002U);  // the planted 1001 and b.for
  for (const std::string& name : entries(work_)) {
    if (name == "b.for") continue;
    EXPECT_EQ(read_file(work_ / name), "theirs\n") << name;
  }
}

// Another process creates files under the names kerfit wants while it runs:
// ten before it starts, the rest racing it. Whoever creates a name first owns
// it; kerfit never touches a file of the other's.
TEST_F(Faults, NamesCreatedByARacingProcessAreLeftAlone) {
  std::vector<std::string> wanted;
  std::string all;
  for (int u = 0; u < 60; ++u) {
    const std::string name = "u" + std::to_string(u);
    all += unit(name, 400);
    wanted.push_back(name + ".for");
  }
  for (int k = 0; k < 100; ++k) {
    char name[16];
    std::snprintf(name, sizeof name, "zzz%03d.for", k);
    wanted.emplace_back(name);
  }
  input("in.f", all);
  const fs::path log = base_ / "racer.log";

  const auto create = [&](const std::string& name, int log_fd) {
    const int fd = ::open((work_ / name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) return;
    const std::string text = "racer " + name + "\n";
    (void)!::write(fd, text.data(), text.size());
    ::close(fd);
    const std::string line = name + "\n";
    (void)!::write(log_fd, line.data(), line.size());
  };
  const int log_fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  ASSERT_GE(log_fd, 0);
  for (int k = 0; k < 10; ++k) create(wanted[static_cast<std::size_t>(k) * 6], log_fd);
  const pid_t racer = ::fork();
  if (racer == 0) {
    // A name every 200 µs, alternating between unit names and generated
    // ones, for at most ten seconds.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (std::size_t i = 0; std::chrono::steady_clock::now() < until; ++i) {
      create(wanted[i % 2 == 0 ? (i / 2) % 60 : 60 + (i / 2) % 100], log_fd);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ::_exit(0);
  }
  ASSERT_GT(racer, 0);
  const run_result r = run({.args = {"-nologo", "../in.f"}});
  ::kill(racer, SIGKILL);
  ::waitpid(racer, nullptr, 0);
  ::close(log_fd);

  EXPECT_EQ(r.status, 0);
  std::set<std::string> theirs;
  const std::string racer_log = read_file(log);
  for (std::size_t at = 0, nl; (nl = racer_log.find('\n', at)) != std::string::npos; at = nl + 1)
    theirs.insert(racer_log.substr(at, nl - at));
  for (const std::string& name : theirs)
    EXPECT_EQ(read_file(work_ / name), "racer " + name + "\n") << name;

  // kerfit's own files, from its notices: none of theirs, and in creation
  // order they give back the input.
  std::set<std::string> ours;
  std::string joined;
  int generated = 0;  // units that lost their own name to the racer
  const std::regex notice("  ([a-z0-9]+\\.for)( \\(prog_unit [a-z0-9]+\\))?");
  for (std::size_t at = 0, nl; (nl = r.out.find('\n', at)) != std::string::npos; at = nl + 1) {
    const std::string line = r.out.substr(at, nl - at);
    std::smatch m;
    if (line == "  Opening input file: ../in.f") continue;
    ASSERT_TRUE(std::regex_match(line, m, notice)) << line;
    EXPECT_EQ(theirs.count(m[1]), 0U) << m[1];
    ours.insert(m[1]);
    if (m[2].matched) ++generated;
    joined += read_file(work_ / std::string(m[1]));
  }
  EXPECT_EQ(r.err,
            generated == 0 ? std::string()
            : generated == 1
                ? "  *** 1 unit got a generated name because its file existed before the run\n"
                : "  *** " + std::to_string(generated) +
                      " units got generated names because their files existed before the run\n");
  EXPECT_EQ(ours.size(), 60U);
  EXPECT_TRUE(joined == all) << "kerfit's files do not give back the input";
  EXPECT_EQ(entries(work_).size(), ours.size() + theirs.size());
  ::testing::Test::RecordProperty("names_taken_by_the_racer", static_cast<int>(theirs.size()));
}

// ---------------------------------------------------------------------------
// Permissions and descriptors
// ---------------------------------------------------------------------------

TEST_F(Faults, ReadOnlyCurrentDirectory) {
  run_request request{.args = {"-nologo", "../in.f"}};
  if (::geteuid() == 0) {
    // Root writes into a read-only directory anyway: run as another user.
    request.user = unprivileged_user();
    if (!request.user) GTEST_SKIP() << "running as root and no unprivileged user to become";
    request.program = program_for_others();
  }
  input("in.f", unit("A", 1));
  fs::permissions(work_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read |
                             fs::perms::others_exec);
  const run_result r = run(request);

  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "  Opening input file: ../in.f\n");
  EXPECT_EQ(r.err,
            "  *** Unable to open output file: a.for for prog_unit a\n"
            "  *** a.for: Permission denied\n");
  EXPECT_TRUE(fs::is_empty(work_));
}

TEST_F(Faults, UnreadableInputStopsTheRunAfterTheInputsBeforeIt) {
  run_request request{.args = {"-nologo", "../ok.f", "../secret.f"}};
  if (::geteuid() == 0) {
    // Root reads any file: run as another user, in a directory it may write.
    request.user = unprivileged_user();
    if (!request.user) GTEST_SKIP() << "running as root and no unprivileged user to become";
    request.program = program_for_others();
    ASSERT_EQ(::chown(work_.c_str(), request.user->uid, request.user->gid), 0);
  }
  const std::string a = unit("A", 1);
  input("ok.f", a);
  input("secret.f", unit("B", 1));
  fs::permissions(base_ / "secret.f", fs::perms::owner_read | fs::perms::owner_write);
  if (::geteuid() != 0) fs::permissions(base_ / "secret.f", fs::perms::none);
  const run_result r = run(request);

  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "  Opening input file: ../ok.f\n  a.for\n  Opening input file: ../secret.f\n");
  EXPECT_EQ(r.err,
            "  *** Unable to open input file: ../secret.f\n"
            "  *** ../secret.f: Permission denied\n");
  EXPECT_EQ(entries(work_), std::vector<std::string>{"a.for"});
  EXPECT_EQ(read_file(work_ / "a.for"), a);
}

TEST_F(Faults, DescriptorLimitOfFourFiles) {
  // Standard input, output and error take three; one is left.
  const std::string a = unit("A", 2);
  const std::string b = unit("B", 2);
  input("in.f", a + b);
  input("held.f", a + comments(2 << 20) + b);
  struct row {
    const char* what;
    std::vector<std::string> args;
    const char* stdin_from;
    int status;
    std::string err;  // a regular expression
    std::vector<std::string> files;
  };
  // clang-format off
  const row rows[] = {
      {"the input file takes the last descriptor", {"-nologo", "../in.f"}, "", 1,
       "  \\*\\*\\* Unable to open output file: a\\.for for prog_unit a\n"
       "  \\*\\*\\* a\\.for: Too many open files\n", {}},
      {"from standard input one output file at a time fits", {"-nologo"}, "in.f", 0, "",
       {"a.for", "b.for"}},
      {"the spill file takes the last descriptor while a.for waits", {"-nologo"}, "held.f", 1,
       "  \\*\\*\\* Unable to hold line +[0-9]+  in a temporary file in /tmp:\n"
       "  Too many open files\n",
       {"a.for"}},
  };
  // clang-format on
  for (const row& rw : rows) {
    SCOPED_TRACE(rw.what);
    fs::remove_all(work_);
    fs::create_directory(work_);
    const run_result r = run({.args = rw.args,
                              .stdin_from = *rw.stdin_from ? base_ / rw.stdin_from : fs::path(),
                              .limits = {{RLIMIT_NOFILE, 4}}});
    EXPECT_EQ(r.status, rw.status);
    EXPECT_TRUE(std::regex_match(r.err, std::regex(rw.err))) << r.err;
    EXPECT_EQ(entries(work_), rw.files);
    if (!rw.files.empty()) {
      EXPECT_EQ(read_file(work_ / "a.for"), a);
    }
    if (rw.files.size() > 1) {
      EXPECT_EQ(read_file(work_ / "b.for"), b);
    }
  }
}

}  // namespace
}  // namespace kerfit::faults
