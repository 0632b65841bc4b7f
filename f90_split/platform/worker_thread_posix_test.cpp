#include "f90_split/platform/worker_thread.h"

#include <pthread.h>
#include <signal.h>

#include <gtest/gtest.h>

namespace kerfit::platform {
namespace {

// What a job saw of the thread it ran on.
struct seen {
  pthread_t thread{};
  sigset_t mask{};
  int runs = 0;
};

void look_around(void* context) {
  seen& s = *static_cast<seen*>(context);
  s.thread = pthread_self();
  pthread_sigmask(SIG_BLOCK, nullptr, &s.mask);
  ++s.runs;
}

TEST(WorkerThread, RunsJobsOnAThreadWhereInterruptsCannotLand) {
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, nullptr, &before);
  worker_thread worker;
  ASSERT_TRUE(worker.start());
  EXPECT_TRUE(worker.is_running());
  seen s;
  for (int i = 0; i < 3; ++i) {
    worker.post(look_around, &s);
    worker.wait();
  }
  EXPECT_EQ(s.runs, 3);
  EXPECT_FALSE(pthread_equal(s.thread, pthread_self()));
  // The interrupt handler runs on the owner's thread only.
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
    EXPECT_EQ(sigismember(&s.mask, sig), 1) << sig;
  }
  // A fault is still the faulting thread's own.
  EXPECT_EQ(sigismember(&s.mask, SIGSEGV), 0);
  // The owner's mask is as it was.
  sigset_t after;
  pthread_sigmask(SIG_BLOCK, nullptr, &after);
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
    EXPECT_EQ(sigismember(&after, sig), sigismember(&before, sig)) << sig;
  }
  worker.stop();
  EXPECT_FALSE(worker.is_running());
  worker.stop();  // nothing to stop
  // A stopped worker starts again.
  ASSERT_TRUE(worker.start());
  worker.post(look_around, &s);
  worker.wait();
  EXPECT_EQ(s.runs, 4);
}

TEST(WorkerThread, StopsWithAJobPostedAndNotWaitedFor) {
  seen s;
  {
    worker_thread worker;
    ASSERT_TRUE(worker.start());
    worker.post(look_around, &s);
  }  // the destructor stops it: the job ran, or never began
  EXPECT_LE(s.runs, 1);
}

}  // namespace
}  // namespace kerfit::platform
