#include "f90_split/splitting/line_reader.h"

#include <algorithm>
#include <cstring>

namespace kerfit {

namespace {

// A first piece must hold the whole statement field, which is at most 132
// columns, and room is kept for a CR held back at the end of a piece.
constexpr std::size_t smallest_block = 256;

}  // namespace

// The last mask of a block reads up to 63 bytes past its end.
line_reader::line_reader(std::size_t block)
    : buf_(new char[std::max(block, smallest_block) + line_end_mask_width]()),
      capacity_(std::max(block, smallest_block)) {}

void line_reader::reset(input_file* in, before_move_call before_move, void* context) {
  in_ = in;
  before_move_ = before_move;
  before_move_context_ = context;
  start_ = end_ = 0;
  ends_ = 0;
  ends_base_ = scanned_ = 0;
  eof_ = false;
  in_line_ = false;
  last_end_ = line_end::lf;
}

bool line_reader::refill() {
  if (start_ > 0) {
    std::memmove(buf_.get(), buf_.get() + start_, end_ - start_);
    end_ -= start_;
    start_ = 0;
  }
  while (end_ < capacity_) {
    const std::ptrdiff_t n = in_->read_some(buf_.get() + end_, capacity_ - end_);
    if (n < 0) return false;
    if (n == 0) {
      eof_ = true;
      break;
    }
    end_ += static_cast<std::size_t>(n);
    // A pipe delivers little at a time; a line in hand is enough to go on.
    if (std::memchr(buf_.get() + end_ - static_cast<std::size_t>(n), '\n',
                    static_cast<std::size_t>(n)) != nullptr)
      break;
  }
  return true;
}

read_result line_reader::next_from_refill(source_line& line) {
  for (;;) {
    const char* const begin = buf_.get() + start_;
    const std::size_t avail = end_ - start_;
    if (const void* const lf = std::memchr(begin, '\n', avail)) {
      hand_out_line(line, begin,
                    static_cast<std::size_t>(static_cast<const char*>(lf) - begin) + 1);
      return read_result::line;
    }
    line.first_piece = !in_line_;
    if (eof_) {
      if (avail == 0) {
        if (!in_line_) return read_result::end_of_input;
        // The last piece of an unterminated long line was handed out already.
        line.text = line.bytes = {};
        line.end = last_end_;
        in_line_ = false;
        return read_result::line;
      }
      // A last line without a terminator: the one before it is added on
      // writing, so `bytes` holds the text alone.
      line.text = line.bytes = std::string_view(begin, avail);
      line.end = last_end_;
      in_line_ = false;
      start_ = end_;
      return read_result::line;
    }
    if (start_ == 0 && end_ == capacity_) {
      // No terminator in a full block: hand out a piece, keeping back a final
      // CR in case the LF that makes it a terminator comes next.
      std::size_t len = avail;
      if (begin[len - 1] == '\r') --len;
      line.text = line.bytes = std::string_view(begin, len);
      line.end = line_end::more;
      in_line_ = true;
      start_ += len;
      return read_result::line;
    }
    if (before_move_ != nullptr && !before_move_(before_move_context_)) return read_result::stopped;
    if (!refill()) return read_result::error;
  }
}

}  // namespace kerfit
