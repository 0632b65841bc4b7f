// A read that fails in the middle of a regular file, in both reading modes.
// The one regular file a test can make fail there is the process's own
// memory, read through /proc/self/mem: a read stops short at the first page
// that cannot be brought in, and the read after it fails. The pages are
// those of a mapping that runs past the end of the file behind it, so the
// failing page stays where it is while the test runs.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "f90_split/splitting/line_reader.h"

namespace kerfit {
namespace {

// `good` readable bytes, then a page whose reading fails.
class failing_memory {
 public:
  explicit failing_memory(std::size_t good) : size_(good + page_size()) {
    if (file_ != nullptr) fd_ = ::fileno(file_);
    if (fd_ < 0 || ::ftruncate(fd_, static_cast<off_t>(good)) != 0) return;
    void* const at = ::mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
    if (at != MAP_FAILED) bytes_ = static_cast<char*>(at);
  }
  failing_memory(const failing_memory&) = delete;
  failing_memory& operator=(const failing_memory&) = delete;
  ~failing_memory() {
    if (bytes_ != nullptr) ::munmap(bytes_, size_);
    if (file_ != nullptr) (void)std::fclose(file_);  // a scratch file: nothing to keep
  }
  static std::size_t page_size() { return static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)); }
  [[nodiscard]] char* bytes() const { return bytes_; }

  // Opens /proc/self/mem as `in`, at the first byte. False when the system
  // has no such file.
  bool open_as(input_file& in) const {
    // open() takes the lowest free descriptor: this one.
    const int next_fd = ::dup(0);
    if (next_fd < 0) return false;
    ::close(next_fd);
    if (in.open_existing("/proc/self/mem") != open_result::opened) return false;
    const auto at = static_cast<off_t>(reinterpret_cast<std::uintptr_t>(bytes_));
    EXPECT_EQ(::lseek(next_fd, at, SEEK_SET), at);
    return true;
  }

 private:
  std::size_t size_;
  std::FILE* file_ = std::tmpfile();  // no name, gone when closed
  int fd_ = -1;
  char* bytes_ = nullptr;
};

TEST(LineReaderReadError, ComesAfterEveryLineBeforeIt) {
  const std::size_t good = 2 * failing_memory::page_size();
  struct row {
    const char* what;
    bool last_line_whole;  // the readable bytes end with a line end
  };
  for (const row& r : {row{"the last readable byte ends a line", true},
                       row{"a line runs into the failing page", false}}) {
    for (const std::size_t block :
         {std::size_t{256}, std::size_t{300}, line_reader::default_block}) {
      for (const read_mode mode : {read_mode::synchronous, read_mode::ahead_when_safe}) {
        SCOPED_TRACE(testing::Message()
                     << r.what << ", block " << block << ", mode "
                     << (mode == read_mode::synchronous ? "synchronous" : "ahead"));
        failing_memory memory(good);
        ASSERT_NE(memory.bytes(), nullptr);
        // Numbered lines of 12 bytes, some CRLF; the last one cut or ended
        // at the failing page.
        std::string text;
        for (int i = 0; text.size() + 12 <= good; ++i) {
          const std::string number = std::to_string(100000 + i);
          text += "line " + number + (i % 3 == 0 ? "\r\n" : " \n");
        }
        text.resize(good, 'x');
        text.back() = r.last_line_whole ? '\n' : 'x';
        std::memcpy(memory.bytes(), text.data(), good);

        input_file in;
        if (!memory.open_as(in)) GTEST_SKIP() << "no /proc/self/mem here";
        line_reader reader(block, mode);
        reader.reset(&in);
        EXPECT_EQ(reader.is_reading_ahead(), mode == read_mode::ahead_when_safe);
        std::string got;
        source_line line{};
        read_result result;
        while ((result = reader.next_moving_on(line)) == read_result::line) got += line.bytes;
        EXPECT_EQ(result, read_result::error);
        EXPECT_EQ(got, text.substr(0, text.rfind('\n') + 1));
        EXPECT_TRUE(in.close());
      }
    }
  }
}

}  // namespace
}  // namespace kerfit
