#include "f90_split/splitting/file_layer.h"

#include <cerrno>
#include <cstring>
#include <memory>

#include "f90_split/platform/file_io.h"

namespace kerfit {
namespace {

constexpr std::size_t output_buffer_size = std::size_t{256} * 1024;

before_create_hook current_before_create = nullptr;

bool write_fully(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const std::ptrdiff_t n = platform::write_some(fd, data, size);
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

char* output_buffer() {
  static const std::unique_ptr<char[]> buffer(new char[output_buffer_size]);
  return buffer.get();
}

}  // namespace

void set_before_create_hook(before_create_hook hook) { current_before_create = hook; }

input_file::~input_file() {
  if (fd_ > platform::standard_error) (void)platform::close_file(fd_);
}

bool input_file::open_existing(const char* path) {
  fd_ = platform::open_for_reading(path);
  return fd_ >= 0;
}

void input_file::use_standard_input() { fd_ = platform::standard_input; }

std::ptrdiff_t input_file::read_some(char* data, std::size_t size) {
  return platform::read_some(fd_, data, size);
}

bool input_file::close() {
  if (fd_ < 0) return true;
  const int fd = fd_;
  fd_ = -1;
  return platform::close_file(fd);
}

output_file::~output_file() { close_keeping_what_was_written(); }

create_result output_file::create_new(const char* name) {
  if (current_before_create != nullptr) current_before_create(name);
  // The existence test and the creation are one step: nothing that exists is
  // ever opened or followed.
  const int fd = platform::create_exclusive(name);
  if (fd < 0) return errno == EEXIST ? create_result::taken : create_result::failed;
  fd_ = fd;
  buf_ = output_buffer();
  used_ = 0;
  return create_result::created;
}

bool output_file::drain() {
  const bool ok = write_fully(fd_, buf_, used_);
  used_ = 0;
  return ok;
}

bool output_file::write(std::string_view bytes) {
  if (bytes.size() > output_buffer_size - used_) {
    if (!drain()) return false;
    // A piece as large as the buffer goes straight out rather than through it.
    if (bytes.size() >= output_buffer_size) return write_fully(fd_, bytes.data(), bytes.size());
  }
  std::memcpy(buf_ + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
  return true;
}

bool output_file::close() {
  if (fd_ < 0) return true;
  const bool drained = drain();
  const int fd = fd_;
  fd_ = -1;
  const bool closed = platform::close_file(fd);
  return drained && closed;
}

void output_file::close_keeping_what_was_written() {
  if (fd_ < 0) return;
  (void)drain();
  (void)platform::close_file(fd_);
  fd_ = -1;
}

}  // namespace kerfit
