// Classifying a line takes no heap memory. The count replaces the global
// operator new for the whole executable, so this file is an executable of
// its own (kerfit_allocation_tests): the replacement applies to no other
// test.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "f90_split/recognition/classify_fixed.h"
#include "f90_split/recognition/classify_free.h"
#include "f90_split/recognition/random_lines.h"
#include "f90_split/recognition/recognition_test_util.h"

namespace {
std::atomic<long> heap_allocations{0};
}  // namespace

// All three are kept out of line: inlined into a caller, a free() of memory
// that came from operator new draws a mismatched-allocation warning, though
// the pair underneath is malloc and free.
[[gnu::noinline]] void* operator new(std::size_t size) {
  heap_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace kerfit {
namespace {

TEST(ClassifyAllocation, NoHeapAllocation) {
  testing::line_source source;
  std::vector<std::string> lines;
  for (int i = 0; i < 500; ++i) {
    lines.push_back(source.fortranish(132).substr(0, extended_field_end));
    lines.push_back(source.random_bytes(132));
  }
  lines.push_back("      REAL*8 FUNCTION DOT(A, B)");
  lines.push_back("subroutine foo(a, b)");
  for (const named_classifier& c : classifiers) {
    SCOPED_TRACE(c.name);
    unit_name_field_t name;
    int starts = 0;
    const long before = heap_allocations.load();
    for (const std::string& line : lines)
      starts += c.classify(line, name) == line_type::prog_unit_start ? 1 : 0;
    EXPECT_EQ(heap_allocations.load() - before, 0);
    EXPECT_GT(starts, 0);  // the lines did reach the unit-statement paths
  }
}

TEST(ClassifyAllocation, TheCountSeesAnAllocation) {
  const long before = heap_allocations.load();
  void* taken = ::operator new(16);
  ::operator delete(taken);
  EXPECT_EQ(heap_allocations.load() - before, 1);
}

}  // namespace
}  // namespace kerfit
