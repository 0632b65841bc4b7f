// POSIX files: bytes pass untranslated anyway; O_CLOEXEC keeps descriptors
// from any program kerfit might start, and interrupted calls are tried again.
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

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

std::ptrdiff_t read_some_at(int fd, char* data, std::size_t size, std::int64_t offset) {
  for (;;) {
    const ssize_t n = ::pread(fd, data, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    return n;
  }
}

namespace {

// Room for a path, with or without the system's own limit.
constexpr std::size_t path_room = 4096;

// Keeps `directory` in `place`, cut to fit, for the message.
void note_place(spill_place& place, const char* directory) {
  const std::size_t n = std::min(std::strlen(directory), place.directory.size() - 1);
  std::memcpy(place.directory.data(), directory, n);
  place.directory[n] = '\0';
}

#ifdef O_TMPFILE
// A file that never has a name (O_TMPFILE, a Linux flag); nullptr where the
// file system cannot make one.
std::FILE* open_nameless_in(const char* directory) {
  const int fd = ::open(directory, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  if (std::FILE* f = ::fdopen(fd, "w+b")) return f;
  const int error = errno;
  (void)::close(fd);  // nothing written: nothing to lose
  errno = error;
  return nullptr;
}
#else
// The portable way to the same file: made new under a fresh name and
// unlinked at once. Every signal is held meanwhile, so that no interrupt can
// end the process while the name is on disk; one that comes is handled once
// the name is gone.
std::FILE* open_nameless_in(const char* directory) {
  char name[path_room];
  const int length = std::snprintf(name, sizeof name, "%s/kerfit-spill-XXXXXX", directory);
  if (length < 0 || static_cast<std::size_t>(length) >= sizeof name) {
    errno = ENAMETOOLONG;
    return nullptr;
  }
  sigset_t all;
  sigset_t earlier;
  sigfillset(&all);
  if (::pthread_sigmask(SIG_BLOCK, &all, &earlier) != 0) return nullptr;
  const int fd = ::mkstemp(name);
  const int error = errno;
  // Should the unlink fail, the empty file stays, unused.
  const bool unnamed = fd >= 0 && ::unlink(name) == 0;
  ::pthread_sigmask(SIG_SETMASK, &earlier, nullptr);
  if (fd < 0) {
    errno = error;
    return nullptr;
  }
  if (unnamed && ::fcntl(fd, F_SETFD, FD_CLOEXEC) == 0) {
    if (std::FILE* f = ::fdopen(fd, "w+b")) return f;
  }
  (void)::close(fd);  // nothing written: nothing to lose
  return nullptr;
}
#endif

// A spill file in `directory`, which the message calls `shown`.
std::FILE* open_spill_file_in(const char* directory, const char* shown, spill_place& place) {
  note_place(place, shown);
  errno = 0;
  std::FILE* f = open_nameless_in(directory);
  place.error = f != nullptr ? 0 : errno;
  return f;
}

}  // namespace

std::FILE* open_spill_file(spill_place& place) {
  // Where the user sends temporary files, and only there.
  // NOLINTNEXTLINE(concurrency-mt-unsafe): nothing in kerfit sets the environment
  const char* const chosen = std::getenv("TMPDIR");
  if (chosen != nullptr && *chosen != '\0') return open_spill_file_in(chosen, chosen, place);
  // Else in the current directory, where kerfit writes anyway, named in the
  // message by its full path when it has one; then in the system's.
  char here[path_room];
  const char* const shown = ::getcwd(here, sizeof here) != nullptr ? here : ".";
  if (std::FILE* f = open_spill_file_in(".", shown, place)) return f;
  return open_spill_file_in("/tmp", "/tmp", place);
}

}  // namespace kerfit::platform
