// Signal dispositions and the interrupt handler on POSIX systems: see
// signals.h.
//
// The handler may run at any point of the run, so it does only what is
// async-signal-safe: while interrupts are held it notes the signal and
// returns; otherwise one write of the message prepared beforehand, then the
// signal again under its default action. Holding is two stores, not a
// system call: it comes at every output file.
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <csignal>

#include "f90_split/front_end/signals.h"

namespace kerfit {
namespace {

constexpr int interrupt_signals[] = {SIGINT, SIGTERM, SIGHUP};

volatile std::sig_atomic_t held = 0;
volatile std::sig_atomic_t waiting_signal = 0;  // came while held

[[noreturn]] void end_by_signal(int sig) {
  // One message, whatever else comes now: from the handler these are blocked
  // already, after a held step not yet.
  sigset_t interrupts;
  sigemptyset(&interrupts);
  for (const int each : interrupt_signals) sigaddset(&interrupts, each);
  ::pthread_sigmask(SIG_BLOCK, &interrupts, nullptr);
  write_interrupt_message();
  // Under its default action, raised again and let through, the signal ends
  // the process as if kerfit had never caught it.
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  ::sigaction(sig, &default_action, nullptr);
  ::raise(sig);
  sigset_t just_this;
  sigemptyset(&just_this);
  sigaddset(&just_this, sig);
  ::pthread_sigmask(SIG_UNBLOCK, &just_this, nullptr);
  ::_exit(128 + sig);  // not reached: the default action of these signals ends the process
}

extern "C" void on_interrupt(int sig) {
  if (held != 0) {
    waiting_signal = sig;
    return;
  }
  end_by_signal(sig);
}

void ignore(int sig) {
  struct sigaction action {};
  action.sa_handler = SIG_IGN;
  sigemptyset(&action.sa_mask);
  ::sigaction(sig, &action, nullptr);
}

}  // namespace

void install_signal_handlers() {
  ignore(SIGPIPE);
  ignore(SIGXFSZ);
  struct sigaction action {};
  action.sa_handler = on_interrupt;
  sigemptyset(&action.sa_mask);
  for (const int sig : interrupt_signals) sigaddset(&action.sa_mask, sig);
  for (const int sig : interrupt_signals) {
    struct sigaction old {};
    if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    ::sigaction(sig, &action, nullptr);
  }
}

// The handler runs on this same thread (the worker blocks every signal), so
// a compiler fence is all the ordering needed.
void hold_interrupts() {
  held = 1;
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

void release_interrupts() {
  std::atomic_signal_fence(std::memory_order_seq_cst);
  held = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  // One that comes from here on is handled at once, by the handler.
  if (const int sig = waiting_signal; sig != 0) end_by_signal(sig);
}

}  // namespace kerfit
