#include "f90_split/splitting/held_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>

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

}  // namespace
}  // namespace kerfit
