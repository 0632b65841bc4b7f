// Both line classifiers on arbitrary bytes: every line gets one of the eight
// line types, a name never longer than the line and lower-case where it is a
// letter (a fypp template name as written), and nothing beyond the end of the
// line is read. Lines come from a fixed-seed generator, so a failure
// reproduces; run these in the sanitizer build too (KERFIT_SANITIZE=ON), where
// a read past a line's exact-size copy is reported at once. That classifying
// takes no heap memory is tested in classify_allocation_test.cpp, an
// executable of its own.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "f90_split/recognition/classify_fixed.h"
#include "f90_split/recognition/classify_free.h"
#include "f90_split/recognition/random_lines.h"
#include "f90_split/recognition/recognition_test_util.h"
#include "f90_split/recognition/template_name.h"

namespace kerfit {
namespace {

struct outcome {
  line_type type;
  std::int32_t name_len;
  std::string name;  // the name's text, when its length is one a name can have
  unit_kind kind;
  bool block_data_seen;
  bool program_seen;
  friend bool operator==(const outcome&, const outcome&) = default;
  friend void PrintTo(const outcome& o, std::ostream* os) {
    *os << o.type << " name \"" << o.name << "\" (length " << o.name_len << ") kind " << o.kind
        << " block_data_seen " << o.block_data_seen << " program_seen " << o.program_seen;
  }
};

outcome run(classifier classify, std::string_view line) {
  unit_name_field_t name;
  const line_type type = classify(line, name);
  outcome o{type, name.len, {}, name.kind, name.flags.block_data_seen, name.flags.program_seen};
  if (name.len >= 0 && name.len <= name_field) o.name = std::string(name.view());
  return o;
}

// What follows the line in a longer buffer: letters that would lengthen a
// name and unit statements of both forms that would change a line's type if
// anything past the line's end were read.
constexpr std::string_view tails[] = {"ZPOISON SUBROUTINE POISON(X) ", " function tail_x"};

// Classifies `line` from an exact-size heap copy (a read past it is a
// sanitizer report) and from a view into a buffer where each tail follows
// it. All must agree and hold the invariants.
void check_line(classifier classify, std::string_view line) {
  SCOPED_TRACE(::testing::Message()
               << "line of " << line.size() << " bytes: \"" << std::string(line) << "\"");
  const std::vector<char> alone(line.begin(), line.end());
  const outcome expected = run(classify, std::string_view(alone.data(), alone.size()));

  EXPECT_TRUE(is_line_type(expected.type)) << static_cast<std::int32_t>(expected.type);
  EXPECT_GE(expected.name_len, 0);
  EXPECT_LE(static_cast<std::size_t>(expected.name_len), line.size());
  // A fypp template name is kept as written.
  if (!is_template_name(expected.name)) {
    for (char c : expected.name) EXPECT_FALSE(c >= 'A' && c <= 'Z') << expected.name;
  }

  for (std::string_view tail : tails) {
    std::string padded(line);
    while (padded.size() < line.size() + 2 * tail.size()) padded += tail;
    const outcome beside_tail = run(classify, std::string_view(padded).substr(0, line.size()));
    EXPECT_EQ(beside_tail, expected) << "followed by \"" << tail << "\"";
  }
}

// Each raw line is classified whole, however long (the reader hands over at
// most 132 columns, but a classifier must not depend on it), and as the
// statement fields it can be cut to: its first 72 and 132 columns.
void check_cuts(classifier classify, std::string_view raw) {
  check_line(classify, raw);
  if (raw.size() > static_cast<std::size_t>(fixed_field_end))
    check_line(classify, raw.substr(0, fixed_field_end));
  if (raw.size() > static_cast<std::size_t>(extended_field_end))
    check_line(classify, raw.substr(0, extended_field_end));
}

// Lines chosen for the paths they reach: runs of one delimiter, NUL bytes,
// unit words cut short, a name split by NUL.
// clang-format off
const std::string chosen_lines[] = {
    "((((", "****", "!!!", "&&&", "))))", "      ((((((((", "      ****", "      &&&",
    "      !!!", std::string(132, '('), std::string(132, ')'), std::string(132, '*'),
    std::string(132, '\0'), std::string(132, '\t'), std::string(132, '\xff'),
    std::string(400, 'A'), "      SUBROUTINE", "      SUBMODULE (", "      SUBMODULE ((((",
    "      MODULE", "      MODULE PROCEDU", "      REAL (", "      END", "      ABSTRACT",
    std::string(66, ' ') + "PROGRAM", std::string(6, ' ') + std::string(126, 'X'),
    "\t", "1", "     1", std::string("      SUBROUTINE A\0B", 20),
    std::string("\0", 1), std::string("subroutine \0name", 16),
    std::string("\0subroutine s", 13), "\t\t\t", "((((((((", "))))))))", "*****&&&&&!!!!!",
    "&", "!", "#", "(", "end(", "block", "endblock", "submodule((((", "submodule)x",
    "module", "module module module", "\xFF\xFE\x80 function \xE9",
    "subroutine ${", "subroutine ${}$", "subroutine ${k}$${", "      SUBROUTINE ${K}$ X ${",
    "submodule (p) ${", "#:", "  #:", "      #:", "#:\tenddef", "     #:if",
};
// clang-format on

TEST(ClassifyRobustness, ArbitraryLines) {
  for (const named_classifier& c : classifiers) {
    SCOPED_TRACE(c.name);
    for (const std::string& line : chosen_lines) check_cuts(c.classify, line);

    testing::line_source source;
    for (int i = 0; i < 3000; ++i) {
      check_cuts(c.classify, source.random_bytes(200));
      check_cuts(c.classify, source.fortranish(200));
      check_cuts(c.classify, source.delimiters(140));
      if (::testing::Test::HasFailure()) return;  // one report is enough
    }
    // Mostly the bytes the scanners act on, so that keywords and delimiters
    // meet; now and then a very long line.
    for (int i = 0; i < 20000; ++i) {
      check_cuts(c.classify, source.scanner_mix(i % 500 == 0 ? 2000 : source.below(141)));
      if (::testing::Test::HasFailure()) return;
    }
  }
}

}  // namespace
}  // namespace kerfit
