// Included first in every file of the POSIX-only build (scripts/build-posix.sh).
// GNU's C++ library on glibc calls a few GNU functions in its own inline code
// and so needs _GNU_SOURCE, which the compiler defines for C++. That build
// takes it away, so that kerfit sees POSIX 2008 and nothing more: here the
// library alone is given back the few declarations it uses.
#pragma once

#include <pthread.h>
#include <time.h>
#include <unistd.h>

#if defined(__GLIBC__) && !defined(_GNU_SOURCE)
extern "C" {
int pthread_cond_clockwait(pthread_cond_t*, pthread_mutex_t*, clockid_t,
                           const struct timespec*) noexcept;
int pthread_mutex_clocklock(pthread_mutex_t*, clockid_t, const struct timespec*) noexcept;
long syscall(long, ...) noexcept;
}
#endif
