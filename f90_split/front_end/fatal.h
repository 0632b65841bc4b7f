// The one way a run ends at an input or output failure.
#pragma once

namespace kerfit {

// Closes the open output file, keeping what was written to it, and ends the
// process with `exit_fatal`. The caller has printed its message already.
[[noreturn]] void fatal_exit();

// Test seam: called first thing in fatal_exit, so an in-process fuzz target can
// report the input that led to a fatal error. nullptr (the default) does nothing.
void set_before_fatal_exit_hook(void (*hook)());

}  // namespace kerfit
