// What the splitting tests may expect of POSIX files: a directory opens (and
// fails at the first read), the spill file has no name, and RLIMIT_FSIZE
// limits file sizes, with SIGXFSZ ignored so that a write past the limit
// fails instead of ending the process.
#include <sys/resource.h>

#include <csignal>

#include "f90_split/splitting/test_files.h"

namespace kerfit::testing {

bool directories_open_for_reading() { return true; }

bool spill_file_is_listed() { return false; }

bool can_limit_file_size() { return true; }

bool regular_files_read_ahead() { return true; }

// Only the soft limit is lowered, so that it can be raised again.
file_size_limit::file_size_limit(std::uint64_t bytes)
    : earlier_handler_(std::signal(SIGXFSZ, SIG_IGN)) {
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  earlier_ = static_cast<std::uint64_t>(limit.rlim_cur);
  limit.rlim_cur = static_cast<rlim_t>(bytes);
  setrlimit(RLIMIT_FSIZE, &limit);
}

file_size_limit::~file_size_limit() {
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = static_cast<rlim_t>(earlier_);
  setrlimit(RLIMIT_FSIZE, &limit);
  std::signal(SIGXFSZ, earlier_handler_);
}

}  // namespace kerfit::testing
