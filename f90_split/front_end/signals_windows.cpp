// Signal dispositions and the interrupt handler on Windows: see signals.h.
//
// Windows has no SIGPIPE, SIGXFSZ or SIGHUP: a write to a closed pipe or past
// a limit simply fails. The C runtime runs a Ctrl-C handler on a thread of
// its own, so the handler waits until no step holds interrupts, takes the
// run's state for itself (a step that would begin then waits for the end),
// writes the prepared text and ends the process by the signal's default
// action.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <atomic>
#include <csignal>

#include "f90_split/front_end/signals.h"

namespace kerfit {
namespace {

constexpr int interrupt_signals[] = {SIGINT, SIGTERM, SIGBREAK};

enum : int { free_to_run = 0, step_held = 1, ending = 2 };
std::atomic<int> state{free_to_run};

extern "C" void on_interrupt(int sig) {
  int expected = free_to_run;
  while (!state.compare_exchange_strong(expected, ending)) {
    expected = free_to_run;
    ::Sleep(1);  // a step is under way: it takes no longer than a system call or two
  }
  write_interrupt_message();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

}  // namespace

void install_signal_handlers() {
  for (const int sig : interrupt_signals) {
    // One ignored when kerfit started stays ignored.
    if (std::signal(sig, on_interrupt) == SIG_IGN) std::signal(sig, SIG_IGN);
  }
}

void hold_interrupts() {
  int expected = free_to_run;
  // Taken by the handler: the process is ending, and no step may begin.
  while (!state.compare_exchange_strong(expected, step_held)) ::Sleep(INFINITE);
}

void release_interrupts() { state.store(free_to_run); }

}  // namespace kerfit
