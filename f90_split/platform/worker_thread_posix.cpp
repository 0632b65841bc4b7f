// The worker thread on POSIX systems: a thread waiting on a condition
// variable between jobs, so it costs nothing while the owner works. It is
// made by pthread_create, which says when the system refuses a thread
// without an exception to catch.
#include <pthread.h>
#include <signal.h>

#include <condition_variable>
#include <mutex>
#include <new>
#include <utility>

#include "f90_split/platform/worker_thread.h"

namespace kerfit::platform {
namespace {

// Blocks every asynchronous signal in the calling thread while it lives: a
// thread started meanwhile inherits the mask from its first instruction on,
// so no signal can ever be delivered to it. Faults raised by an instruction
// stay open, so that they still reach their handlers.
class async_signals_blocked {
 public:
  async_signals_blocked() {
    sigset_t blocked;
    sigfillset(&blocked);
    for (const int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS})
      sigdelset(&blocked, sig);
    pthread_sigmask(SIG_BLOCK, &blocked, &earlier_);
  }
  async_signals_blocked(const async_signals_blocked&) = delete;
  async_signals_blocked& operator=(const async_signals_blocked&) = delete;
  ~async_signals_blocked() { pthread_sigmask(SIG_SETMASK, &earlier_, nullptr); }

 private:
  sigset_t earlier_;
};

}  // namespace

struct worker_thread::state {
  std::mutex lock;
  std::condition_variable posted;    // a job or a stop is waiting for the thread
  std::condition_variable finished;  // the job posted last is done
  job work = nullptr;                // posted and not yet begun
  void* context = nullptr;
  bool done = true;
  bool stopping = false;
  bool running = false;  // `thread` is to be joined
  pthread_t thread{};

  static void* run(void* self) {
    state& s = *static_cast<state*>(self);
    std::unique_lock<std::mutex> held(s.lock);
    for (;;) {
      s.posted.wait(held, [&s] { return s.stopping || s.work != nullptr; });
      if (s.stopping) return nullptr;
      const job next = std::exchange(s.work, nullptr);
      held.unlock();
      next(s.context);
      held.lock();
      s.done = true;
      s.finished.notify_one();
    }
  }
};

worker_thread::worker_thread() = default;

worker_thread::~worker_thread() { stop(); }

bool worker_thread::start() {
  if (is_running()) return true;
  if (!state_) state_.reset(new (std::nothrow) state);
  if (!state_) return false;  // no memory for it: no thread either
  state& s = *state_;
  s.work = nullptr;
  s.done = true;
  s.stopping = false;
  const async_signals_blocked blocked;
  s.running = ::pthread_create(&s.thread, nullptr, state::run, &s) == 0;
  return s.running;
}

bool worker_thread::is_running() const { return state_ && state_->running; }

void worker_thread::post(job work, void* context) {
  state& s = *state_;
  {
    const std::lock_guard<std::mutex> held(s.lock);
    s.work = work;
    s.context = context;
    s.done = false;
  }
  s.posted.notify_one();
}

void worker_thread::wait() {
  state& s = *state_;
  std::unique_lock<std::mutex> held(s.lock);
  s.finished.wait(held, [&s] { return s.done; });
}

void worker_thread::stop() {
  if (!is_running()) return;
  state& s = *state_;
  {
    const std::lock_guard<std::mutex> held(s.lock);
    s.stopping = true;
  }
  s.posted.notify_one();
  ::pthread_join(s.thread, nullptr);
  s.running = false;
}

}  // namespace kerfit::platform
