#include "f90_split/splitting/held_store.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace kerfit {

held_store::held_store(std::size_t memory_limit)
    : mem_(new char[std::max<std::size_t>(memory_limit, 1)]),
      limit_(std::max<std::size_t>(memory_limit, 1)) {}

held_store::~held_store() { clear(); }

void held_store::note_origin(std::size_t size, std::int64_t at) {
  if (empty()) {
    contiguous_ = input_ != nullptr && at != not_from_input;
    first_at_ = next_at_ = at;
  } else if (contiguous_ && at != next_at_) {
    // From here on the bytes are kept: those left in the input stay there,
    // and everything after them is memory's and the spill file's.
    contiguous_ = false;
  }
  if (contiguous_) next_at_ += static_cast<std::int64_t>(size);
}

bool held_store::append(std::string_view bytes, std::int64_t at) {
  if (bytes.empty()) return true;
  note_origin(bytes.size(), at);
  while (!bytes.empty()) {
    // Once bytes are left in the input, the ones that follow them there
    // are too, without a copy.
    if (contiguous_ && (in_input_ > 0 || leave_) && used_ == 0) {
      in_input_ += static_cast<std::int64_t>(bytes.size());
      return true;
    }
    if (used_ == limit_) {
      if (!make_room()) return false;
      continue;
    }
    const std::size_t n = std::min(bytes.size(), limit_ - used_);
    std::memcpy(mem_.get() + used_, bytes.data(), n);
    used_ += n;
    bytes.remove_prefix(n);
  }
  return true;
}

void held_store::leave_in_input() {
  leave_ = input_ != nullptr;
  // What memory holds so far is the input's, from its start: it stays there.
  if (contiguous_ && used_ > 0) (void)make_room();
}

bool held_store::make_room() {
  if (contiguous_) {
    // Every byte in memory is the input's, from `first_at_` on: it can be
    // read again from there.
    in_input_ += static_cast<std::int64_t>(used_);
    used_ = 0;
    return true;
  }
  return spill();
}

bool held_store::spill() {
  if (used_ == 0) return true;
  if (spill_ == nullptr) {
    spill_ = platform::open_spill_file(place_);
    if (spill_ == nullptr) return fail(held_failure::not_spilled);
  }
  if (spilled_ == 0 && std::fseek(spill_, 0, SEEK_SET) != 0) {
    place_.error = errno;
    return fail(held_failure::not_spilled);
  }
  errno = 0;
  if (std::fwrite(mem_.get(), 1, used_, spill_) != used_) {
    place_.error = errno;
    return fail(held_failure::not_spilled);
  }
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
  in_input_ = 0;
  contiguous_ = false;
  leave_ = false;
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
