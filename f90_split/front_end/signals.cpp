// The interrupt message, prepared while the run goes on, for the platform's
// handler (signals_posix.cpp, signals_windows.cpp) to write: see signals.h.
#include "f90_split/front_end/signals.h"

#include <csignal>
#include <cstddef>

#include "f90_split/front_end/message.h"
#include "f90_split/platform/file_io.h"

namespace kerfit {
namespace {

// The message line of the one text " *** Interrupted".
constexpr std::string_view nothing_incomplete = "  *** Interrupted\n";

// Changed only while interrupts are held, so the handler never sees a half
// built message.
prepared_text incomplete_note;
volatile std::sig_atomic_t names_file = 0;

}  // namespace

void write_interrupt_message() {
  const std::string_view message = interrupt_message();
  // Nothing is left to do about a failure: the process is ending.
  (void)platform::write_all(platform::standard_error, message.data(), message.size());
}

void note_incomplete_output(std::string_view file_name) {
  message_line(incomplete_note)
      .text(" *** Interrupted: ")
      .text(file_name)
      .text(" is incomplete")
      .end();
  names_file = 1;
}

void note_no_incomplete_output() { names_file = 0; }

bool output_incomplete() { return names_file != 0; }

std::string_view interrupt_message() {
  return names_file != 0 ? incomplete_note.view() : nothing_incomplete;
}

}  // namespace kerfit
