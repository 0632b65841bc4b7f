// The interrupt message, prepared while the run goes on, for the platform's
// handler (signals_posix.cpp, signals_windows.cpp) to write: see signals.h.
#include "f90_split/front_end/signals.h"

#include <atomic>
#include <cstddef>

#include "f90_split/front_end/message.h"
#include "f90_split/platform/file_io.h"

namespace kerfit {
namespace {

// The message line of the one text " *** Interrupted".
constexpr std::string_view nothing_incomplete = "  *** Interrupted\n";

// Changed only while interrupts are held, so the handler never sees a half
// built message. On Windows the handler runs on a thread of its own: the
// note is published by the release store of `names_file` and read after its
// acquire load. A lock-free atomic is safe in a POSIX signal handler too.
prepared_text incomplete_note;
std::atomic<bool> names_file{false};
static_assert(std::atomic<bool>::is_always_lock_free);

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
  names_file.store(true, std::memory_order_release);
}

void note_no_incomplete_output() { names_file.store(false, std::memory_order_release); }

bool output_incomplete() { return names_file.load(std::memory_order_acquire); }

std::string_view interrupt_message() {
  return names_file.load(std::memory_order_acquire) ? incomplete_note.view() : nothing_incomplete;
}

}  // namespace kerfit
