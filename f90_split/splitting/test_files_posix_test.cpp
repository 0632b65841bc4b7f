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

void limit_file_size(std::uint64_t bytes) {
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(bytes);
  setrlimit(RLIMIT_FSIZE, &limit);
}

}  // namespace kerfit::testing
