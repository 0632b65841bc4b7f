// Signal dispositions and the interrupt handler on POSIX systems: see
// signals.h.
//
// The handler may run at any point of the run, so it does only what is
// async-signal-safe: one write of text prepared when the output file was
// opened, then the signal again under its default action.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "f90_split/front_end/signals.h"

namespace kerfit {
namespace {

constexpr int interrupt_signals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void on_interrupt(int sig) {
  const int saved_errno = errno;
  write_interrupt_message();
  // SA_RESETHAND has put the default action back: raised again and let
  // through, the signal ends the process as if kerfit had never caught it.
  ::raise(sig);
  sigset_t just_this;
  sigemptyset(&just_this);
  sigaddset(&just_this, sig);
  ::sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
  errno = saved_errno;
  ::_exit(128 + sig);  // not reached: the default action of these signals ends the process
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
  action.sa_flags = static_cast<int>(SA_RESETHAND);  // an unsigned constant in glibc
  sigemptyset(&action.sa_mask);
  for (const int sig : interrupt_signals) sigaddset(&action.sa_mask, sig);
  for (const int sig : interrupt_signals) {
    struct sigaction old {};
    if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    ::sigaction(sig, &action, nullptr);
  }
}

}  // namespace kerfit
