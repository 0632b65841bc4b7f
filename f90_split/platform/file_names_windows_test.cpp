// Windows turns away the names its file system cannot hold.
#include <gtest/gtest.h>

#include "f90_split/platform/file_names.h"

namespace kerfit::platform {
namespace {

TEST(CanHoldFileName, WindowsRefusesWhatItCannotHold) {
  EXPECT_TRUE(can_hold_file_name("alpha"));
  EXPECT_TRUE(can_hold_file_name("x.nul"));
  for (const std::string_view stem : {"a:b", "nul", "Com1.x", "a?", "a\tb"}) {
    SCOPED_TRACE(stem);
    EXPECT_FALSE(can_hold_file_name(stem));
  }
}

}  // namespace
}  // namespace kerfit::platform
