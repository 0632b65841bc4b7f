#include "f90_split/splitting/file_layer.h"

#include <cerrno>
#include <cstring>

#include "f90_split/platform/file_io.h"

namespace kerfit {
namespace {

constexpr std::size_t output_buffer_size = std::size_t{256} * 1024;
constexpr std::size_t direct_write_size = std::size_t{16} * 1024;

before_create_hook current_before_create = nullptr;

}  // namespace

void set_before_create_hook(before_create_hook hook) { current_before_create = hook; }

input_file::~input_file() {
  if (fd_ > platform::standard_error) (void)platform::close_file(fd_);
}

open_result input_file::open_existing(const char* path) {
  error_ = 0;
  fd_ = platform::open_for_reading(path);
  if (fd_ >= 0) return open_result::opened;
  error_ = errno;
  return errno == ENOENT || errno == ENOTDIR ? open_result::missing : open_result::failed;
}

void input_file::use_standard_input() { fd_ = platform::standard_input; }

std::int64_t input_file::regular_file_size() const {
  return fd_ > platform::standard_error ? platform::regular_file_size(fd_) : -1;
}

std::ptrdiff_t input_file::read_some(char* data, std::size_t size) {
  // The thread reading ahead may make this call: the reader hands its error
  // over to the split together with the end of what it read.
  const std::ptrdiff_t n = platform::read_some(fd_, data, size);
  if (n < 0) error_ = errno;
  return n;
}

std::ptrdiff_t input_file::read_some_at(char* data, std::size_t size, std::int64_t offset) {
  return platform::read_some_at(fd_, data, size, offset);
}

bool input_file::close() {
  if (fd_ < 0) return true;
  const int fd = fd_;
  fd_ = -1;
  if (platform::close_file(fd)) return true;
  error_ = errno;
  return false;
}

output_file::~output_file() { close_keeping_what_was_written(); }

create_result output_file::create_new(const char* name) {
  // Made before the file: memory that runs out leaves no empty file behind.
  if (!buf_) buf_ = std::make_unique_for_overwrite<char[]>(output_buffer_size);
  if (watcher_ != nullptr) [[unlikely]]
    watcher_->file_to_create(name);
  if (current_before_create != nullptr) current_before_create(name);
  // The existence test and the creation are one step: nothing that exists is
  // ever opened or followed.
  const int fd = platform::create_exclusive(name);
  if (fd < 0) {
    if (errno == EEXIST) return create_result::taken;
    error_ = errno;
    return create_result::failed;
  }
  fd_ = fd;
  used_ = 0;
  if (watcher_ != nullptr) [[unlikely]]
    watcher_->file_created();
  return create_result::created;
}

bool output_file::put(const char* data, std::size_t size) {
  if (watcher_ != nullptr) [[unlikely]]
    watcher_->bytes_written(std::string_view(data, size));
  errno = 0;
  if (platform::write_all(fd_, data, size)) return true;
  error_ = errno;
  return false;
}

bool output_file::drain() {
  const bool ok = put(buf_.get(), used_);
  used_ = 0;
  return ok;
}

bool output_file::write(std::string_view bytes) {
  // Writing with no file open is refused, never buffered for nobody.
  if (fd_ < 0) return false;
  if (bytes.empty()) return true;  // an empty view may have no address to copy from
  // Long runs of lines go straight out from the read block: the copy into
  // the buffer would cost more than the extra write saves.
  if (bytes.size() >= direct_write_size) {
    if (used_ > 0 && !drain()) return false;
    return put(bytes.data(), bytes.size());
  }
  if (bytes.size() > output_buffer_size - used_ && !drain()) return false;
  std::memcpy(buf_.get() + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
  return true;
}

bool output_file::write_through(std::string_view bytes) {
  if (fd_ < 0) return false;
  if (used_ > 0) return write(bytes) && drain();
  return put(bytes.data(), bytes.size());
}

close_result output_file::close() {
  if (fd_ < 0) return close_result::closed;
  const bool drained = drain();
  const int fd = fd_;
  fd_ = -1;
  const bool closed = platform::close_file(fd);
  if (!closed && drained) error_ = errno;
  if (!drained) return close_result::write_failed;
  return closed ? close_result::closed : close_result::close_failed;
}

void output_file::close_keeping_what_was_written() {
  if (fd_ < 0) return;
  (void)drain();
  (void)platform::close_file(fd_);
  fd_ = -1;
}

}  // namespace kerfit
