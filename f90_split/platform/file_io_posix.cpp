// POSIX files: bytes pass untranslated anyway; O_CLOEXEC keeps descriptors
// from any program kerfit might start, and interrupted calls are tried again.
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "f90_split/platform/file_io.h"

namespace kerfit::platform {

void prepare_standard_streams() {}

int open_for_reading(const char* path) {
  int fd;
  do {
    fd = ::open(path, O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

int create_exclusive(const char* path) {
  // O_EXCL makes the existence test and the creation one step: a file, a
  // directory or a link (dangling or not) at `path` makes it fail, so nothing
  // that exists is ever opened or followed.
  int fd;
  do {
    fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

bool path_exists(const char* path) {
  struct stat st {};
  return ::stat(path, &st) == 0;
}

namespace {

file_identity identity_of(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

}  // namespace

bool identity_of_path(const char* path, file_identity& id) {
  struct stat st {};
  if (::stat(path, &st) != 0) return false;
  id = identity_of(st);
  return true;
}

bool identity_of_descriptor(int fd, file_identity& id) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  id = identity_of(st);
  return true;
}

bool is_terminal(int fd) { return ::isatty(fd) == 1; }

const char* end_of_input_keys() { return "(end with Ctrl-D)"; }

std::int64_t regular_file_size(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

std::ptrdiff_t read_some(int fd, char* data, std::size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    return n;
  }
}

std::ptrdiff_t write_some(int fd, const char* data, std::size_t size) {
  for (;;) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    return n;
  }
}

namespace {

// strerror_r comes in two forms: the XSI one returns a status and fills the
// buffer, the GNU one returns the text. Overloads take either.
[[maybe_unused]] const char* error_text_from(int status, const char* buffer) {
  return status == 0 ? buffer : "Unknown error";
}
[[maybe_unused]] const char* error_text_from(const char* text, const char* /*buffer*/) {
  return text;
}

}  // namespace

const char* error_text(int error) {
  // Only the main thread reports failures; the buffer outlives the message.
  static char buffer[256];
  return error_text_from(::strerror_r(error, buffer, sizeof buffer), buffer);
}

bool close_file(int fd) { return ::close(fd) == 0 || errno == EINTR; }

namespace {

#ifdef O_TMPFILE
// A file that never has a name (O_TMPFILE, a Linux flag); nullptr where the
// file system cannot make one.
std::FILE* open_nameless_here() {
  const int fd = ::open(".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  if (std::FILE* f = ::fdopen(fd, "w+b")) return f;
  (void)::close(fd);  // nothing written: nothing to lose
  return nullptr;
}
#else
// The portable way to the same file: made new under a fresh name and
// unlinked at once. Every signal is held meanwhile, so that no interrupt can
// end the process while the name is on disk; one that comes is handled once
// the name is gone.
std::FILE* open_nameless_here() {
  char name[] = "kerfit-spill-XXXXXX";
  sigset_t all;
  sigset_t earlier;
  sigfillset(&all);
  if (::pthread_sigmask(SIG_BLOCK, &all, &earlier) != 0) return nullptr;
  const int fd = ::mkstemp(name);
  // Should the unlink fail, the empty file stays, unused.
  const bool unnamed = fd >= 0 && ::unlink(name) == 0;
  ::pthread_sigmask(SIG_SETMASK, &earlier, nullptr);
  if (fd < 0) return nullptr;
  if (unnamed && ::fcntl(fd, F_SETFD, FD_CLOEXEC) == 0) {
    if (std::FILE* f = ::fdopen(fd, "w+b")) return f;
  }
  (void)::close(fd);  // nothing written: nothing to lose
  return nullptr;
}
#endif

}  // namespace

std::FILE* open_spill_file() {
  // In the current directory, where kerfit writes anyway; where the file
  // system cannot make one there, a temporary file that loses its name at
  // once, in the system's temporary directory.
  if (std::FILE* f = open_nameless_here()) return f;
  return std::tmpfile();
}

}  // namespace kerfit::platform
