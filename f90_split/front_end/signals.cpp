// The interrupt message, prepared while the run goes on, for the platform's
// handler (signals_posix.cpp, signals_windows.cpp) to write: see signals.h.
#include "f90_split/front_end/signals.h"

#include <atomic>
#include <csignal>
#include <cstddef>

#include "f90_split/front_end/message.h"
#include "f90_split/platform/file_io.h"

namespace kerfit {
namespace {

prepared_text note;
volatile std::sig_atomic_t note_ready = 0;

}  // namespace

void write_interrupt_message() {
  if (note_ready == 0) return;
  // Nothing is left to do about a failure: the process is ending.
  (void)platform::write_all(platform::standard_error, note.bytes.data(), note.size);
}

void note_open_output(std::string_view file_name) {
  note_ready = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  message_line(note).text(" *** Interrupted: ").text(file_name).text(" is incomplete").end();
  std::atomic_signal_fence(std::memory_order_seq_cst);
  note_ready = 1;
}

void note_no_open_output() { note_ready = 0; }

std::string_view interrupt_message() { return note_ready != 0 ? note.view() : std::string_view(); }

}  // namespace kerfit
