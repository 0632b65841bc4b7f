// The system calls under kerfit's file layer and its message lines. One
// implementation per platform, chosen by the build: file_io_posix.cpp and
// file_io_windows.cpp. Descriptors are the C runtime's small integers on both.
// Every file and standard stream is binary, so no byte is ever translated on
// the way in or out, and no descriptor is handed on to another program.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace kerfit::platform {

inline constexpr int standard_input = 0;
inline constexpr int standard_output = 1;
inline constexpr int standard_error = 2;

// Readies the three standard streams for kerfit's bytes: binary mode where the
// C runtime would otherwise translate line ends or stop reading at Ctrl-Z.
// Called once, before anything is read or written.
void prepare_standard_streams();

// Opens an existing file for reading only; -1 when it cannot be opened.
[[nodiscard]] int open_for_reading(const char* path);

// Creates `path` as a new file for writing, in one step with the existence
// test: never opens, follows or truncates anything that exists. -1 when it
// cannot, with errno EEXIST when something of that name exists already.
[[nodiscard]] int create_exclusive(const char* path);

// The size of `fd` when it is a regular file, whose reads always come back
// (unlike those of a pipe or a terminal, which may wait for ever); -1 when it
// is anything else.
[[nodiscard]] std::int64_t regular_file_size(int fd);

// Reads up to `size` bytes into `data`: the count read, 0 at end of input,
// -1 on an error. An interrupted call is tried again.
[[nodiscard]] std::ptrdiff_t read_some(int fd, char* data, std::size_t size);

// Reads up to `size` bytes at `offset` of `fd`, a regular file, into `data`:
// the count read, 0 at or past the end of the file, -1 on an error. The
// position that `read_some` reads from stays where it was, so that a file
// read on in order may be read again behind it.
[[nodiscard]] std::ptrdiff_t read_some_at(int fd, char* data, std::size_t size,
                                          std::int64_t offset);

// Writes up to `size` bytes from `data`: the count written, which may be
// short; 0 or -1 when nothing could be written. An interrupted call is tried
// again.
[[nodiscard]] std::ptrdiff_t write_some(int fd, const char* data, std::size_t size);

// Writes all `size` bytes from `data`, going on after a short write; false
// when a write takes nothing. Async-signal-safe, as `write_some` is: the
// interrupt handler writes its message with it.
[[nodiscard]] inline bool write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const std::ptrdiff_t n = write_some(fd, data, size);
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// True when something exists at `path` (a file, a directory; links followed).
[[nodiscard]] bool path_exists(const char* path);

// What tells one file from every other on the system (a device and an
// index), so that two names, or a name and a descriptor, can be found to be
// the same file.
struct file_identity {
  std::uint64_t device = 0;
  std::uint64_t index = 0;
  friend bool operator==(const file_identity&, const file_identity&) = default;
};

// The identity of what `path` names (links followed); false when it cannot be
// had.
[[nodiscard]] bool identity_of_path(const char* path, file_identity& id);

// The identity of the file open on `fd`; false when it cannot be had.
[[nodiscard]] bool identity_of_descriptor(int fd, file_identity& id);

// True when `fd` is an interactive terminal (a console on Windows), where a
// read waits for someone to type.
[[nodiscard]] bool is_terminal(int fd);

// How a user ends typed input on this platform's terminal, as kerfit's
// prompt says it: "(end with Ctrl-D)".
[[nodiscard]] const char* end_of_input_keys();

// The system's own wording of error number `error` ("No such file or
// directory"), as its C library gives it.
[[nodiscard]] const char* error_text(int error);

// Closes `fd`; false when the system reports a failure.
bool close_file(int fd);

// Where a spill file was made, or last tried, and the system's error when
// it could not be made or written (0: none known), for the message that
// says why lines could not be held.
struct spill_place {
  std::array<char, 1024> directory{};  // ends at its first NUL; empty: unknown
  int error = 0;
};

// Opens an empty binary file for reading and writing that disappears when it
// is closed or the process ends: in the directory TMPDIR names when it names
// one, else in the current directory where the system allows it, else in the
// system's temporary directory. nullptr when none can be made; `place` says
// where it went or was last tried, and why not.
[[nodiscard]] std::FILE* open_spill_file(spill_place& place);

}  // namespace kerfit::platform
