// How kerfit meets the signals of everyday shell use.
//
//   SIGPIPE  ignored: `kerfit lib.f | head` must not end the split; a failed
//            write to standard output is reported at the end instead.
//   SIGXFSZ  ignored: a write past the file-size limit fails with EFBIG and
//            gets the usual write-error message.
//   SIGINT, SIGTERM, SIGHUP
//            " *** Interrupted: NAME is incomplete" for the output file whose
//            unit has not ended yet, " *** Interrupted" alone when there is
//            none, then the signal's default action, so the exit status is
//            the one shells expect. A signal that was ignored when kerfit
//            started (nohup, a background job) stays ignored.
//
// The message must agree with the files on disk at every instant, so the
// steps that change both (creating a file and naming it, writing a unit's
// last bytes and saying it is whole) are made while interrupts are held: an
// interrupt that comes meanwhile is handled as soon as the step is done.
#pragma once

#include <string_view>

namespace kerfit {

// Sets the dispositions above. Runs once, at start. One implementation per
// platform (signals_posix.cpp, signals_windows.cpp).
void install_signal_handlers();

// Writes the interrupt message that fits this moment to standard error.
// Async-signal-safe: for the handler only.
void write_interrupt_message();

// Output file `file_name` holds less than it will: an interrupt names it.
// Called only while interrupts are held.
void note_incomplete_output(std::string_view file_name);

// No output file is incomplete: an interrupt names none. Called only while
// interrupts are held.
void note_no_incomplete_output();

// Whether an output file is incomplete now.
[[nodiscard]] bool output_incomplete();

// The message an interrupt would write now.
[[nodiscard]] std::string_view interrupt_message();

// Holds interrupts for one step of the run: a signal that comes while they
// are held waits, and `release_interrupts` ends the run by it. Not nested.
// One implementation per platform.
void hold_interrupts();
void release_interrupts();

// Interrupts held for the life of the object.
class interrupts_held {
 public:
  interrupts_held() { hold_interrupts(); }
  interrupts_held(const interrupts_held&) = delete;
  interrupts_held& operator=(const interrupts_held&) = delete;
  ~interrupts_held() { release_interrupts(); }
};

}  // namespace kerfit
