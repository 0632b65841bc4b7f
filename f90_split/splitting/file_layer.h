// kerfit's file layer: a small record-oriented layer over the platform's files
// (platform/file_io.h) and the standard streams. Records are lines; on disk a line is its bytes
// followed by its own terminator. The attribute words it reports describe that form: a record type
// of "STREAM_LF", carriage control "LIST" and no record length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace kerfit {

inline constexpr std::string_view record_type_word = "STREAM_LF";
inline constexpr std::string_view carriage_control_word = "LIST";

// How an existing file fared when it was opened for reading.
enum class open_result : std::uint8_t {
  opened,   // open for reading
  missing,  // nothing of that name exists
  failed,   // it exists but cannot be read (a permission, a bad name...)
};

// An input opened for reading: a named file or standard input.
class input_file {
 public:
  input_file() = default;
  input_file(const input_file&) = delete;
  input_file& operator=(const input_file&) = delete;
  ~input_file();

  // Opens an existing file for reading only.
  [[nodiscard]] open_result open_existing(const char* path);
  void use_standard_input();

  // The size of the input when it is a named regular file, whose reads
  // always come back, so that another thread may make them; -1 for
  // anything else, standard input included.
  [[nodiscard]] std::int64_t regular_file_size() const;

  // Reads up to `size` bytes; returns the count, 0 at end of input, -1 on error.
  [[nodiscard]] std::ptrdiff_t read_some(char* data, std::size_t size);

  // Reads up to `size` bytes at `offset` of a regular file, again, without
  // moving where `read_some` goes on; the count, 0 past the end, -1 on error.
  [[nodiscard]] std::ptrdiff_t read_some_at(char* data, std::size_t size, std::int64_t offset);

  // Closes the input (standard input included); false when the close fails.
  [[nodiscard]] bool close();

  // The system's error number of the last open, read or close that failed;
  // 0 when none has.
  [[nodiscard]] int error() const { return error_; }

 private:
  int fd_ = -1;
  int error_ = 0;
};

// How a name fared when it was asked for as a new file.
enum class create_result : std::uint8_t {
  created,  // the file is new and open
  taken,    // a file (or link, or directory) of that name exists already
  failed,   // any other failure
};

// How closing an output file went. Bytes still buffered are written out at
// the close, so a full disk can show there first.
enum class close_result : std::uint8_t {
  closed,        // everything written, the file closed
  write_failed,  // writing out the buffered bytes failed; the file is closed
  close_failed,  // the close itself failed
};

// What sees every output file made through an `output_file` and every byte
// it writes to it, in order, as the bytes go out: a run that writes a
// dependency file reads its pieces so (piece_dependencies.h). No watcher is
// set in any other run.
class output_watcher {
 public:
  // Before `name` is tried as a new file: what the watcher will need to
  // keep of it is allocated here, before a file exists that running out of
  // memory would leave behind.
  virtual void file_to_create(std::string_view name) = 0;
  // The file last named to file_to_create was made, and is the one written.
  virtual void file_created() = 0;
  virtual void bytes_written(std::string_view bytes) = 0;

 protected:
  output_watcher() = default;
  output_watcher(const output_watcher&) = default;
  output_watcher& operator=(const output_watcher&) = default;
  ~output_watcher() = default;
};

// An output file, created new and written through one large buffer. The
// buffer is allocated at the first creation, before the file is made (when
// it cannot be had, `std::bad_alloc` leaves no file behind), and kept for
// every file made through the same object: a run keeps one (split_run.h).
class output_file {
 public:
  output_file() = default;
  output_file(const output_file&) = delete;
  output_file& operator=(const output_file&) = delete;
  ~output_file();

  // Creates `name` in the current directory as a new file; never opens,
  // follows or truncates anything that exists, links included.
  [[nodiscard]] create_result create_new(const char* name);
  [[nodiscard]] bool is_open() const { return fd_ >= 0; }

  // Appends bytes; false when no file is open or writing out a full buffer
  // fails.
  [[nodiscard]] bool write(std::string_view bytes);

  // Writes out what is buffered; false when that fails.
  [[nodiscard]] bool flush() { return drain(); }

  // Appends bytes and writes everything out: when nothing is buffered, one
  // write straight from `bytes`, with no copy. False as `write` and `flush`.
  [[nodiscard]] bool write_through(std::string_view bytes);

  // Writes out what is buffered and closes. Closing when nothing is open
  // does nothing and is `closed`.
  [[nodiscard]] close_result close();

  // Closes when a failure ends the run: writes out what it can and ignores
  // failures.
  void close_keeping_what_was_written();

  // Every file made and every byte written from now on is shown to
  // `watcher` (nullptr: to nobody).
  void watch(output_watcher* watcher) { watcher_ = watcher; }

  // The system's error number of the last creation, write or close that
  // failed for another reason than a taken name; 0 when none has.
  [[nodiscard]] int error() const { return error_; }

 private:
  [[nodiscard]] bool drain();
  // Every byte goes to the file through here.
  [[nodiscard]] bool put(const char* data, std::size_t size);
  output_watcher* watcher_ = nullptr;
  int fd_ = -1;
  int error_ = 0;
  std::unique_ptr<char[]> buf_;
  std::size_t used_ = 0;
};

// Test seam: called with a name just before it is created new, so a test can
// plant a file there. nullptr (the default) does nothing.
using before_create_hook = void (*)(const char* name);
void set_before_create_hook(before_create_hook hook);

}  // namespace kerfit
