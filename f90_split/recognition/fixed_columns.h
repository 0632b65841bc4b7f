// The column rule of fixed form that the splitting driver shares with the
// fixed-form classifier: which lines column 1 makes comments.
#pragma once

#include <string_view>

namespace kerfit {

// True when column 1 of `line` holds a comment mark: C, c, *, ! or a
// debugging line's D or d, which compilers read as comments too; or "#", a
// line left by a preprocessor, which holds no statement either.
constexpr bool is_marked_comment_fixed(std::string_view line) {
  if (line.empty()) return false;
  switch (line.front()) {
    case 'C':
    case 'c':
    case '*':
    case '!':
    case 'D':
    case 'd':
    case '#': return true;
    default: return false;
  }
}
static_assert(is_marked_comment_fixed("d    debug line"));
static_assert(!is_marked_comment_fixed(" C"));
static_assert(!is_marked_comment_fixed(""));

}  // namespace kerfit
