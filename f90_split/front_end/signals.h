// How kerfit meets the signals of everyday shell use.
//
//   SIGPIPE  ignored: `kerfit lib.f | head` must not end the split; a failed
//            write to standard output is reported at the end instead.
//   SIGXFSZ  ignored: a write past the file-size limit fails with EFBIG and
//            gets the usual write-error message.
//   SIGINT, SIGTERM, SIGHUP
//            " *** Interrupted: NAME is incomplete" for the output file open
//            at that moment, then the signal's default action, so the exit
//            status is the one shells expect. A signal that was ignored when
//            kerfit started (nohup, a background job) stays ignored.
#pragma once

#include <string_view>

namespace kerfit {

// Sets the dispositions above. Runs once, at start. One implementation per
// platform (signals_posix.cpp, signals_windows.cpp).
void install_signal_handlers();

// Writes the prepared interrupt message, if a file is open, to standard
// error. Async-signal-safe: for the handler only.
void write_interrupt_message();

// Prepares the interrupt message for output file `file_name`, just opened.
// The handler only writes what was prepared here.
void note_open_output(std::string_view file_name);

// The output file is closed: an interrupt now names no file.
void note_no_open_output();

// The message an interrupt would write now (empty when no file is open).
[[nodiscard]] std::string_view interrupt_message();

}  // namespace kerfit
