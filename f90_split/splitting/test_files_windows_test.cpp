// What the splitting tests may expect of Windows files: a directory does not
// open, the spill file has a name while it is open, and nothing limits the
// size of a process's files, so tests that need a write to fail that way are
// skipped.
#include "f90_split/splitting/test_files.h"

namespace kerfit::testing {

bool directories_open_for_reading() { return false; }

bool spill_file_is_listed() { return true; }

bool can_limit_file_size() { return false; }

bool regular_files_read_ahead() { return false; }

file_size_limit::file_size_limit(std::uint64_t /*bytes*/) {}

file_size_limit::~file_size_limit() = default;

}  // namespace kerfit::testing
