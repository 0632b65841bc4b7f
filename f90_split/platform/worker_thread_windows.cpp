// No worker thread on Windows: a thread there would need a threads library
// beside the system's own, and kerfit.exe links none. `start` always says
// so, and every caller does the work itself; a job posted all the same runs
// at once, on the caller's thread.
#include "f90_split/platform/worker_thread.h"

namespace kerfit::platform {

struct worker_thread::state {};

worker_thread::worker_thread() = default;
worker_thread::~worker_thread() = default;
bool worker_thread::start() { return false; }
bool worker_thread::is_running() const { return false; }
void worker_thread::post(job work, void* context) { work(context); }
void worker_thread::wait() {}
void worker_thread::stop() {}

}  // namespace kerfit::platform
