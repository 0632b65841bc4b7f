// POSIX holds what Windows cannot: such names keep their own file names.
#include <gtest/gtest.h>

#include "f90_split/platform/file_names.h"

namespace kerfit::platform {
namespace {

TEST(CanHoldFileName, PosixHoldsNamesWindowsCannot) {
  for (const std::string_view stem : {"alpha", "a:b", "nul", "Com1.x", "a?", "a\tb"}) {
    SCOPED_TRACE(stem);
    EXPECT_TRUE(can_hold_file_name(stem));
  }
}

}  // namespace
}  // namespace kerfit::platform
