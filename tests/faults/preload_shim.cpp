// A library loaded into kerfit with LD_PRELOAD (glibc systems) to place a
// fault at an exact moment of a run, which no outside signal or limit can hit
// reliably. Test code only. Set by the environment:
//
//   KERFIT_SHIM_INTERRUPT_AFTER_CREATE=N
//       raises SIGINT just after the Nth successful exclusive create (an
//       open with O_CREAT and O_EXCL): the file exists and kerfit has not yet
//       heard back from the call that made it.
//   KERFIT_SHIM_FAIL_ALLOCATION=N
//       the Nth allocation (malloc, calloc or realloc) after main starts
//       returns null with ENOMEM; every other one succeeds.
//   KERFIT_SHIM_INPUT_ENDS_AT=N
//       reads (read, pread) of a regular file opened for reading only give
//       nothing at or past byte N, whatever its size says: an input cut
//       short while it is read.
//   KERFIT_SHIM_LOG_ALLOCATIONS=1
//       writes "allocation N: SIZE" to standard error for each one counted,
//       to see which allocations a run makes.
//
// Allocations before main (the loader's, the C++ runtime's own start) are not
// counted: main is found by wrapping __libc_start_main.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// glibc's own names for its allocator and start, which the shim must use.
// NOLINTBEGIN(bugprone-reserved-identifier)
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void __libc_free(void* p);
}
// NOLINTEND(bugprone-reserved-identifier)

namespace {

using main_function = int (*)(int, char**, char**);
using start_main_function = int (*)(main_function, int, char**, void (*)(), void (*)(), void (*)(),
                                    void*);
using open_function = int (*)(const char*, int, ...);
using openat_function = int (*)(int, const char*, int, ...);
using read_function = ssize_t (*)(int, void*, std::size_t);
using pread_function = ssize_t (*)(int, void*, std::size_t, off_t);

long interrupt_after_create = 0;
long fail_allocation = 0;
bool log_allocations = false;
long long input_ends_at = 0;

std::atomic<long> creates{0};
std::atomic<long> allocations{0};
std::atomic<bool> main_started{false};

main_function real_main = nullptr;
open_function real_open = nullptr;
open_function real_open64 = nullptr;
openat_function real_openat = nullptr;
openat_function real_openat64 = nullptr;
read_function real_read = nullptr;
pread_function real_pread = nullptr;
pread_function real_pread64 = nullptr;

long number_from(const char* name) {
  // NOLINTNEXTLINE(concurrency-mt-unsafe): read before main, on the one thread
  const char* text = std::getenv(name);
  return text != nullptr ? std::strtol(text, nullptr, 10) : 0;
}

// Resolved before main, so that no lookup allocates once allocations count.
__attribute__((constructor)) void set_up() {
  interrupt_after_create = number_from("KERFIT_SHIM_INTERRUPT_AFTER_CREATE");
  fail_allocation = number_from("KERFIT_SHIM_FAIL_ALLOCATION");
  log_allocations = number_from("KERFIT_SHIM_LOG_ALLOCATIONS") != 0;
  input_ends_at = number_from("KERFIT_SHIM_INPUT_ENDS_AT");
  real_read = reinterpret_cast<read_function>(dlsym(RTLD_NEXT, "read"));
  real_pread = reinterpret_cast<pread_function>(dlsym(RTLD_NEXT, "pread"));
  real_pread64 = reinterpret_cast<pread_function>(dlsym(RTLD_NEXT, "pread64"));
  real_open = reinterpret_cast<open_function>(dlsym(RTLD_NEXT, "open"));
  real_open64 = reinterpret_cast<open_function>(dlsym(RTLD_NEXT, "open64"));
  real_openat = reinterpret_cast<openat_function>(dlsym(RTLD_NEXT, "openat"));
  real_openat64 = reinterpret_cast<openat_function>(dlsym(RTLD_NEXT, "openat64"));
}

int wrapped_main(int argc, char** argv, char** envp) {
  main_started = true;
  return real_main(argc, argv, envp);
}

// True when this allocation is to fail.
bool allocation_fails(std::size_t size) {
  if (!main_started) return false;
  const long n = ++allocations;
  if (log_allocations) {
    char line[64];
    const int len = std::snprintf(line, sizeof line, "allocation %ld: %zu\n", n, size);
    if (len > 0) (void)!::write(2, line, static_cast<std::size_t>(len));
  }
  if (n != fail_allocation) return false;
  errno = ENOMEM;
  return true;
}

int after_open(int fd, int flags) {
  if (fd >= 0 && (flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL) &&
      ++creates == interrupt_after_create)
    ::raise(SIGINT);
  return fd;
}

// `size` cut so that a read at `offset` of `fd` stops at the end the shim
// gives an input: a regular file open for reading only.
std::size_t readable(int fd, std::size_t size, off_t offset) {
  if (input_ends_at <= 0 || offset < 0) return size;
  struct stat st {};
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || (flags & O_ACCMODE) != O_RDONLY || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    return size;
  if (offset >= input_ends_at) return 0;
  return std::min(size, static_cast<std::size_t>(input_ends_at - offset));
}

mode_t mode_of(int flags, va_list args) {
  return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(args, mode_t) : 0;
}

}  // namespace

extern "C" {

// NOLINTNEXTLINE(bugprone-reserved-identifier): the glibc function it wraps
int __libc_start_main(main_function main, int argc, char** argv, void (*init)(), void (*fini)(),
                      void (*rtld_fini)(), void* stack_end) {
  real_main = main;
  const auto real = reinterpret_cast<start_main_function>(dlsym(RTLD_NEXT, "__libc_start_main"));
  return real(wrapped_main, argc, argv, init, fini, rtld_fini, stack_end);
}

void* malloc(std::size_t size) noexcept {
  return allocation_fails(size) ? nullptr : __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) noexcept {
  return allocation_fails(count * size) ? nullptr : __libc_calloc(count, size);
}

void* realloc(void* p, std::size_t size) noexcept {
  return allocation_fails(size) ? nullptr : __libc_realloc(p, size);
}

void free(void* p) noexcept { __libc_free(p); }

ssize_t read(int fd, void* data, std::size_t size) {
  const std::size_t n = input_ends_at > 0 ? readable(fd, size, ::lseek(fd, 0, SEEK_CUR)) : size;
  if (n == 0 && size > 0) return 0;
  return real_read(fd, data, n);
}

ssize_t pread(int fd, void* data, std::size_t size, off_t offset) {
  const std::size_t n = readable(fd, size, offset);
  if (n == 0 && size > 0) return 0;
  return real_pread(fd, data, n, offset);
}

ssize_t pread64(int fd, void* data, std::size_t size, off_t offset) {
  const std::size_t n = readable(fd, size, offset);
  if (n == 0 && size > 0) return 0;
  return real_pread64(fd, data, n, offset);
}

int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = mode_of(flags, args);
  va_end(args);
  return after_open(real_open(path, flags, mode), flags);
}

int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = mode_of(flags, args);
  va_end(args);
  return after_open(real_open64(path, flags, mode), flags);
}

int openat(int dir, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = mode_of(flags, args);
  va_end(args);
  return after_open(real_openat(dir, path, flags, mode), flags);
}

int openat64(int dir, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = mode_of(flags, args);
  va_end(args);
  return after_open(real_openat64(dir, path, flags, mode), flags);
}

}  // extern "C"
