// Signal dispositions and the interrupt handler: see signals.h.
//
// The handler may run at any point of the run, so it does only what is
// async-signal-safe: one write of text prepared when the output file was
// opened, then the signal again under its default action.
#include "f90_split/front_end/signals.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "f90_split/front_end/message.h"

namespace kerfit {
namespace {

constexpr int interrupt_signals[] = {SIGINT, SIGTERM, SIGHUP};

prepared_text note;
volatile std::sig_atomic_t note_ready = 0;

extern "C" void on_interrupt(int sig) {
  const int saved_errno = errno;
  if (note_ready != 0) {
    const char* data = note.bytes.data();
    std::size_t left = note.size;
    while (left > 0) {
      const ssize_t n = ::write(STDERR_FILENO, data, left);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      data += n;
      left -= static_cast<std::size_t>(n);
    }
  }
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
