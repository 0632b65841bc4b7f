// kerfit with the read block and the held lines' memory chosen by the
// environment, for the test that splitting gives the same files and the same
// words whatever they are:
//   KERFIT_READ_BLOCK   read block in bytes (default: kerfit's own)
//   KERFIT_HELD_MEMORY  held lines' memory part in bytes (default: kerfit's own)
// The arguments are kerfit's own, untouched.
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include "f90_split/front_end/driver.h"
#include "f90_split/splitting/held_store.h"
#include "f90_split/splitting/line_reader.h"

namespace {

// The size the variable `name` gives, or `fallback` when it is not set; a
// value that is no positive number stops the program, so that a misspelt
// size never passes for the default.
std::size_t size_from(const char* name, std::size_t fallback) {
  // NOLINTNEXTLINE(concurrency-mt-unsafe): read before kerfit starts its one other thread
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return fallback;
  char* end = nullptr;
  errno = 0;
  const unsigned long long value = std::strtoull(text, &end, 10);
  if (errno != 0 || *end != '\0' || value == 0 || *text == '-') {
    std::fprintf(stderr, "kerfit_sized: %s=%s is no size in bytes\n", name, text);
    std::exit(125);  // NOLINT(concurrency-mt-unsafe): no other thread runs yet
  }
  return static_cast<std::size_t>(value);
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t block = size_from("KERFIT_READ_BLOCK", kerfit::line_reader::default_block);
  const std::size_t held =
      size_from("KERFIT_HELD_MEMORY", kerfit::held_store::default_memory_limit);
  return kerfit::run_kerfit(argc, argv, block, held);
}
