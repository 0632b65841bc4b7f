// Finds lines in large blocks read from an input, without a call per line.
//
// Lines end at LF, and a CR just before the LF belongs to the terminator. A
// last line without a terminator is still a line and takes the terminator of
// the line before it (LF when it is the only line). A line longer than the
// block arrives in pieces, each but the last marked `line_end::more`.
//
// A regular file is read ahead: while the caller works through one block, a
// second thread reads the next stretch of the file into a second buffer,
// and classifies each whole line of it with the classifier the caller gave.
// The blocks the caller sees, and where they move, are the same either way;
// only the waiting for the disk, and the classifying of the lines that are
// of no type that matters, overlaps the work on the lines.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "f90_split/f90_split.h"
#include "f90_split/platform/worker_thread.h"
#include "f90_split/splitting/file_layer.h"
#include "f90_split/splitting/line_end_mask.h"
#include "f90_split/splitting/line_input.h"

namespace kerfit {

enum class read_result : std::uint8_t {
  line,          // a line or a piece of one
  end_of_input,  // nothing more
  error,         // reading the input failed
  // The block is about to move: every view handed out so far is still
  // valid, and the next call moves it. A caller that keeps views of several
  // lines lets go of them here.
  block_moves,
};

// How a line reader reads a regular file.
enum class read_mode : std::uint8_t {
  synchronous,      // each block when the caller reaches it
  ahead_when_safe,  // the next stretch on a second thread meanwhile
};

// A line classifier of the split, and the statement field it is given: a
// line's first `field_end` bytes, or all of a shorter line.
struct line_classification {
  line_type (*classify)(std::string_view field, unit_name_field_t& unit_name) = nullptr;
  std::size_t field_end = 0;
};

// A line to classify that the reading ahead met: what the classifier gave
// for it, its name's text kept apart; `other_line` for the stretch's first
// line, which it did not classify.
struct classified_line {
  std::uint32_t begins;   // the offset of its first byte in the buffer
  std::uint32_t lf;       // and of its LF
  std::uint32_t name_at;  // where its name's text begins among the stretch's names
  std::int32_t name_len;
  line_type type;
  unit_kind kind;
  flags_record flags;
  bool holds_statement;
  bool ends_on_line;
};

// What the reading ahead found of a line: nothing where the line was not
// classified there.
struct line_found {
  const classified_line* line = nullptr;
  const char* names = nullptr;  // the stretch's names

  [[nodiscard]] bool known() const {
    return line != nullptr && line->type != line_type::other_line;
  }
  [[nodiscard]] line_type type() const { return line->type; }
  [[nodiscard]] unit_kind kind() const { return line->kind; }
  [[nodiscard]] bool ends_on_line() const { return line->ends_on_line; }
  // What the classifier gave for a known line: its type, and `unit_name`
  // filled as the classifier fills it.
  line_type classification(unit_name_field_t& unit_name) const {
    unit_name.clear_for_line();
    std::copy_n(names + line->name_at, line->name_len, unit_name.text.begin());
    unit_name.len = line->name_len;
    unit_name.kind = line->kind;
    unit_name.flags = line->flags;
    unit_name.holds_statement = line->holds_statement;
    unit_name.ends_on_line = line->ends_on_line;
    return line->type;
  }
};

// What a lane passed unseen, for what the driver notes of the lines it
// holds: whether one of those lines is a statement (the classifier's
// `holds_statement`), and the bytes where they lie, terminators included,
// among lines the lane passed.
struct unseen_lines {
  bool statement = false;
  std::string_view bytes;
};

class line_reader {
 public:
  static constexpr std::size_t default_block = std::size_t{256} * 1024;

  explicit line_reader(std::size_t block = default_block,
                       read_mode mode = read_mode::ahead_when_safe);
  line_reader(const line_reader&) = delete;
  line_reader& operator=(const line_reader&) = delete;
  ~line_reader();  // stops the reading ahead first

  // Starts over on `in`: nothing read yet, previous terminator LF. Reading
  // ahead, if it was under way, stops first; it starts again when `in` is a
  // regular file larger than a block (or of no stated size) and a thread can
  // be had. The lines read ahead are classified with `classification`, when
  // it names a classifier.
  void reset(input_file* in, line_classification classification = {});

  // Stops the reading ahead, before the input given at the last `reset` is
  // closed: what was read may still come, then reading fails, as it does on
  // a closed input.
  void stop_reading_ahead();

  // Whether the input given at the last `reset` is being read ahead.
  [[nodiscard]] bool is_reading_ahead() const { return ahead_; }

  // Whether the last piece handed out was one of a longer line, whose rest
  // is still to come.
  [[nodiscard]] bool in_line() const { return in_line_; }

  // The next line or piece; `line.text` and `line.bytes` are valid until the
  // next call, and beyond it until the call after `block_moves`.
  [[nodiscard]] read_result next(source_line& line) {
    if (!next_line_end(ends_, scanned_)) return next_after_block(line);
    hand_out_line(line, take_line_end(ends_, scanned_));
    return read_result::line;
  }

  // What the reading ahead found of `line`, the last line handed out by
  // `next`, or a line the lane handed out.
  [[nodiscard]] line_found found_for(const source_line& line) {
    if (!line.first_piece || line.bytes.size() == line.text.size()) return {};
    return found_at(static_cast<std::size_t>(line.bytes.data() + line.bytes.size() - 1 - data_));
  }

  // `next` for a caller that keeps no view past the next call: the block
  // moves when it must, without a stop.
  [[nodiscard]] read_result next_moving_on(source_line& line) {
    read_result result;
    while ((result = next(line)) == read_result::block_moves) {
    }
    return result;
  }

  // A lane for the lines that need nothing but passing on: offers the text
  // of each whole line that the block holds from here, one by one, to
  // `take` (a callable taking a `std::string_view`, the terminator left
  // out, and a `line_found`), while it returns true. Where the reading ahead
  // classified the block, the lines it found to be `other_line` pass
  // without an offer, and the others come with what was found; elsewhere
  // every line is offered. `passed` counts the lines passed, offered or
  // not. True when `take` returned false: that line is handed out in
  // `line`, as `next` would have handed it out. False when the block's lines
  // ran out first, or the next piece goes on a longer line: `next` reads
  // on. The lines passed lie one after the other, up to `unread()`.
  // `unseen`, when given, is told what the lines passed unseen were.
  template <typename Take>
  [[nodiscard]] bool next_unless_taken(source_line& line, std::int64_t& passed, Take&& take,
                                       unseen_lines* unseen = nullptr) {
    passed = 0;
    if (in_line_) return false;
    // The reader's place stays in registers while the lane runs.
    std::uint64_t ends = ends_;
    std::size_t scanned = scanned_;
    std::size_t start = start_;
    std::int64_t count = 0;
    bool handed_out = false;
    if (start >= classified_from_) {
      // The worker's tables say where the lines are.
      handed_out = next_unless_taken_by_tables(line, start, count, take);
      ends = 0;
      scanned = start;
    } else {
      handed_out = next_unless_taken_by_masks(line, ends, scanned, start, count, take);
    }
    // The terminator of the last line handed out, told once at the end
    // rather than kept on every line: the lane's last line ends in CRLF when
    // a CR stands just before its LF among the bytes the lane took (before
    // an empty line's LF stands another LF, or nothing the lane took).
    if (handed_out) {
      last_end_ = line.end;
    } else if (start != start_) {
      last_end_ = start >= start_ + 2 && data_[start - 2] == '\r' ? line_end::crlf : line_end::lf;
    }
    // Lines before the classified stretch were offered, each of them.
    const std::size_t passed_end =
        handed_out ? static_cast<std::size_t>(line.bytes.data() - data_) : start;
    const std::size_t from = std::max(start_, classified_from_);
    if (unseen != nullptr && from < passed_end) *unseen = unseen_between(from, passed_end);
    ends_ = ends;
    scanned_ = scanned;
    start_ = start;
    passed = count;
    return handed_out;
  }

  // The first byte not handed out yet.
  [[nodiscard]] const char* unread() const { return data_ + start_; }

  // Where the byte at `at`, in the block, lies in the input: its offset from
  // the input's first byte.
  [[nodiscard]] std::int64_t offset_of(const char* at) const {
    return data_offset_ + static_cast<std::int64_t>(at - data_);
  }

  // The bytes read from the input so far: at its end, its whole size as
  // the reads found it.
  [[nodiscard]] std::int64_t bytes_read() const {
    return data_offset_ + static_cast<std::int64_t>(filled_);
  }

 private:
  // The lane by the masks of the line ends, one line at a time, until it
  // reaches the classified stretch, where it goes by the tables (a lane
  // that begins there goes by the tables at once, without a first mask). `ends`,
  // `scanned`, `start` and `count` as in next_unless_taken.
  template <typename Take>
  [[nodiscard, gnu::always_inline]] bool next_unless_taken_by_masks(
      source_line& line, std::uint64_t& ends, std::size_t& scanned, std::size_t& start,
      std::int64_t& count, Take& take) {
    while (next_line_end(ends, scanned)) {
      if (start >= classified_from_) {
        // From here the worker's tables say where the lines are.
        const bool handed_out = next_unless_taken_by_tables(line, start, count, take);
        ends = 0;
        scanned = start;
        return handed_out;
      }
      // The lines before the first one to classify go at once.
      const std::uint64_t to_classify = ends & lines_to_classify(scanned);
      const std::uint64_t other = ends & ~to_classify & (to_classify - 1);
      if (other != 0) {
        count += bit_count(other);
        start = scanned - static_cast<std::size_t>(std::countl_zero(other));  // past its last LF
        ends ^= other;
        if (ends == 0) continue;
      }
      const std::size_t lf = take_line_end(ends, scanned);
      const char* const begin = data_ + start;
      // The text, without a CR before the LF, which belongs to the
      // terminator; only the text is kept across the test.
      std::size_t len = lf - start;
      if (len > 0 && begin[len - 1] == '\r') --len;
      start = lf + 1;
      if (!take(std::string_view(begin, len), found_at(lf))) {
        // Made again rather than kept: keeping the line whole across the
        // test costs the loop registers on every line.
        line = whole_line(begin, static_cast<std::size_t>(data_ + start - begin));
        return true;
      }
      ++count;
    }
    return false;
  }

  // The lane where the worker's tables hold: from one line to classify to
  // the next. `start` and `count` as in next_unless_taken; every LF between
  // where this lane begins and where it ends is a line passed, but for the
  // line handed out, and they are counted from the tables once, at the end.
  template <typename Take>
  [[nodiscard]] bool next_unless_taken_by_tables(source_line& line, std::size_t& start,
                                                 std::int64_t& count, Take& take) {
    const std::size_t begins_at = start;
    bool handed_out = false;
    for (;;) {
      const classified_line* const next = next_to_classify(start);
      if (next == nullptr) {
        // Every line left in the block passes.
        start = past_last_line_end(start, end_);
        break;
      }
      const char* const begin = data_ + next->begins;
      std::size_t len = next->lf - next->begins;
      if (len > 0 && begin[len - 1] == '\r') --len;
      start = next->lf + 1;
      if (!take(std::string_view(begin, len), line_found{next, in_use_->names})) {
        line = whole_line(begin, next->lf + 1 - next->begins);
        handed_out = true;
        break;
      }
    }
    count += line_ends_between(begins_at, start) - (handed_out ? 1 : 0);
    return handed_out;
  }

  // The first line to classify whose LF is at or after `from`, in the
  // block; nullptr when the block has none.
  [[nodiscard]] const classified_line* next_to_classify(std::size_t from) {
    const classified_line* const next = kept_from(from);
    return next != nullptr && next->lf < end_ ? next : nullptr;
  }

  // Just past the last LF in [from, to), or `from` when there is none.
  [[nodiscard]] std::size_t past_last_line_end(std::size_t from, std::size_t to) const {
    if (to == from) return from;
    const std::uint64_t* const ends = in_use_->line_ends;
    const std::size_t first = from / 64;
    std::size_t word = (to - 1) / 64;
    std::uint64_t found = ends[word] & low_bits(to - word * 64);
    for (;;) {
      if (word == first) found &= ~low_bits(from % 64);
      if (found != 0) return word * 64 + 64 - static_cast<std::size_t>(std::countl_zero(found));
      if (word == first) return from;
      found = ends[--word];
    }
  }

  // The LFs in [from, to).
  [[nodiscard]] std::int64_t line_ends_between(std::size_t from, std::size_t to) const {
    return line_ends_before(to) - line_ends_before(from);
  }
  [[nodiscard]] std::int64_t line_ends_before(std::size_t at) const {
    const std::size_t word = at / 64;
    return static_cast<std::int64_t>(in_use_->ends_before[word]) +
           bit_count(in_use_->line_ends[word] & low_bits(at % 64));
  }

  // What the lines whose LFs lie in [from, to) were, in the classified
  // stretch.
  [[nodiscard]] unseen_lines unseen_between(std::size_t from, std::size_t to) const {
    const unseen_lines unseen{false, std::string_view(data_ + from, to - from)};
    const std::size_t last = (to - 1) / 64;
    for (std::size_t word = from / 64; word <= last; ++word) {
      std::uint64_t ends = in_use_->line_ends[word];
      if (word == from / 64) ends &= ~low_bits(from % 64);
      if (word == last) ends &= low_bits(to - word * 64);
      for (; ends != 0; ends &= ends - 1) {
        if (in_use_->statements[word * 64 + static_cast<std::size_t>(std::countr_zero(ends))] != 0)
          return {true, unseen.bytes};
      }
    }
    return unseen;
  }

  // The bits below bit `n`, n in [0, 64].
  static std::uint64_t low_bits(std::size_t n) {
    return n >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
  }

  // The set bits of `bits`, without assuming the machine's own count.
  static std::int64_t bit_count(std::uint64_t bits) {
    bits -= (bits >> 1) & 0x5555555555555555u;
    bits = (bits & 0x3333333333333333u) + ((bits >> 2) & 0x3333333333333333u);
    bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return static_cast<std::int64_t>((bits * 0x0101010101010101u) >> 56);
  }

  // Whether an LF of the block is left to hand out: the line ends of the
  // block are taken from masks of 64 bytes each, one bit a line, so a short
  // line costs no search of its own. `ends` and `scanned` are `ends_` and
  // `scanned_`, or copies of them.
  [[nodiscard]] bool next_line_end(std::uint64_t& ends, std::size_t& scanned) const {
    while (ends == 0) {
      // A whole mask inside the block, the common case, takes one test; only
      // the block's last, partial mask is cut at its end.
      if (scanned + line_end_mask_width > end_) {
        if (scanned >= end_) return false;
        ends = line_end_mask(data_ + scanned);
        if (end_ - scanned < line_end_mask_width)
          ends &= (std::uint64_t{1} << (end_ - scanned)) - 1;
      } else {
        ends = line_end_mask(data_ + scanned);
      }
      scanned += line_end_mask_width;
    }
    return true;
  }

  // Of the 64 bytes before `scanned`, as a mask's bits: the LFs of the lines
  // to classify. Only an LF's bit means anything.
  [[nodiscard]] std::uint64_t lines_to_classify(std::size_t scanned) const {
    const std::size_t first = scanned - line_end_mask_width;
    const std::size_t word = first / 64;
    const std::size_t shift = first % 64;
    // Two shifts for the high word, so that none is by 64.
    const std::uint64_t* const bits = in_use_->to_classify;
    return (bits[word] >> shift) | ((bits[word + 1] << 1) << (63 - shift));
  }

  // What the reading ahead found of the line whose LF is at `lf`.
  [[nodiscard]] line_found found_at(std::size_t lf) {
    if (lf < classified_from_) return {};
    const classified_line* const kept = kept_from(lf);
    if (kept == nullptr || kept->lf != lf) return {};
    return {kept, in_use_->names};
  }

  // The first line to classify kept for the classified stretch whose LF is
  // at or after `from`; nullptr when there is none. Lines are asked about in
  // the order they come, so the search goes on from the line met last.
  [[nodiscard]] const classified_line* kept_from(std::size_t from) {
    const line_tables& tables = *in_use_;
    while (next_found_ < tables.classified_count && tables.classified[next_found_].lf < from)
      ++next_found_;
    return next_found_ < tables.classified_count ? &tables.classified[next_found_] : nullptr;
  }

  // The offset of that LF, which is then handed out.
  static std::size_t take_line_end(std::uint64_t& ends, std::size_t scanned) {
    const std::size_t lf =
        scanned - line_end_mask_width + static_cast<std::size_t>(std::countr_zero(ends));
    ends &= ends - 1;
    return lf;
  }

  // The whole line of `past` bytes (its LF the last) at `begin`.
  static source_line whole_line(const char* begin, std::size_t past) {
    std::size_t len = past - 1;
    line_end end = line_end::lf;
    if (len > 0 && begin[len - 1] == '\r') {
      --len;
      end = line_end::crlf;
    }
    return source_line{std::string_view(begin, len), end, true, std::string_view(begin, past)};
  }

  // The line whose LF is at offset `lf`: the rest of a longer line when a
  // piece of it went before.
  void hand_out_line(source_line& line, std::size_t lf) {
    line = whole_line(data_ + start_, lf + 1 - start_);
    line.first_piece = !in_line_;
    last_end_ = line.end;
    in_line_ = false;
    start_ = lf + 1;
  }

  // No LF left in the block: read more, or hand out a piece or the last
  // line. The masks start again from the first byte not handed out; before
  // the block moves there is no LF left to look for.
  [[nodiscard]] read_result next_after_block(source_line& line) {
    const read_result result = next_from_refill(line);
    ends_ = 0;
    scanned_ = result == read_result::block_moves ? end_ : start_;
    return result;
  }
  [[nodiscard]] read_result next_from_refill(source_line& line);
  // The next block: the bytes not yet handed out and the input's next bytes,
  // up to `capacity_` in all. False on a read error.
  [[nodiscard]] bool refill();
  [[nodiscard]] bool refill_synchronously();
  [[nodiscard]] bool refill_from_stretches();

  // Reading ahead (line_reader.cpp).
  [[nodiscard]] bool start_reading_ahead();
  void take_stretch();
  void post_stretch();
  static void read_stretch(void* context);  // on the worker thread
  template <typename Classify>
  void classify_stretch(const Classify& classify);  // on the worker thread
  void offer_every_line_of_stretch();               // on the worker thread

  // Whether a stretch read ahead ended the input.
  enum class stretch_end : std::uint8_t {
    more,    // a whole stretch was read; the input may go on
    ended,   // the input ended within it
    failed,  // a read failed within it
  };

  // What the worker found of the lines of a buffer's stretch, for the lane;
  // 64 bytes of the buffer to a word, bit i for the word's byte i.
  struct line_tables {
    // Set at the LF of each line to classify: of the stretch's first line
    // and of every line not `other_line`. Every bit is set where nothing was
    // classified (outside the stretch, or all of a stretch read with no
    // classifier or whose lines to classify did not fit), so that every line
    // there is offered.
    std::uint64_t* to_classify = nullptr;
    // In the stretch: its LFs, and how many of them stand before each word.
    std::uint64_t* line_ends = nullptr;
    std::uint32_t* ends_before = nullptr;
    // A byte for each byte of the buffer: in the stretch, at each LF, 1
    // when its line holds a statement, else 0 (and 0 at the first line's).
    std::uint8_t* statements = nullptr;
    // The stretch's lines to classify, in order, and their names' texts.
    classified_line* classified = nullptr;
    std::size_t classified_count = 0;
    char* names = nullptr;
    // False when the stretch's lines did not fit in the room: then nothing
    // of the stretch counts as classified.
    bool complete = false;
  };

  // Two buffers, the second only once a file is read ahead. Each has room
  // for a block's unread tail in front of a stretch of `capacity_` bytes,
  // and for the 63 bytes that the last mask of a block reads past its end;
  // each is one allocation with its tables.
  [[nodiscard]] bool make_buffer(std::size_t which);
  std::unique_ptr<char[]> owners_[2];
  char* buffers_[2] = {nullptr, nullptr};  // each on a cache line, in `owners_`
  char* data_;                             // the one the lines are handed out from
  char* spare_ = nullptr;                  // the one the worker fills
  line_tables tables_[2];
  line_tables* in_use_;                  // `data_`'s
  line_tables* spare_in_use_ = nullptr;  // `spare_`'s
  // From here on, up to `filled_`, `data_`'s bytes are in a classified
  // stretch; `npos` when none is.
  std::size_t classified_from_ = npos;
  std::size_t next_found_ = 0;  // in `in_use_->classified`: where found_at goes on
  // Room in the tables for the lines to classify, and for their names: a
  // line to classify is 4 bytes long at least ("end" and its LF), and a
  // name is never longer than its line.
  [[nodiscard]] std::size_t classified_room() const { return capacity_ / 4 + 2; }
  [[nodiscard]] std::size_t names_room() const { return capacity_; }
  static constexpr std::size_t npos = ~std::size_t{0};
  std::size_t capacity_;
  std::size_t stretch_offset_;  // of a buffer's stretch part: `capacity_`, on a cache line
  [[nodiscard]] std::size_t buffer_size() const {
    return stretch_offset_ + capacity_ + line_end_mask_width;
  }
  std::size_t start_ = 0;   // first unread byte
  std::size_t end_ = 0;     // one past the last byte of the block
  std::size_t filled_ = 0;  // one past the last byte read; beyond `end_` when read ahead
  // The offset in the input of `data_[0]` (were it the input's): the bytes
  // of the block move to the front of a buffer, or into the other one.
  std::int64_t data_offset_ = 0;
  // The LFs not yet handed out among the 64 bytes before scanned_, bit i
  // for byte scanned_ - 64 + i; bytes from scanned_ on are in no mask yet.
  std::uint64_t ends_ = 0;
  std::size_t scanned_ = 0;
  input_file* in_ = nullptr;
  bool eof_ = false;
  bool move_announced_ = false;  // `block_moves` was the last result
  bool in_line_ = false;         // the last piece handed out was `more`
  line_end last_end_ = line_end::lf;

  read_mode mode_;
  line_classification classification_;         // of the lines read ahead
  bool ahead_ = false;                         // this input is read ahead
  bool stretch_posted_ = false;                // the worker fills (or has filled) `spare_`
  stretch_end input_end_ = stretch_end::more;  // of the last stretch taken
  // The worker's stretch: where it goes, then what it held. Written on one
  // thread and read on the other only across `post` and `wait`.
  char* stretch_at_ = nullptr;
  std::size_t stretch_size_ = 0;
  stretch_end stretch_end_ = stretch_end::more;
  platform::worker_thread worker_;
};

}  // namespace kerfit
