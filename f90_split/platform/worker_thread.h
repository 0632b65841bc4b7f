// A second thread that runs one job at a time for the thread that owns it:
// the line reader reads the next block of a regular file on it while the
// split works through the one before. One implementation per platform,
// chosen by the build: worker_thread_posix.cpp starts a thread,
// worker_thread_windows.cpp never does, so that the Windows build links
// nothing beyond the system's own libraries.
#pragma once

#include <memory>

namespace kerfit::platform {

class worker_thread {
 public:
  using job = void (*)(void* context);

  worker_thread();
  worker_thread(const worker_thread&) = delete;
  worker_thread& operator=(const worker_thread&) = delete;
  ~worker_thread();  // stops the thread first

  // Starts the thread, with every asynchronous signal blocked in it, so that
  // an interrupt is always handled on the owner's thread. False when the
  // platform starts no threads, or the system refuses one or the memory
  // for it; nothing changes then. True at once when the thread runs already.
  [[nodiscard]] bool start();
  [[nodiscard]] bool is_running() const;

  // Has the thread run `work(context)`. The job posted before must have
  // been waited for.
  void post(job work, void* context);

  // Waits until the job posted last is done: what it wrote is then the
  // owner's to read.
  void wait();

  // Lets a running job finish, skips one not yet begun, and joins the
  // thread. Nothing when no thread runs.
  void stop();

 private:
  struct state;
  std::unique_ptr<state> state_;
};

}  // namespace kerfit::platform
