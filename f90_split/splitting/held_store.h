// The store of held lines: lines read outside any unit, waiting for the unit
// they belong to. It keeps the bytes exactly as they will be written (text
// and terminator), so a flush is one copy of a block. Memory is bounded: past
// `memory_limit` bytes the store goes on in a spill file (platform/file_io.h)
// that vanishes when it is closed, read back in order at the flush and closed
// when the store empties.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string_view>

namespace kerfit {

class held_store {
 public:
  static constexpr std::size_t default_memory_limit = std::size_t{1} << 20;

  explicit held_store(std::size_t memory_limit = default_memory_limit);
  held_store(const held_store&) = delete;
  held_store& operator=(const held_store&) = delete;
  ~held_store();

  // Appends bytes; false when the temporary file cannot take them.
  [[nodiscard]] bool append(std::string_view bytes);

  // Hands every held byte, in order, to `sink` in blocks, then empties the
  // store. `sink` returns false to stop; drain returns false when a block
  // could not be read back or the sink stopped.
  template <typename Sink>
  [[nodiscard]] bool drain(Sink&& sink);

  // Forgets everything held.
  void clear();

  [[nodiscard]] bool empty() const { return used_ == 0 && spilled_ == 0; }
  [[nodiscard]] bool spilled() const { return spilled_ > 0; }

 private:
  [[nodiscard]] bool spill();
  [[nodiscard]] bool rewind_spill();
  [[nodiscard]] std::size_t read_back(char* data, std::size_t size);

  std::unique_ptr<char[]> mem_;
  std::size_t limit_;
  std::size_t used_ = 0;
  std::FILE* spill_ = nullptr;
  std::size_t spilled_ = 0;  // bytes in the temporary file
};

template <typename Sink>
bool held_store::drain(Sink&& sink) {
  bool ok = true;
  if (spilled_ > 0) {
    // Earlier bytes are in the file, later ones in memory: put the memory
    // part after them, then read the whole back through the memory block.
    ok = spill() && rewind_spill();
    std::size_t left = spilled_;
    while (ok && left > 0) {
      const std::size_t n = read_back(mem_.get(), std::min(left, limit_));
      if (n == 0) {
        ok = false;
        break;
      }
      ok = sink(std::string_view(mem_.get(), n));
      left -= n;
    }
  } else if (used_ > 0) {
    ok = sink(std::string_view(mem_.get(), used_));
  }
  clear();
  return ok;
}

}  // namespace kerfit
