#include "f90_split/splitting/held_store.h"

#include <algorithm>
#include <cstring>

#include "f90_split/platform/file_io.h"

namespace kerfit {

held_store::held_store(std::size_t memory_limit)
    : mem_(new char[std::max<std::size_t>(memory_limit, 1)]),
      limit_(std::max<std::size_t>(memory_limit, 1)) {}

held_store::~held_store() { clear(); }

bool held_store::append(std::string_view bytes) {
  while (!bytes.empty()) {
    if (used_ == limit_ && !spill()) return false;
    const std::size_t n = std::min(bytes.size(), limit_ - used_);
    std::memcpy(mem_.get() + used_, bytes.data(), n);
    used_ += n;
    bytes.remove_prefix(n);
  }
  return true;
}

bool held_store::spill() {
  if (used_ == 0) return true;
  if (spill_ == nullptr) {
    spill_ = platform::open_spill_file();
    if (spill_ == nullptr) return false;
  }
  if (spilled_ == 0 && std::fseek(spill_, 0, SEEK_SET) != 0) return false;
  if (std::fwrite(mem_.get(), 1, used_, spill_) != used_) return false;
  spilled_ += used_;
  used_ = 0;
  return true;
}

bool held_store::rewind_spill() {
  return std::fflush(spill_) == 0 && std::fseek(spill_, 0, SEEK_SET) == 0;
}

std::size_t held_store::read_back(char* data, std::size_t size) {
  return std::fread(data, 1, size, spill_);
}

void held_store::clear() {
  used_ = 0;
  spilled_ = 0;
  // The spill file goes with what it held: where it has a name while it is
  // open (Windows), nothing is left lying in the directory between units.
  // Whatever it held has been read back or is being dropped: a failed close
  // loses nothing.
  if (spill_ != nullptr) {
    (void)std::fclose(spill_);
    spill_ = nullptr;
  }
}

}  // namespace kerfit
