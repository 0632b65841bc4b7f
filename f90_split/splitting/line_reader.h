// Finds lines in large blocks read from an input, without a call per line.
//
// Lines end at LF, and a CR just before the LF belongs to the terminator. A
// last line without a terminator is still a line and takes the terminator of
// the line before it (LF when it is the only line). A line longer than the
// block arrives in pieces, each but the last marked `line_end::more`.
#pragma once

#include <cstddef>
#include <memory>

#include "f90_split/splitting/file_layer.h"
#include "f90_split/splitting/line_input.h"

namespace kerfit {

enum class read_result : std::uint8_t { line, end_of_input, error };

class line_reader {
 public:
  static constexpr std::size_t default_block = std::size_t{256} * 1024;

  explicit line_reader(std::size_t block = default_block);

  // Starts over on `in`: nothing read yet, previous terminator LF.
  void reset(input_file* in);

  // The next line or piece; `line.text` is valid until the next call.
  [[nodiscard]] read_result next(source_line& line);

 private:
  [[nodiscard]] bool refill();  // false on a read error

  std::unique_ptr<char[]> buf_;
  std::size_t capacity_;
  std::size_t start_ = 0;  // first unread byte
  std::size_t end_ = 0;    // one past the last byte read
  input_file* in_ = nullptr;
  bool eof_ = false;
  bool in_line_ = false;  // the last piece handed out was `more`
  line_end last_end_ = line_end::lf;
};

}  // namespace kerfit
