// The one way a run ends at an input or output failure.
#pragma once

namespace kerfit {

// Closes the open output file, keeping what was written to it, and ends the
// process with `exit_fatal`. The caller has printed its message already.
[[noreturn]] void fatal_exit();

}  // namespace kerfit
