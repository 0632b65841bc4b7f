// Scratch files and directories for kerfit's splitting tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>

namespace kerfit::testing {

// A fresh directory that is the working directory while the object lives.
class scratch_dir {
 public:
  scratch_dir() {
    // A name nobody holds yet: create_directory is false for one that exists.
    const std::filesystem::path tmp = std::filesystem::temp_directory_path();
    std::mt19937 pick(std::random_device{}());
    do {
      path_ = tmp / ("kerfit-test-" + std::to_string(pick()));
    } while (!std::filesystem::create_directory(path_));
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  scratch_dir(const scratch_dir&) = delete;
  scratch_dir& operator=(const scratch_dir&) = delete;
  ~scratch_dir() {
    std::filesystem::current_path(old_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::filesystem::path old_;
};

inline void write_file(const std::filesystem::path& p, std::string_view bytes) {
  std::ofstream(p, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Whether a directory opens as an input: POSIX opens it and fails at the
// first read, Windows refuses to open it.
bool directories_open_for_reading();

// Whether the held lines' spill file shows in the current directory while it
// is open: on Windows it does, under a name of its own; on POSIX it has none.
bool spill_file_is_listed();

// Whether the platform can limit the size of the files a process writes
// (test_files_posix_test.cpp, test_files_windows_test.cpp).
bool can_limit_file_size();

// Whether the line reader reads regular files ahead on a second thread:
// POSIX does, Windows starts no threads.
bool regular_files_read_ahead();

// While it lives, writes that would grow a file of this process past `bytes`
// fail, where the platform can limit file sizes; the earlier limit comes back
// at its end.
class file_size_limit {
 public:
  explicit file_size_limit(std::uint64_t bytes);
  file_size_limit(const file_size_limit&) = delete;
  file_size_limit& operator=(const file_size_limit&) = delete;
  ~file_size_limit();

 private:
  std::uint64_t earlier_ = 0;
  void (*earlier_handler_)(int) = nullptr;
};

}  // namespace kerfit::testing
