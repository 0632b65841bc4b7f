// Both line classifiers on arbitrary bytes: every line gets one of the eight
// line types, a name never longer than the line and lower-case where it is a
// letter, nothing beyond the statement field is read, and no heap memory is
// taken. Lines come from a fixed-seed generator, so a failure reproduces; run
// these in the sanitizer build too (KERFIT_SANITIZE=ON), where a read past a
// line's exact-size copy is reported at once.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "f90_split/recognition/classify_fixed.h"
#include "f90_split/recognition/classify_free.h"
#include "f90_split/recognition/recognition_test_util.h"

// Counts every allocation through the global operator new, so a test can
// show that classifying a line takes none.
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

using classifier = line_type (*)(std::string_view, unit_name_field_t&);

struct outcome {
  line_type type;
  std::string name;
  unit_kind kind;
  bool block_data_seen;
  bool program_seen;
  friend bool operator==(const outcome&, const outcome&) = default;
  friend void PrintTo(const outcome& o, std::ostream* os) {
    *os << o.type << " name \"" << o.name << "\" kind " << o.kind << " block_data_seen "
        << o.block_data_seen << " program_seen " << o.program_seen;
  }
};

outcome run(classifier classify, std::string_view line) {
  unit_name_field_t name;
  const line_type type = classify(line, name);
  return {type, std::string(name.view()), name.kind, flags.block_data_seen, flags.program_seen};
}

bool is_line_type(line_type t) {
  switch (t) {
    case line_type::prog_unit_start:
    case line_type::prog_unit_end:
    case line_type::interface_start:
    case line_type::interface_end:
    case line_type::other_line:
    case line_type::contains_statement:
    case line_type::conditional_start:
    case line_type::conditional_end: return true;
  }
  return false;
}

// Poison after the field: letters that would lengthen a name and a unit
// statement that would change a line's type if anything past the field were
// read.
constexpr std::string_view poison = "ZPOISON SUBROUTINE POISON(X) ";

// Classifies `field` twice: from an exact-size heap copy (a read past it is a
// sanitizer report) and from a view into a buffer where poison follows the
// field. Both must agree and hold the invariants.
void check_line(classifier classify, std::string_view field) {
  SCOPED_TRACE(::testing::Message() << "line of " << field.size() << " bytes: \""
                                    << std::string(field) << "\"");
  const std::vector<char> alone(field.begin(), field.end());
  const outcome expected = run(classify, std::string_view(alone.data(), alone.size()));

  EXPECT_TRUE(is_line_type(expected.type)) << static_cast<std::int32_t>(expected.type);
  EXPECT_LE(expected.name.size(), field.size());
  for (char c : expected.name) EXPECT_FALSE(c >= 'A' && c <= 'Z') << expected.name;

  std::string padded(field);
  while (padded.size() < field.size() + 2 * poison.size()) padded += poison;
  const outcome beside_poison = run(classify, std::string_view(padded).substr(0, field.size()));
  EXPECT_EQ(beside_poison, expected);
}

// A fixed-seed source of lines. The raw generator output is reduced by
// modulo, so the sequence is the same with every standard library.
class line_source {
 public:
  std::size_t below(std::size_t n) { return static_cast<std::size_t>(rng_() % n); }

  // Any bytes, NUL and bytes over 127 included.
  std::string random_bytes(std::size_t max_len) {
    std::string s(below(max_len + 1), '\0');
    for (char& c : s) c = static_cast<char>(below(256));
    return s;
  }

  // Fortran words, delimiters and odd bytes run together: reaches the deeper
  // paths (prefixes, parentheses, END forms) that random bytes seldom do.
  std::string fortranish(std::size_t max_len) {
    static constexpr std::string_view pieces[] = {
        "      ", "\t", " ", "  ", "SUBROUTINE", "function", "Module", "procedure", "SUBMODULE",
        "END", "end", "BLOCK", "DATA", "PROGRAM", "INTERFACE", "ABSTRACT", "PURE", "elemental",
        "REAL", "DOUBLE", "PRECISION", "CHARACTER", "TYPE", "CLASS", "RECURSIVE", "integer",
        "(", ")", "*", "!", "&", "'", "\"", ";", ":", "::", "=", ",", "0", "1", "9", "X", "foo",
        "C", "#", "ifdef", "endif", "CONTAINS", std::string_view("\0", 1), "\xff", "\x80",
        "&&&", "((((", "****", "!!!",
    };
    const std::size_t target = below(max_len + 1);
    std::string s;
    while (s.size() < target) s += pieces[below(std::size(pieces))];
    return s;
  }

  // Only delimiters, after an optional statement indent.
  std::string delimiters(std::size_t max_len) {
    static constexpr std::string_view marks = "()*!&'\";:=,/ \t";
    std::string s = below(2) == 0 ? "      " : "";
    const std::size_t n = below(max_len + 1);
    const char single = marks[below(marks.size())];
    const bool mixed = below(2) == 0;
    for (std::size_t i = 0; i < n; ++i) s += mixed ? marks[below(marks.size())] : single;
    return s;
  }

 private:
  std::mt19937 rng_{20240611u};
};

struct named_classifier {
  const char* name;
  classifier classify;
};
constexpr named_classifier classifiers[] = {
    {"fixed", classify_line_fixed},
    {"free", classify_line_free},
};

// Each raw line is classified as every field it can be cut to: the whole line
// when it fits, and its first 72 and 132 columns.
void check_cuts(classifier classify, std::string_view raw) {
  if (raw.size() <= static_cast<std::size_t>(extended_field_end)) check_line(classify, raw);
  check_line(classify, raw.substr(0, fixed_field_end));
  if (raw.size() > static_cast<std::size_t>(fixed_field_end))
    check_line(classify, raw.substr(0, extended_field_end));
}

TEST(ClassifyRobustness, RandomLines) {
  for (const named_classifier& c : classifiers) {
    SCOPED_TRACE(c.name);
    line_source source;
    for (int i = 0; i < 3000; ++i) {
      check_cuts(c.classify, source.random_bytes(200));
      check_cuts(c.classify, source.fortranish(200));
      check_cuts(c.classify, source.delimiters(140));
      if (::testing::Test::HasFailure()) return;  // one report is enough
    }
  }
}

TEST(ClassifyRobustness, ChosenLines) {
  const std::string chosen[] = {
      "((((", "****", "!!!", "&&&", "))))", "      ((((((((", "      ****", "      &&&",
      "      !!!", std::string(132, '('), std::string(132, ')'), std::string(132, '*'),
      std::string(132, '\0'), std::string(132, '\t'), std::string(132, '\xff'),
      std::string(400, 'A'), "      SUBROUTINE", "      SUBMODULE (", "      SUBMODULE ((((",
      "      MODULE", "      MODULE PROCEDU", "      REAL (", "      END", "      ABSTRACT",
      std::string(66, ' ') + "PROGRAM", std::string(6, ' ') + std::string(126, 'X'),
      "\t", "1", "     1", std::string("      SUBROUTINE A\0B", 20),
  };
  for (const named_classifier& c : classifiers) {
    SCOPED_TRACE(c.name);
    for (const std::string& line : chosen) check_cuts(c.classify, line);
  }
}

TEST(ClassifyRobustness, NoHeapAllocation) {
  line_source source;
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
  // The counter itself works.
  const long before = heap_allocations.load();
  void* taken = ::operator new(16);
  ::operator delete(taken);
  EXPECT_EQ(heap_allocations.load() - before, 1);
}

}  // namespace
}  // namespace kerfit
