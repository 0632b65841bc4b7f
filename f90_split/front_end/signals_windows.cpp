// Signal dispositions and the interrupt handler on Windows: see signals.h.
//
// Windows has no SIGPIPE, SIGXFSZ or SIGHUP: a write to a closed pipe or past
// a limit simply fails. The C runtime runs a Ctrl-C handler on a thread of
// its own, so the handler only writes the prepared text and ends the process
// by the signal's default action.
#include <csignal>

#include "f90_split/front_end/signals.h"

namespace kerfit {
namespace {

constexpr int interrupt_signals[] = {SIGINT, SIGTERM, SIGBREAK};

extern "C" void on_interrupt(int sig) {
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

}  // namespace kerfit
