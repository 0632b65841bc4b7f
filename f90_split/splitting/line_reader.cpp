#include "f90_split/splitting/line_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#include "f90_split/recognition/classify_fixed.h"
#include "f90_split/recognition/classify_free.h"

namespace kerfit {

namespace {

// A first piece must hold the whole statement field, which is at most 132
// columns, and room is kept for a CR held back at the end of a piece.
constexpr std::size_t smallest_block = 256;

// A file that fits in one block is read whole by the first refill: there is
// nothing to read ahead, and a thread would only cost its start. Files of
// the system's own (/proc) are regular and say 0 whatever they hold.
bool pays_to_read_ahead(const input_file& in, std::size_t block) {
  const std::int64_t size = in.regular_file_size();
  return size == 0 || (size > 0 && static_cast<std::uint64_t>(size) > block);
}

// Reads run several times slower into memory that does not begin on a
// cache line (measured here: 80 ms against 15 ms for 100 MB), so each
// stretch begins on one.
constexpr std::size_t read_alignment = 64;

std::size_t aligned_up(std::size_t n) {
  return (n + read_alignment - 1) / read_alignment * read_alignment;
}

// Bits for every byte of a buffer of `size` bytes, and the 64 past its end
// that a mask may read, and a word more for the second word of a mask's bits.
std::size_t classify_words(std::size_t size) { return (size + line_end_mask_width) / 64 + 2; }

}  // namespace

// Only the stretch part of a buffer is ever read into, and only what was
// read is looked at; the bytes past it that a mask reads are zeroed at each
// new block. So the buffers need no clearing, and the pages of a buffer that
// is never used cost nothing.
line_reader::line_reader(std::size_t block, read_mode mode)
    : capacity_(std::max(block, smallest_block)),
      stretch_offset_(aligned_up(capacity_)),
      mode_(mode) {
  if (!make_buffer(0)) throw std::bad_alloc();
  data_ = buffers_[0];
  in_use_ = &tables_[0];
}

// The buffer on a cache line, then the tables, each word table on one too.
bool line_reader::make_buffer(std::size_t which) {
  if (buffers_[which] != nullptr) return true;
  const std::size_t size = aligned_up(buffer_size());
  const std::size_t words = classify_words(buffer_size());
  const std::size_t word_table = aligned_up(words * sizeof(std::uint64_t));
  const std::size_t count_table = aligned_up(words * sizeof(std::uint32_t));
  std::unique_ptr<char[]>& owner = owners_[which];
  const std::size_t classified_table = aligned_up(classified_room() * sizeof(classified_line));
  owner.reset(new (std::nothrow) char[read_alignment + size + 2 * word_table + count_table +
                                      classified_table + names_room() + buffer_size()]);
  if (!owner) return false;
  const auto at = reinterpret_cast<std::uintptr_t>(owner.get());
  char* const bytes = owner.get() + (aligned_up(at) - at);
  line_tables& tables = tables_[which];
  // The tables are plain integers, written before they are read.
  tables.to_classify = reinterpret_cast<std::uint64_t*>(bytes + size);
  tables.line_ends = reinterpret_cast<std::uint64_t*>(bytes + size + word_table);
  tables.ends_before = reinterpret_cast<std::uint32_t*>(bytes + size + 2 * word_table);
  char* const classified = bytes + size + 2 * word_table + count_table;
  tables.classified = reinterpret_cast<classified_line*>(classified);
  tables.names = classified + classified_table;
  tables.statements = reinterpret_cast<std::uint8_t*>(tables.names + names_room());
  // Where no stretch was classified every line is offered; the stretch's
  // words are written with each stretch.
  std::fill_n(tables.to_classify, stretch_offset_ / 64, ~std::uint64_t{0});
  buffers_[which] = bytes;
  return true;
}

line_reader::~line_reader() { stop_reading_ahead(); }

void line_reader::reset(input_file* in, line_classification classification) {
  stop_reading_ahead();
  in_ = in;
  classification_ = classification;
  classified_from_ = npos;
  start_ = end_ = filled_ = 0;
  data_offset_ = 0;
  ends_ = 0;
  scanned_ = 0;
  eof_ = false;
  move_announced_ = false;
  in_line_ = false;
  last_end_ = line_end::lf;
  ahead_ = mode_ == read_mode::ahead_when_safe && in != nullptr &&
           pays_to_read_ahead(*in, capacity_) && start_reading_ahead();
}

bool line_reader::refill() {
  const bool ok = ahead_ ? refill_from_stretches() : refill_synchronously();
  std::memset(data_ + filled_, 0, line_end_mask_width);
  return ok;
}

bool line_reader::refill_synchronously() {
  if (start_ > 0) {
    std::memmove(data_, data_ + start_, end_ - start_);
    data_offset_ += static_cast<std::int64_t>(start_);
    end_ -= start_;
    start_ = 0;
  }
  bool ok = true;
  while (end_ < capacity_) {
    const std::ptrdiff_t n = in_->read_some(data_ + end_, capacity_ - end_);
    if (n < 0) {
      ok = false;
      break;
    }
    if (n == 0) {
      eof_ = true;
      break;
    }
    end_ += static_cast<std::size_t>(n);
    // A pipe delivers little at a time; a line in hand is enough to go on.
    if (std::memchr(data_ + end_ - static_cast<std::size_t>(n), '\n',
                    static_cast<std::size_t>(n)) != nullptr)
      break;
  }
  filled_ = end_;
  return ok;
}

// The block is made of what a synchronous read would have brought: the
// tail and the input's next bytes up to `capacity_` in all, taken from
// what was read ahead. Where the input ends or fails within the block, a
// read would have come back short; it would have ended the block there
// when the bytes it brought held a line, and otherwise read again and met
// the end or the failure. Blocks, pieces and the point where an error shows
// are thus the same in both modes.
bool line_reader::refill_from_stretches() {
  const std::size_t wanted = capacity_ - (end_ - start_);
  if (filled_ - end_ < wanted && stretch_posted_) take_stretch();
  const std::size_t extra = filled_ - end_;
  if (extra >= wanted) {
    end_ += wanted;
    return true;
  }
  if (extra > 0 && std::memchr(data_ + end_, '\n', extra) != nullptr) {
    end_ += extra;
    return true;
  }
  if (input_end_ == stretch_end::failed) return false;
  end_ += extra;
  eof_ = true;
  return true;
}

read_result line_reader::next_from_refill(source_line& line) {
  for (;;) {
    const char* const begin = data_ + start_;
    const std::size_t avail = end_ - start_;
    if (const void* const lf = std::memchr(begin, '\n', avail)) {
      hand_out_line(line, static_cast<std::size_t>(static_cast<const char*>(lf) - data_));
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
    if (avail == capacity_) {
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
    if (!move_announced_) {
      move_announced_ = true;
      return read_result::block_moves;
    }
    move_announced_ = false;
    if (!refill()) return read_result::error;
  }
}

// ---------------------------------------------------------------------------
// Reading ahead
//
// The worker reads the input in stretches of `capacity_` bytes, each into
// the stretch part of the buffer the caller is not using. When the caller
// needs more than its buffer holds, the bytes it has not had yet (the tail
// of its block and any read-ahead bytes past the block) are copied in front
// of the new stretch, the buffers change places, and the worker starts on
// the next stretch in the buffer just left, whose lines the caller has let
// go of at `block_moves`. A stretch that ends the input, or fails, is the
// last: the worker is stopped there.
// ---------------------------------------------------------------------------

bool line_reader::start_reading_ahead() {
  // Without the memory for a second buffer, or a thread, the file is read
  // as any other input is.
  if (!make_buffer(1) || !worker_.start()) return false;
  // The views handed out from the current buffer stay valid until the first
  // `block_moves`: the first stretch goes to the other one.
  const std::size_t other = data_ == buffers_[0] ? 1 : 0;
  spare_ = buffers_[other];
  spare_in_use_ = &tables_[other];
  input_end_ = stretch_end::more;
  post_stretch();
  return true;
}

void line_reader::stop_reading_ahead() {
  worker_.stop();
  // Cut short, the input reads as failed from here on, as a closed one does.
  if (stretch_posted_) {
    stretch_posted_ = false;
    input_end_ = stretch_end::failed;
  }
}

void line_reader::post_stretch() {
  stretch_at_ = spare_ + stretch_offset_;
  stretch_posted_ = true;
  worker_.post(read_stretch, this);
}

void line_reader::take_stretch() {
  worker_.wait();
  stretch_posted_ = false;
  // Fewer than `capacity_` bytes are unread, or the block would not need
  // the stretch: they fit in front of it.
  const std::size_t unread = filled_ - start_;
  const std::size_t new_start = stretch_offset_ - unread;
  std::memcpy(spare_ + new_start, data_ + start_, unread);
  // Those lines were not classified in their new place: each is offered.
  std::fill(spare_in_use_->to_classify + new_start / 64,
            spare_in_use_->to_classify + stretch_offset_ / 64, ~std::uint64_t{0});
  end_ = new_start + (end_ - start_);
  data_offset_ += static_cast<std::int64_t>(start_) - static_cast<std::int64_t>(new_start);
  start_ = new_start;
  filled_ = stretch_offset_ + stretch_size_;
  std::swap(data_, spare_);
  std::swap(in_use_, spare_in_use_);
  next_found_ = 0;
  classified_from_ =
      classification_.classify != nullptr && in_use_->complete ? stretch_offset_ : npos;
  input_end_ = stretch_end_;
  if (input_end_ == stretch_end::more) {
    post_stretch();
  } else {
    stop_reading_ahead();
  }
}

void line_reader::read_stretch(void* context) {
  line_reader& reader = *static_cast<line_reader*>(context);
  std::size_t got = 0;
  stretch_end end = stretch_end::more;
  while (got < reader.capacity_) {
    const std::ptrdiff_t n =
        reader.in_->read_some(reader.stretch_at_ + got, reader.capacity_ - got);
    if (n <= 0) {
      end = n == 0 ? stretch_end::ended : stretch_end::failed;
      break;
    }
    got += static_cast<std::size_t>(n);
  }
  reader.stretch_size_ = got;
  reader.stretch_end_ = end;
  // The split's own classifiers are called directly, so that their first
  // look, which decides most lines, is inline here as it is in the split.
  const auto classify = reader.classification_.classify;
  if (classify == classify_line_free) {
    reader.classify_stretch([](std::string_view field, unit_name_field_t& unit_name) {
      return classify_line_free(field, unit_name);
    });
  } else if (classify == classify_line_fixed) {
    reader.classify_stretch([](std::string_view field, unit_name_field_t& unit_name) {
      return classify_line_fixed(field, unit_name);
    });
  } else if (classify != nullptr) {
    reader.classify_stretch(classify);
  } else {
    reader.offer_every_line_of_stretch();
  }
}

void line_reader::offer_every_line_of_stretch() {
  line_tables& tables = *spare_in_use_;
  std::fill(tables.to_classify + stretch_offset_ / 64,
            tables.to_classify + (stretch_offset_ + stretch_size_ + line_end_mask_width) / 64 + 1,
            ~std::uint64_t{0});
  tables.complete = false;
}

// Each line that begins and ends in the stretch is classified; the tables
// (line_tables) are written for the whole stretch, a word at a time. The
// stretch's first line began before it, wherever the caller's block then
// was: it is one to classify, kept first, and not classified here.
template <typename Classify>
void line_reader::classify_stretch(const Classify& classify) {
  char* const stretch = stretch_at_;
  const std::size_t size = stretch_size_;
  line_tables& tables = *spare_in_use_;
  const void* const first_lf = std::memchr(stretch, '\n', size);
  const std::size_t first_at =
      first_lf == nullptr
          ? npos
          : stretch_offset_ +
                static_cast<std::size_t>(static_cast<const char*>(first_lf) - stretch);
  std::size_t classified = 0;
  if (first_at != npos) {
    tables.classified[classified++] = {static_cast<std::uint32_t>(stretch_offset_),
                                       static_cast<std::uint32_t>(first_at),
                                       0,
                                       0,
                                       line_type::other_line,
                                       unit_kind::none,
                                       {},
                                       false,
                                       false};
  }
  std::size_t names = 0;
  bool complete = true;
  // The bytes past the stretch that the last mask reads hold no LF, and the
  // byte before it, which the test for a CR reads at an LF in front, is
  // none (it is the tail's, which the caller writes only once this is done).
  std::memset(stretch + size, 0, line_end_mask_width);
  stretch[-1] = '\0';
  const char* const before = stretch - 1;  // before[lf]: the byte before the LF at lf
  const std::size_t field_end = classification_.field_end;
  std::uint8_t* const statements = tables.statements + stretch_offset_;
  unit_name_field_t scratch;
  std::size_t line_start = 0;
  std::uint32_t ends_so_far = 0;
  std::size_t word = stretch_offset_ / 64;
  for (std::size_t at = 0; at < size; at += line_end_mask_width, ++word) {
    std::uint64_t ends = line_end_mask(stretch + at);
    tables.line_ends[word] = ends;
    tables.ends_before[word] = ends_so_far;
    std::uint64_t to_classify = 0;
    for (; ends != 0; ends &= ends - 1) {
      const auto bit = static_cast<std::size_t>(std::countr_zero(ends));
      const std::size_t lf = at + bit;
      ++ends_so_far;
      // A CR before the LF belongs to the terminator; before an empty
      // line's LF stands another LF, or the byte before the stretch.
      const std::size_t len = lf - line_start - static_cast<std::size_t>(before[lf] == '\r');
      const std::string_view text(stretch + line_start, len);
      const line_type type = classify(text.substr(0, field_end), scratch);
      statements[lf] = static_cast<std::uint8_t>(scratch.holds_statement);
      if (type != line_type::other_line) {
        to_classify |= std::uint64_t{1} << bit;
        const auto name_len = static_cast<std::size_t>(scratch.len);
        if (classified == classified_room() || names + name_len > names_room()) {
          complete = false;
        } else if (stretch_offset_ + lf != first_at) {
          std::copy_n(scratch.text.begin(), name_len, tables.names + names);
          tables.classified[classified++] = {
              static_cast<std::uint32_t>(stretch_offset_ + line_start),
              static_cast<std::uint32_t>(stretch_offset_ + lf),
              static_cast<std::uint32_t>(names),
              scratch.len,
              type,
              scratch.kind,
              scratch.flags,
              scratch.holds_statement,
              scratch.ends_on_line};
          names += name_len;
        }
      }
      line_start = lf + 1;
    }
    tables.to_classify[word] = to_classify;
  }
  // The count at the stretch's end, where a block may end.
  tables.line_ends[word] = 0;
  tables.ends_before[word] = ends_so_far;
  if (first_at != npos) {
    tables.to_classify[first_at / 64] |= std::uint64_t{1} << (first_at % 64);
    tables.statements[first_at] = 0;
  }
  tables.classified_count = classified;
  // Lines that did not fit are offered, as every line of the stretch then is.
  if (!complete) offer_every_line_of_stretch();
  tables.complete = complete;
}

}  // namespace kerfit
