// The file layer's output side: creation as a new file, no write without an
// open file, and writing through.
#include "f90_split/splitting/file_layer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string_view>

#include "f90_split/splitting/test_files.h"

namespace kerfit {
namespace {

TEST(OutputFile, AnEmptyPieceWritesNothing) {
  // The piece before a line's terminator may be empty, with no address at all.
  testing::scratch_dir dir;
  output_file out;
  ASSERT_EQ(out.create_new("a.for"), create_result::created);
  EXPECT_TRUE(out.write("x"));
  EXPECT_TRUE(out.write(std::string_view()));
  EXPECT_TRUE(out.write("\n"));
  EXPECT_EQ(out.close(), close_result::closed);
  EXPECT_EQ(testing::read_file("a.for"), "x\n");
}

TEST(OutputFile, RefusesWritesWhenNoFileIsOpen) {
  testing::scratch_dir dir;
  output_file never_opened;
  EXPECT_FALSE(never_opened.write("lost\n"));
  EXPECT_FALSE(never_opened.write({}));
  EXPECT_EQ(never_opened.close(), close_result::closed);

  output_file closed;
  ASSERT_EQ(closed.create_new("a.for"), create_result::created);
  EXPECT_TRUE(closed.write("kept\n"));
  EXPECT_EQ(closed.close(), close_result::closed);
  EXPECT_FALSE(closed.write("lost\n"));
  EXPECT_FALSE(closed.write(std::string(300 * 1024, 'x')));  // larger than the buffer
  EXPECT_EQ(testing::read_file("a.for"), "kept\n");
  EXPECT_EQ(closed.create_new("a.for"), create_result::taken);
}

TEST(OutputFile, WriteThroughPutsEverythingOnDiskInOrder) {
  // The file is read back before it is closed: what write_through wrote is
  // on disk, after what was buffered before it.
  testing::scratch_dir dir;
  output_file out;
  ASSERT_EQ(out.create_new("a.for"), create_result::created);
  EXPECT_TRUE(out.write_through("first\n"));  // nothing buffered
  EXPECT_EQ(testing::read_file("a.for"), "first\n");
  EXPECT_TRUE(out.write("buffered\n"));
  EXPECT_TRUE(out.write_through("then\n"));
  EXPECT_EQ(testing::read_file("a.for"), "first\nbuffered\nthen\n");
  EXPECT_TRUE(out.write_through(std::string_view()));
  EXPECT_EQ(out.close(), close_result::closed);
  EXPECT_EQ(testing::read_file("a.for"), "first\nbuffered\nthen\n");
  EXPECT_FALSE(out.write_through("lost\n"));
}

}  // namespace
}  // namespace kerfit
