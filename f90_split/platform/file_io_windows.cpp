// Windows files through the C runtime's descriptors. The runtime opens files
// and standard streams in text mode unless told otherwise: it would add a CR
// before every LF written and stop reading at the first Ctrl-Z, so every
// descriptor here is binary. _O_NOINHERIT keeps descriptors from any program
// kerfit might start, as O_CLOEXEC does on POSIX.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "f90_split/platform/file_io.h"

namespace kerfit::platform {
namespace {

// The runtime's _read and _write take an unsigned int count and return an
// int: larger requests go in pieces of at most this.
constexpr std::size_t max_transfer = std::size_t{1} << 30;

unsigned int transfer_count(std::size_t size) {
  return static_cast<unsigned int>(std::min(size, max_transfer));
}

// The spill file needs a name while it is open; it is made new under the
// first free one of these and deleted by the system when its handle closes,
// however the process ends.
constexpr int spill_name_tries = 1000;

}  // namespace

void prepare_standard_streams() {
  // A stream that is not open stays as it is: _setmode then fails harmlessly.
  for (const int fd : {standard_input, standard_output, standard_error})
    (void)_setmode(fd, _O_BINARY);
}

int open_for_reading(const char* path) { return _open(path, _O_RDONLY | _O_BINARY | _O_NOINHERIT); }

int create_exclusive(const char* path) {
  return _open(path, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
               _S_IREAD | _S_IWRITE);
}

bool path_exists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

namespace {

bool identity_of_handle(HANDLE handle, file_identity& id) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(handle, &info)) return false;
  id = {info.dwVolumeSerialNumber,
        (std::uint64_t{info.nFileIndexHigh} << 32) | std::uint64_t{info.nFileIndexLow}};
  return true;
}

}  // namespace

bool identity_of_path(const char* path, file_identity& id) {
  // No access asked for: the attributes alone, whoever holds the file open.
  HANDLE handle = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const bool known = identity_of_handle(handle, id);
  CloseHandle(handle);
  return known;
}

bool identity_of_descriptor(int fd, file_identity& id) {
  return identity_of_handle(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), id);
}

bool is_terminal(int fd) {
  // _isatty is true of any character device, the NUL device included; only a
  // console has a console mode.
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_CHAR &&
         GetConsoleMode(handle, &mode) != 0;
}

const char* end_of_input_keys() { return "(end with Ctrl-Z, Enter)"; }

std::int64_t regular_file_size(int fd) {
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  LARGE_INTEGER size{};
  if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK ||
      !GetFileSizeEx(handle, &size))
    return -1;
  return size.QuadPart;
}

std::ptrdiff_t read_some(int fd, char* data, std::size_t size) {
  for (;;) {
    const int n = _read(fd, data, transfer_count(size));
    if (n < 0 && errno == EINTR) continue;
    return n;
  }
}

std::ptrdiff_t write_some(int fd, const char* data, std::size_t size) {
  for (;;) {
    const int n = _write(fd, data, transfer_count(size));
    if (n < 0 && errno == EINTR) continue;
    return n;
  }
}

std::ptrdiff_t read_some_at(int fd, char* data, std::size_t size, std::int64_t offset) {
  // ReadFile at an offset given in an OVERLAPPED record is the positional
  // read; on a handle opened for synchronous reads it moves the file
  // pointer too, so the pointer is put back where `read_some` left it. The
  // Windows build reads on one thread only, so no read comes in between.
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  if (handle == INVALID_HANDLE_VALUE) return -1;
  LARGE_INTEGER here{};
  if (!SetFilePointerEx(handle, LARGE_INTEGER{}, &here, FILE_CURRENT)) return -1;
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset) & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
  DWORD got = 0;
  const BOOL read = ReadFile(handle, data, static_cast<DWORD>(transfer_count(size)), &got, &at);
  const bool at_end = !read && GetLastError() == ERROR_HANDLE_EOF;
  if (!SetFilePointerEx(handle, here, nullptr, FILE_BEGIN)) return -1;
  if (!read) return at_end ? 0 : -1;
  return static_cast<std::ptrdiff_t>(got);
}

const char* error_text(int error) { return std::strerror(error); }

bool close_file(int fd) { return _close(fd) == 0; }

namespace {

// Keeps `directory` in `place`, cut to fit, for the message.
void note_place(spill_place& place, const char* directory) {
  const std::size_t n = std::min(std::strlen(directory), place.directory.size() - 1);
  std::memcpy(place.directory.data(), directory, n);
  place.directory[n] = '\0';
}

// The errno value that the C runtime gives the system's error `code`, as
// it would for a failed _open.
int errno_of(DWORD code) {
  switch (code) {
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT: return EACCES;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_FILE_NOT_FOUND:
    case ERROR_INVALID_NAME: return ENOENT;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
    default: return EINVAL;
  }
}

// A new spill file in `directory` ("" for the current one, or a path ending
// in a separator); nullptr when none can be made there, with `place` saying
// why.
std::FILE* open_spill_file_in(const char* directory, const char* shown, spill_place& place) {
  note_place(place, shown);
  place.error = 0;
  char name[MAX_PATH + 48];
  const unsigned long pid = GetCurrentProcessId();
  for (int k = 0; k < spill_name_tries; ++k) {
    const int length = std::snprintf(name, sizeof name, "%skerfit-%lu-%03d.tmp", directory, pid, k);
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof name) {
      place.error = ENAMETOOLONG;
      return nullptr;
    }
    HANDLE h = CreateFileA(
        name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
        FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      const DWORD code = GetLastError();
      if (code == ERROR_FILE_EXISTS) continue;
      place.error = errno_of(code);
      return nullptr;
    }
    const int fd = _open_osfhandle(reinterpret_cast<std::intptr_t>(h), _O_BINARY);
    if (fd < 0) {
      place.error = errno;
      CloseHandle(h);
      return nullptr;
    }
    if (std::FILE* f = _fdopen(fd, "w+b")) return f;
    place.error = errno;
    (void)_close(fd);  // nothing written: nothing to lose
    return nullptr;
  }
  place.error = EEXIST;
  return nullptr;
}

// `directory` with a separator at its end, in `out`; false when it does not fit.
bool as_prefix(const char* directory, char (&out)[MAX_PATH + 1]) {
  const std::size_t n = std::strlen(directory);
  if (n + 2 > sizeof out) return false;
  std::memcpy(out, directory, n);
  std::size_t end = n;
  if (n > 0 && directory[n - 1] != '\\' && directory[n - 1] != '/') out[end++] = '\\';
  out[end] = '\0';
  return true;
}

}  // namespace

std::FILE* open_spill_file(spill_place& place) {
  // Where the user sends temporary files, and only there.
  const char* const chosen = std::getenv("TMPDIR");
  if (chosen != nullptr && *chosen != '\0') {
    char prefix[MAX_PATH + 1];
    if (!as_prefix(chosen, prefix)) {
      note_place(place, chosen);
      place.error = ENAMETOOLONG;
      return nullptr;
    }
    return open_spill_file_in(prefix, chosen, place);
  }
  // The C runtime's tmpfile() writes to the root of the drive, which is often
  // not writable: the spill file goes in the current directory, where kerfit
  // writes anyway, and where it cannot be made there, in the user's
  // temporary directory.
  char here[MAX_PATH + 1];
  const DWORD here_length = GetCurrentDirectoryA(sizeof here, here);
  const char* const shown = here_length > 0 && here_length <= MAX_PATH ? here : ".";
  if (std::FILE* f = open_spill_file_in("", shown, place)) return f;
  char temporary[MAX_PATH + 1];
  const DWORD length = GetTempPathA(sizeof temporary, temporary);
  if (length == 0 || length > MAX_PATH) return nullptr;
  return open_spill_file_in(temporary, temporary, place);
}

}  // namespace kerfit::platform
