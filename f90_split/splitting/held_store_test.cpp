#include "f90_split/splitting/held_store.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "f90_split/splitting/test_files.h"

namespace kerfit {
namespace {

std::string drain_all(held_store& store) {
  std::string out;
  EXPECT_TRUE(store.drain([&](std::string_view bytes) {
    out += bytes;
    return true;
  }));
  EXPECT_TRUE(store.empty());
  return out;
}

std::string numbered_lines(int from, int count) {
  std::string s;
  for (int i = from; i < from + count; ++i) s += "C     comment line " + std::to_string(i) + "\n";
  return s;
}

// TMPDIR set to `value` (nullptr: not set) while the object lives; tests
// run on one thread.
class tmpdir_as {
 public:
  explicit tmpdir_as(const char* value) {
    // NOLINTNEXTLINE(concurrency-mt-unsafe)
    if (const char* old = std::getenv("TMPDIR")) old_ = old;
    set(value);
  }
  tmpdir_as(const tmpdir_as&) = delete;
  tmpdir_as& operator=(const tmpdir_as&) = delete;
  ~tmpdir_as() { set(old_.empty() ? nullptr : old_.c_str()); }

 private:
  static void set(const char* value) {
#ifdef _WIN32
    (void)_putenv_s("TMPDIR", value != nullptr ? value : "");
#else
    // NOLINTBEGIN(concurrency-mt-unsafe)
    if (value != nullptr) {
      (void)setenv("TMPDIR", value, 1);
    } else {
      (void)unsetenv("TMPDIR");
    }
    // NOLINTEND(concurrency-mt-unsafe)
#endif
  }
  std::string old_;
};

TEST(HeldStore, KeepsOrderWithinMemory) {
  held_store store(1 << 16);
  const std::string lines = numbered_lines(1, 600);
  for (std::size_t at = 0; at < lines.size();) {
    const std::size_t nl = lines.find('\n', at);
    ASSERT_TRUE(store.append(std::string_view(lines).substr(at, nl + 1 - at)));
    at = nl + 1;
  }
  EXPECT_FALSE(store.spilled());
  EXPECT_EQ(drain_all(store), lines);
}

TEST(HeldStore, SpillsPastItsMemoryAndComesBackInOrder) {
  held_store store(4096);  // a small memory part, so a few lines spill
  std::string expected;
  for (int round = 0; round < 3; ++round) {
    // Reused after each drain: nothing of an earlier round comes back.
    const std::string lines = numbered_lines(round * 100000, 5000 + round);
    ASSERT_TRUE(store.append(lines));
    EXPECT_TRUE(store.spilled());
    EXPECT_EQ(drain_all(store), lines);
  }
}

TEST(HeldStore, ManyMegabytesComeBackInOrder) {
  held_store store;  // the default memory part: a few megabytes spill
  const std::string chunk = numbered_lines(0, 50000);  // about 1.3 MB
  std::string expected;
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(store.append(chunk));
    expected += chunk;
  }
  EXPECT_TRUE(store.spilled());
  EXPECT_EQ(drain_all(store), expected);
}

TEST(HeldStore, ClearForgetsSpilledBytes) {
  held_store store(100);
  ASSERT_TRUE(store.append(std::string(1000, 'a')));
  store.clear();
  EXPECT_TRUE(store.empty());
  ASSERT_TRUE(store.append("b\n"));
  EXPECT_EQ(drain_all(store), "b\n");
}

// Windows names the spill file while it is open, in the current directory,
// never the drive's root; POSIX gives it no name at all. Either way nothing
// is left once the store empties.
TEST(HeldStore, SpillFileLeavesNothingBehind) {
  testing::scratch_dir dir;
  const tmpdir_as not_set(nullptr);
  const auto files_here = [] {
    using std::filesystem::directory_iterator;
    return std::distance(directory_iterator("."), directory_iterator());
  };
  held_store store(64);
  ASSERT_TRUE(store.append(numbered_lines(0, 100)));
  ASSERT_TRUE(store.spilled());
  EXPECT_EQ(files_here(), testing::spill_file_is_listed() ? 1 : 0);
  EXPECT_EQ(drain_all(store), numbered_lines(0, 100));
  EXPECT_EQ(files_here(), 0);
  ASSERT_TRUE(store.append(numbered_lines(0, 100)));  // spills again after a drain
  store.clear();
  EXPECT_EQ(files_here(), 0);
}

TEST(HeldStore, SinkCanStopTheDrain) {
  held_store store(8);
  ASSERT_TRUE(store.append(std::string(100, 'z')));
  int calls = 0;
  EXPECT_FALSE(store.drain([&](std::string_view) { return ++calls < 2; }));
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(store.empty());
}

// Lines of a file that stays readable, appended with their offsets, as the
// split appends them: each run of lines where it lies in the file.
class HeldFromFile : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::write_file("in.f", lines_);
    ASSERT_EQ(in_.open_existing("in.f"), open_result::opened);
  }
  void TearDown() override { (void)in_.close(); }

  // Appends the file's bytes [from, to) in runs of about `run` bytes.
  void append_range(held_store& store, std::size_t from, std::size_t to, std::size_t run) {
    for (std::size_t at = from; at < to; at += run) {
      const std::size_t n = std::min(run, to - at);
      ASSERT_TRUE(
          store.append(std::string_view(lines_).substr(at, n), static_cast<std::int64_t>(at)));
    }
  }

  testing::scratch_dir dir_;
  const std::string lines_ = numbered_lines(1, 3000);  // about 80 kB
  input_file in_;
};

TEST_F(HeldFromFile, BytesPastTheMemoryAreReadAgainNotSpilled) {
  // Memories smaller than a run, larger than one, and larger than it all.
  for (const std::size_t memory :
       {std::size_t{1}, std::size_t{100}, std::size_t{4096}, held_store::default_memory_limit}) {
    SCOPED_TRACE(memory);
    held_store store(memory);
    store.read_again_from(&in_);
    append_range(store, 0, lines_.size(), 700);
    EXPECT_FALSE(store.spilled());
    EXPECT_EQ(store.left_in_input(), memory < lines_.size());
    EXPECT_EQ(drain_all(store), lines_);
    // Held again after a drain, from elsewhere in the file, and a
    // terminator that is not the input's after them.
    append_range(store, 1000, lines_.size() - 1, 333);
    ASSERT_TRUE(store.append("\r\n"));
    EXPECT_EQ(store.spilled(), memory < 2);  // only what the memory cannot take
    EXPECT_EQ(drain_all(store), lines_.substr(1000, lines_.size() - 1001) + "\r\n");
  }
}

TEST_F(HeldFromFile, LeftInTheInputAtOnceWhenAsked) {
  held_store store;  // memory enough for it all
  store.read_again_from(&in_);
  append_range(store, 0, 300, 100);  // in memory, until asked
  EXPECT_FALSE(store.left_in_input());
  store.leave_in_input();
  EXPECT_TRUE(store.left_in_input());
  append_range(store, 300, lines_.size(), 1000);
  EXPECT_EQ(drain_all(store), lines_);
  // Only until the store empties: then bytes are copied again.
  append_range(store, 0, 300, 100);
  EXPECT_FALSE(store.left_in_input());
  EXPECT_EQ(drain_all(store), lines_.substr(0, 300));
}

TEST_F(HeldFromFile, BytesThatDoNotFollowInTheInputAreKeptAfterThem) {
  held_store store(256);
  store.read_again_from(&in_);
  append_range(store, 0, 2000, 500);     // left in the input past 256 bytes
  append_range(store, 5000, 9000, 500);  // a gap: kept, spilled past the memory
  ASSERT_TRUE(store.append("tail\n"));
  EXPECT_TRUE(store.left_in_input());
  EXPECT_TRUE(store.spilled());
  EXPECT_EQ(drain_all(store), lines_.substr(0, 2000) + lines_.substr(5000, 4000) + "tail\n");
}

TEST_F(HeldFromFile, AnInputThatShrankBeforeTheDrainIsReported) {
  held_store store(64);
  store.read_again_from(&in_);
  append_range(store, 0, lines_.size(), 1000);
  ASSERT_TRUE(store.left_in_input());
  std::filesystem::resize_file("in.f", 5000);
  std::string out;
  EXPECT_FALSE(store.drain([&](std::string_view bytes) {
    out += bytes;
    return true;
  }));
  EXPECT_EQ(store.failure(), held_failure::input_changed);
  EXPECT_EQ(out, lines_.substr(0, 5000));  // what could be read went on
  EXPECT_TRUE(store.empty());
}

TEST(HeldStore, ASpillFileThatCannotBeMadeSaysWhereAndWhy) {
  testing::scratch_dir dir;
  const std::string missing = (dir.path() / "missing").string();
  const tmpdir_as chosen(missing.c_str());
  held_store store(8);
  EXPECT_FALSE(store.append(std::string(100, 'x')));
  EXPECT_EQ(store.failure(), held_failure::not_spilled);
  EXPECT_EQ(std::string(store.spill_place().directory.data()), missing);
  EXPECT_EQ(store.spill_place().error, ENOENT);
}

}  // namespace
}  // namespace kerfit
