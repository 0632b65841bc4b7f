// The store of held lines: lines read outside any unit, or of a file that -e
// has not selected yet, waiting for the file they belong to. It gives back
// the bytes exactly as they will be written (text and terminator), in order.
// Memory is bounded: `memory_limit` bytes, and past them
//
//   - held bytes that can be read again from the input (a regular file, whose
//     held lines lie one after another in it) stay there: the store keeps
//     only where they begin and end, and reads them again at the drain;
//   - any other bytes (standard input, a pipe) go on in a spill file
//     (platform/file_io.h) that vanishes when it is closed, read back in
//     order at the drain and closed when the store empties.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string_view>

#include "f90_split/platform/file_io.h"
#include "f90_split/splitting/file_layer.h"

namespace kerfit {

// Why the store could not take or give back its bytes.
enum class held_failure : std::uint8_t {
  none,
  not_spilled,     // the spill file could not be made or written (spill_place says why)
  not_read_back,   // the spill file could not be read back
  input_not_read,  // reading the input again failed
  input_changed,   // the input ended before bytes it held: it shrank
  not_taken,       // the sink stopped
};

class held_store {
 public:
  static constexpr std::size_t default_memory_limit = std::size_t{1} << 20;
  // The offset of bytes that are not the input's own (a terminator added to
  // a last line that had none).
  static constexpr std::int64_t not_from_input = -1;

  explicit held_store(std::size_t memory_limit = default_memory_limit);
  held_store(const held_store&) = delete;
  held_store& operator=(const held_store&) = delete;
  ~held_store();

  // The input that held bytes may be read again from, at their offsets:
  // a regular file, which keeps its bytes where they are; nullptr for one
  // that cannot be read twice. Set while the store is empty.
  void read_again_from(input_file* input) { input_ = input; }

  // From here until the store empties, bytes that can be read again from
  // the input are left there at once, not copied first: a file that -e has
  // not selected is held whole, and is most often dropped unread.
  void leave_in_input();

  // Appends bytes that lie at offset `at` of the input (`not_from_input`:
  // they are not the input's); false when the spill file cannot take them.
  [[nodiscard]] bool append(std::string_view bytes, std::int64_t at = not_from_input);

  // Hands every held byte, in order, to `sink` in blocks, then empties the
  // store. `sink` returns false to stop; drain returns false when a block
  // could not be read back or the sink stopped, and `failure` says which.
  template <typename Sink>
  [[nodiscard]] bool drain(Sink&& sink);

  // Forgets everything held.
  void clear();

  [[nodiscard]] bool empty() const { return used_ == 0 && spilled_ == 0 && in_input_ == 0; }
  [[nodiscard]] bool spilled() const { return spilled_ > 0; }
  // Some held bytes are kept only as their place in the input.
  [[nodiscard]] bool left_in_input() const { return in_input_ > 0; }

  // What went wrong last, and for `not_spilled`, where and why.
  [[nodiscard]] held_failure failure() const { return failure_; }
  [[nodiscard]] const platform::spill_place& spill_place() const { return place_; }

 private:
  // Notes where `size` bytes at `at` come from, before they are appended.
  void note_origin(std::size_t size, std::int64_t at);
  [[nodiscard]] bool make_room();
  [[nodiscard]] bool spill();
  [[nodiscard]] bool rewind_spill();
  [[nodiscard]] std::size_t read_back(char* data, std::size_t size);
  [[nodiscard]] bool fail(held_failure failure) {
    failure_ = failure;
    return false;
  }
  // Reads the bytes left in the input again, through `room` of `size`
  // bytes, and hands them to `sink`.
  template <typename Sink>
  [[nodiscard]] bool drain_input(char* room, std::size_t size, Sink& sink);
  template <typename Sink>
  [[nodiscard]] bool drain_spill(Sink& sink);

  std::unique_ptr<char[]> mem_;
  std::size_t limit_;
  std::size_t used_ = 0;
  std::FILE* spill_ = nullptr;
  std::size_t spilled_ = 0;  // bytes in the temporary file
  platform::spill_place place_;
  held_failure failure_ = held_failure::none;
  // The bytes held first lie from `first_at_` on in `input_`, and while
  // `contiguous_` every byte held since does, each where the one before it
  // ends; the first `in_input_` of them are kept there only. Held bytes come
  // in this order: those left in the input, those spilled, those in memory.
  input_file* input_ = nullptr;
  bool contiguous_ = false;
  std::int64_t first_at_ = 0;
  std::int64_t next_at_ = 0;
  std::int64_t in_input_ = 0;
  bool leave_ = false;  // leave_in_input() was called
};

// Bytes read again pass through no more of the memory block than a read
// block's worth: a file made late touches no more memory than reading does.
inline constexpr std::size_t read_again_size = std::size_t{256} * 1024;

template <typename Sink>
bool held_store::drain_input(char* room, std::size_t size, Sink& sink) {
  std::int64_t at = first_at_;
  std::int64_t left = in_input_;
  while (left > 0) {
    const auto want = static_cast<std::size_t>(
        std::min<std::int64_t>(left, static_cast<std::int64_t>(std::min(size, read_again_size))));
    const std::ptrdiff_t n = input_->read_some_at(room, want, at);
    if (n < 0) return fail(held_failure::input_not_read);
    if (n == 0) return fail(held_failure::input_changed);
    if (!sink(std::string_view(room, static_cast<std::size_t>(n))))
      return fail(held_failure::not_taken);
    at += n;
    left -= n;
  }
  return true;
}

template <typename Sink>
bool held_store::drain_spill(Sink& sink) {
  // Earlier bytes are in the file, later ones in memory: put the memory
  // part after them, then read the whole back through the memory block.
  if (!spill()) return false;
  if (!rewind_spill()) return fail(held_failure::not_read_back);
  std::size_t left = spilled_;
  while (left > 0) {
    const std::size_t n = read_back(mem_.get(), std::min(left, limit_));
    if (n == 0) return fail(held_failure::not_read_back);
    if (!sink(std::string_view(mem_.get(), n))) return fail(held_failure::not_taken);
    left -= n;
  }
  return true;
}

template <typename Sink>
bool held_store::drain(Sink&& sink) {
  failure_ = held_failure::none;
  bool ok = true;
  if (in_input_ > 0 && spilled_ == 0 && used_ < limit_) {
    // The bytes read again pass through the free part of the memory block,
    // in front of what it holds.
    ok = drain_input(mem_.get() + used_, limit_ - used_, sink);
    if (ok && used_ > 0 && !sink(std::string_view(mem_.get(), used_)))
      ok = fail(held_failure::not_taken);
  } else {
    // The memory block is needed whole to read through: what it holds goes
    // after the spilled bytes first.
    if (in_input_ > 0 && used_ > 0) ok = spill();
    if (ok && in_input_ > 0) ok = drain_input(mem_.get(), limit_, sink);
    if (ok && spilled_ > 0) {
      ok = drain_spill(sink);
    } else if (ok && used_ > 0 && !sink(std::string_view(mem_.get(), used_))) {
      ok = fail(held_failure::not_taken);
    }
  }
  clear();
  return ok;
}

}  // namespace kerfit
