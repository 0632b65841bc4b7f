// The one way a run ends at an input or output failure.
#pragma once

namespace kerfit {

struct split_run;  // splitting/split_run.h

// Closes the open output file, keeping what was written to it, and ends the
// process with `exit_fatal`. The caller has printed its message already.
[[noreturn]] void fatal_exit(split_run& split);

// Test seam: called first thing in fatal_exit, so an in-process fuzz target can
// report the input that led to a fatal error. nullptr (the default) does nothing.
void set_before_fatal_exit_hook(void (*hook)());

}  // namespace kerfit
