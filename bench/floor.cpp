// The I/O floor for kerfit's bench: the least work any splitter must do.
//
//     kerfit_floor [-lines] INPUT UNITS
//
// UNITS is the side file that bench/generate writes next to INPUT: one line
// per unit, "<byte offset> <file name>", offsets increasing. Unit k's file
// holds the input bytes from its offset to the next unit's offset; the last
// unit's file runs to the end of the input. Every file is created new in the
// current directory (O_CREAT|O_EXCL), filled with one write and closed.
//
// It reads the input in large blocks and never looks at the Fortran: where
// the units begin comes from the side file, so what is measured is reading,
// creating and writing, which kerfit cannot avoid either.
//
// With -lines it also finds every line end of each unit before writing it
// (64 bytes at a time, then one step per line, as kerfit's line reader
// does), and prints the count: a splitter that decides line by line cannot
// do less, so this second floor shows what kerfit spends beyond finding its
// lines.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "f90_split/splitting/line_end_mask.h"

namespace {

constexpr std::size_t block_size = std::size_t{1} << 20;

[[noreturn]] void die(const std::string& what) {
  std::fprintf(stderr, "kerfit_floor: %s: %s\n", what.c_str(), std::strerror(errno));
  std::exit(1);
}

[[noreturn]] void die_plain(const std::string& what) {
  std::fprintf(stderr, "kerfit_floor: %s\n", what.c_str());
  std::exit(1);
}

// Reads a file front to back in blocks; the window [begin, end) of `data`
// holds the bytes from file offset `offset` on.
class block_reader {
 public:
  block_reader(const char* path, std::size_t capacity) : data_(capacity) {
    fd_ = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) die(std::string("cannot open ") + path);
  }
  ~block_reader() { (void)::close(fd_); }  // read only: nothing to lose
  block_reader(const block_reader&) = delete;
  block_reader& operator=(const block_reader&) = delete;

  // Keeps the bytes from `keep` on, moves them to the front and reads more
  // behind them. Returns false at end of input (nothing more was read).
  bool refill(std::size_t keep) {
    std::size_t kept = end_ - keep;
    if (keep != 0 && kept != 0) std::memmove(data_.data(), data_.data() + keep, kept);
    offset_ += keep;
    end_ = kept;
    if (end_ == data_.size()) data_.resize(data_.size() * 2);
    for (;;) {
      ssize_t got = ::read(fd_, data_.data() + end_, data_.size() - end_);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) die("cannot read");
      end_ += static_cast<std::size_t>(got);
      return got > 0;
    }
  }

  [[nodiscard]] const char* data() const { return data_.data(); }
  [[nodiscard]] std::size_t size() const { return end_; }
  [[nodiscard]] unsigned long long offset() const { return offset_; }

 private:
  int fd_ = -1;
  std::vector<char> data_;
  std::size_t end_ = 0;
  unsigned long long offset_ = 0;
};

// The side file, one "<offset> <name>" line at a time.
class unit_list {
 public:
  explicit unit_list(const char* path) : in_(path, std::size_t{1} << 16) {}

  // Next entry; false when the list is done.
  bool next(unsigned long long& offset, std::string& name) {
    for (;;) {
      const char* base = in_.data();
      const void* nl = std::memchr(base + pos_, '\n', in_.size() - pos_);
      if (nl == nullptr) {
        if (!in_.refill(pos_)) {
          if (in_.size() != 0) die_plain("side file does not end with a newline");
          return false;
        }
        pos_ = 0;
        continue;
      }
      std::string_view line(base + pos_,
                            static_cast<std::size_t>(static_cast<const char*>(nl) - (base + pos_)));
      pos_ += line.size() + 1;
      std::size_t blank = line.find(' ');
      if (blank == std::string_view::npos || blank + 1 == line.size()) {
        die_plain("bad side file line: " + std::string(line));
      }
      auto [ptr, ec] = std::from_chars(line.data(), line.data() + blank, offset);
      if (ec != std::errc() || ptr != line.data() + blank) {
        die_plain("bad offset in side file line: " + std::string(line));
      }
      name.assign(line.substr(blank + 1));
      return true;
    }
  }

 private:
  block_reader in_;
  std::size_t pos_ = 0;
};

void write_all(int fd, const char* data, std::size_t size, const std::string& name) {
  while (size != 0) {
    ssize_t put = ::write(fd, data, size);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) die("cannot write " + name);
    data += put;
    size -= static_cast<std::size_t>(put);
  }
}

// Counts the line ends in [begin, end) the way kerfit's line reader finds
// them: 64 bytes at a time, one bit a line end, then one step per line.
unsigned long long count_lines(const char* begin, const char* end) {
  unsigned long long lines = 0;
  const char* p = begin;
  for (; end - p >= static_cast<std::ptrdiff_t>(kerfit::line_end_mask_width);
       p += kerfit::line_end_mask_width) {
    for (std::uint64_t ends = kerfit::line_end_mask(p); ends != 0; ends &= ends - 1) ++lines;
  }
  for (; p < end; ++p) lines += *p == '\n' ? 1 : 0;
  return lines;
}

unsigned long long lines_seen = 0;
bool find_lines = false;

void write_bytes(int fd, const char* data, std::size_t size, const std::string& name) {
  if (find_lines) lines_seen += count_lines(data, data + size);
  write_all(fd, data, size, name);
}

// Copies input bytes [pos, limit) into a new file `name`, where limit is
// the offset of the next unit or, with `to_end`, the end of the input.
// `pos` is relative to the reader's window and is advanced past the copy.
void write_unit(block_reader& in, std::size_t& pos, unsigned long long limit, bool to_end,
                const std::string& name) {
  int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) die("cannot create " + name);
  for (;;) {
    unsigned long long window_end = in.offset() + in.size();
    if (!to_end && limit <= window_end) {
      std::size_t stop = static_cast<std::size_t>(limit - in.offset());
      write_bytes(fd, in.data() + pos, stop - pos, name);
      pos = stop;
      break;
    }
    // The unit runs past the window: read on, keeping its start. The window
    // grows for a unit larger than it, so each unit is still one write.
    if (!in.refill(pos)) {
      if (!to_end) die_plain("input ends before unit " + name + " does");
      write_bytes(fd, in.data(), in.size(), name);
      pos = in.size();
      break;
    }
    pos = 0;
  }
  if (::close(fd) != 0) die("cannot close " + name);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string_view(argv[1]) == "-lines") {
    find_lines = true;
    ++argv;
    --argc;
  }
  if (argc != 3) die_plain("usage: kerfit_floor [-lines] INPUT UNITS");
  block_reader in(argv[1], block_size);
  unit_list units(argv[2]);

  std::string name;
  std::string next_name;
  unsigned long long start = 0;
  unsigned long long next_start = 0;
  if (!units.next(start, name)) return 0;
  // Bytes before the first unit belong to no unit; skip them.
  std::size_t pos = 0;
  while (in.offset() + in.size() < start) {
    if (!in.refill(in.size())) die_plain("first unit starts past the end of the input");
  }
  pos = static_cast<std::size_t>(start - in.offset());
  for (;;) {
    bool more = units.next(next_start, next_name);
    if (more && next_start < start) die_plain("side file offsets go backwards at " + next_name);
    write_unit(in, pos, next_start, !more, name);
    if (!more) break;
    start = next_start;
    name.swap(next_name);
  }
  if (find_lines) std::printf("%llu lines\n", lines_seen);
  return 0;
}
