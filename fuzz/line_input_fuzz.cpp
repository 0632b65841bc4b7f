// The line reader and the held-line store on arbitrary bytes, with a read
// block near its smallest size and a memory part of a few bytes: long lines
// cross block edges in pieces and nearly every held byte goes through the
// spill file. The first bytes choose the sizes and how often the store is
// drained; the rest is the input.
//
// Properties: the pieces with their terminators give back the input (a last
// line without a terminator gets one); a line's first piece holds its whole
// statement field; only the piece after a `more` piece continues a line;
// reading ahead on a second thread hands out the same pieces as reading
// synchronously; the store hands back exactly what was held, in order,
// however often it spills.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "f90_split/f90_split.h"
#include "f90_split/splitting/file_layer.h"
#include "f90_split/splitting/held_store.h"
#include "f90_split/splitting/line_input.h"
#include "f90_split/splitting/line_reader.h"
#include "fuzz/fuzz_check.h"

namespace kerfit::fuzz {
namespace {

// The input as a file that has no name, opened as kerfit opens its inputs.
class memory_input {
 public:
  explicit memory_input(std::string_view bytes) : fd_(::memfd_create("kerfit-fuzz", 0)) {
    if (fd_ < 0) broken("a memory file can be made");
    for (std::string_view rest = bytes; !rest.empty();) {
      const ssize_t n = ::write(fd_, rest.data(), rest.size());
      if (n <= 0) broken("a memory file can be written");
      rest.remove_prefix(static_cast<std::size_t>(n));
    }
    const std::string path = "/proc/self/fd/" + std::to_string(fd_);
    if (in_.open_existing(path.c_str()) != open_result::opened)
      broken("a memory file can be opened");
  }
  memory_input(const memory_input&) = delete;
  memory_input& operator=(const memory_input&) = delete;
  ~memory_input() {
    (void)in_.close();
    ::close(fd_);
  }
  input_file& file() { return in_; }

 private:
  int fd_;
  input_file in_;
};

}  // namespace
}  // namespace kerfit::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kerfit;
  using namespace kerfit::fuzz;
  if (size < 3) return 0;
  const std::size_t block = 256 + 4 * std::size_t{data[0]};
  const std::size_t held_memory = 1 + std::size_t{data[1]} % 64;
  const unsigned drain_every = 1 + data[2] % 8U;  // lines between drains
  const std::string_view input(reinterpret_cast<const char*>(data) + 3, size - 3);

  memory_input source(input);
  line_reader reader(block);
  reader.reset(&source.file());
  check(input.size() <= block || reader.is_reading_ahead(),
        "a memory file larger than a block is read ahead");
  held_store store(held_memory);

  std::string read_back;  // every piece and terminator, in order
  std::string held;       // what the store holds now
  std::string drained;
  const auto drain = [&] {
    drained.clear();
    check(store.drain([&](std::string_view bytes) {
      drained += bytes;
      return true;
    }),
          "the store reads back what it spilled");
    if (drained != held) broken("the store hands back what it held, in order", drained);
    check(store.empty(), "a drained store is empty");
    held.clear();
  };

  source_line line{};
  bool continues = false;  // the last piece was `more`
  unsigned lines = 0;
  std::vector<std::size_t> pieces;  // each piece's length and end
  const auto piece_of = [](const source_line& l) {
    return l.text.size() * 4 + static_cast<std::size_t>(l.end) * 2 + (l.first_piece ? 1 : 0);
  };
  for (read_result r; (r = reader.next_moving_on(line)) != read_result::end_of_input;) {
    pieces.push_back(piece_of(line));
    check(r == read_result::line, "a memory file reads without error");
    check(line.first_piece == !continues, "only the piece after a `more` piece continues a line");
    if (line.first_piece && line.end == line_end::more)
      check(line.text.size() >= static_cast<std::size_t>(free_field_end),
            "a line's first piece holds its whole statement field");
    const std::string_view end = terminator_of(line.end);
    read_back.append(line.text).append(end);
    check(store.append(line.text) && store.append(end), "the store takes every byte");
    held.append(line.text).append(end);
    continues = line.end == line_end::more;
    if (!continues && ++lines % drain_every == 0) drain();
  }
  check(!continues, "the input ends with a whole line");
  drain();
  if (read_back != as_written_back(input)) broken("the pieces give back the input", read_back);

  memory_input again(input);
  line_reader synchronous(block, read_mode::synchronous);
  synchronous.reset(&again.file());
  std::size_t piece = 0;
  for (read_result r; (r = synchronous.next_moving_on(line)) != read_result::end_of_input;
       ++piece) {
    check(r == read_result::line, "a memory file reads without error");
    check(piece < pieces.size() && pieces[piece] == piece_of(line),
          "reading ahead hands out the pieces that reading synchronously does");
  }
  check(piece == pieces.size(),
        "reading ahead hands out the pieces that reading synchronously does");
  return 0;
}
