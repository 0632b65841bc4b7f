#include "f90_split/splitting/file_layer.h"

#include <gtest/gtest.h>

#include <string_view>

#include "f90_split/splitting/test_files.h"

namespace kerfit {
namespace {

TEST(OutputFile, NothingIsWrittenWithoutAnOpenFile) {
  output_file out;
  EXPECT_FALSE(out.write("      END\n"));
  EXPECT_FALSE(out.write({}));
  EXPECT_TRUE(out.close());
}

TEST(OutputFile, AnEmptyPieceWritesNothing) {
  // The piece before a line's terminator may be empty, with no address at all.
  testing::scratch_dir dir;
  output_file out;
  ASSERT_EQ(out.create_new("a.for"), create_result::created);
  EXPECT_TRUE(out.write("x"));
  EXPECT_TRUE(out.write(std::string_view()));
  EXPECT_TRUE(out.write("\n"));
  EXPECT_TRUE(out.close());
  EXPECT_EQ(testing::read_file("a.for"), "x\n");
}

}  // namespace
}  // namespace kerfit
