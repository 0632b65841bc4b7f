// Each classifier as the driver calls it, screen in front, against the same
// statement tests run without the screen (classify_line_*_unscreened): on
// arbitrary lines and on lines made to reach every tier of each screen, both
// must give the same line type, the same name and kind where the driver reads
// them, the same unit words seen on a unit statement, and the same answer to
// whether the line is a statement. That answer is also held to the rule as
// the driver once read it from the line itself.
#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "f90_split/recognition/classify_fixed.h"
#include "f90_split/recognition/classify_free.h"
#include "f90_split/recognition/fixed_columns.h"
#include "f90_split/recognition/random_lines.h"
#include "f90_split/recognition/recognition_test_util.h"
#include "f90_split/recognition/tokenizer_fixed.h"
#include "f90_split/recognition/tokenizer_free.h"

namespace kerfit {
namespace {

// What the driver reads of a classification: the name and kind only where
// it reads them, the unit words only on a unit statement.
struct outcome {
  line_type type;
  std::string name;
  unit_kind kind;
  bool block_data_seen;
  bool program_seen;
  bool holds_statement;
  friend bool operator==(const outcome&, const outcome&) = default;
  friend void PrintTo(const outcome& o, std::ostream* os) {
    *os << o.type << " name \"" << o.name << "\" kind " << o.kind << " block_data_seen "
        << o.block_data_seen << " program_seen " << o.program_seen << " holds_statement "
        << o.holds_statement;
  }
};

outcome run(classifier classify, std::string_view line) {
  unit_name_field_t name;
  // Leftovers of an earlier line, which neither path may let through.
  name.text.fill('q');
  name.len = 3;
  name.kind = unit_kind::module;
  name.flags = {true, true};
  name.holds_statement = true;
  const line_type type = classify(line, name);
  outcome o{type, {}, unit_kind::none, false, false, name.holds_statement};
  if (type == line_type::prog_unit_start) {
    o.name = std::string(name.view());
    o.block_data_seen = name.flags.block_data_seen;
    o.program_seen = name.flags.program_seen;
  }
  if (type == line_type::prog_unit_start || type == line_type::prog_unit_end) o.kind = name.kind;
  return o;
}

// Whether a line is a statement, as the splitting driver read it from the
// statement field before the classifiers told it: not blank, its first
// significant byte neither "!" nor "#", and in fixed form no comment mark in
// column 1.
bool is_statement_line(std::string_view field, bool fixed_form) {
  if (fixed_form && is_marked_comment_fixed(field)) return false;
  std::size_t pos = 0;
  while (pos < field.size() && (field[pos] == ' ' || field[pos] == '\t')) ++pos;
  return pos < field.size() && field[pos] != '!' && field[pos] != '#';
}

struct form {
  const char* name;
  classifier screened;
  classifier unscreened;
  bool fixed_form;
};
constexpr form forms[] = {
    {"fixed", classify_line_fixed, classify_line_fixed_unscreened, true},
    {"free", classify_line_free, classify_line_free_unscreened, false},
};

void check_agrees(const form& f, std::string_view line) {
  const outcome full = run(f.unscreened, line);
  const outcome screened = run(f.screened, line);
  EXPECT_EQ(screened, full) << f.name << " form, line \"" << std::string(line) << "\"";
  EXPECT_EQ(full.holds_statement, is_statement_line(line, f.fixed_form))
      << f.name << " form, line \"" << std::string(line) << "\"";
}

// The line as the driver may hand it over: whole, and cut to each statement
// field.
void check_cuts(const form& f, std::string_view line) {
  check_agrees(f, line);
  for (const int cut : {fixed_field_end, extended_field_end})
    if (line.size() > static_cast<std::size_t>(cut))
      check_agrees(f, line.substr(0, static_cast<std::size_t>(cut)));
}

// Every keyword of both tokenizers' tables and the words that open lines
// that matter without being keywords, and END before each of them.
std::vector<std::string> screen_words() {
  std::set<std::string> plain;
  for (const free_keyword_row& row : free_keywords) plain.emplace(row.word);
  for (const fixed_keyword_row& row : fixed_keywords) plain.emplace(row.word);
  for (const char* word :
       {"abstract", "contains", "block data", "endblock data", "procedure", "module procedure",
        "module\t procedure", "module!procedure", "double precision", "abstract interface"})
    plain.emplace(word);
  std::vector<std::string> words(plain.begin(), plain.end());
  for (const std::string& word : plain) {
    words.push_back("end" + word);
    words.push_back("end " + word);
  }
  return words;
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string alternating(std::string s) {
  for (std::size_t i = 0; i < s.size(); i += 2)
    s[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[i])));
  return s;
}

// `word` in each case.
std::vector<std::string> casings(const std::string& word) {
  return {word, upper(word), alternating(word)};
}

// The spellings of `word` that reach the screens' edges: cut short at every
// length, run on into a longer name, and (in fixed form, where blanks mean
// nothing) with a blank or a tab inside.
std::vector<std::string> misspellings(const std::string& word, bool fixed_form) {
  std::vector<std::string> out;
  for (std::size_t len = 1; len < word.size(); ++len) out.push_back(word.substr(0, len));
  for (const char* more : {"x", "1", "_a", "s", "$"}) out.push_back(word + more);
  if (fixed_form) {
    for (std::size_t at = 1; at < word.size(); ++at) {
      out.push_back(word.substr(0, at) + " " + word.substr(at));
      out.push_back(alternating(word.substr(0, at)) + "\t" + word.substr(at));
    }
  }
  return out;
}

// What stands before the word: indentation, labels, tabs, and in fixed form
// the columns that make a continuation line or text begun too early.
constexpr std::string_view free_leads[] = {"", "   ", "\t", "10 ", "123\t", "1 2 "};
constexpr std::string_view fixed_leads[] = {"      ", "         ", "10    ", "\t", "10\t",
                                            "     0", "     1",    "",       "  ", "\t1"};

// What follows it: nothing, names, argument lists, declarations' groups and
// punctuation, unit words, and groups that hold PROGRAM or BLOCK DATA.
constexpr std::string_view tails[] = {
    "",
    " f",
    " f(x)",
    "(x)",
    " :: x",
    ", intent(in) :: x",
    " = 1",
    "=1",
    " function f(x)",
    " subroutine s",
    "*8 function f",
    "(kind=8) function f()",
    "(len=*) :: s",
    " data",
    " data d",
    " program p",
    " ! comment",
    " ;",
    " &",
    "(program) :: x",
    "(program ) function f",
    "(block data), pointer :: p",
    "(kind = program) function g(y)",
    "(blockdata) function",
    " (p) child",
    " procedure",
    " interface",
    " pure function f",
    " module subroutine s",
    " ${k}$axpy",
};

// What follows a misspelt word: enough to tell a name, a group and an
// assignment apart.
constexpr std::string_view short_tails[] = {"", " f", "(x)", " = 1", " function f"};

TEST(ClassifierAgreement, TargetedLines) {
  const std::vector<std::string> words = screen_words();
  std::size_t lines = 0;  // so that a table that came out empty shows
  for (const form& f : forms) {
    SCOPED_TRACE(f.name);
    const auto leads = f.fixed_form ? std::span<const std::string_view>(fixed_leads)
                                    : std::span<const std::string_view>(free_leads);
    for (const std::string_view lead : leads) {
      for (const std::string& word : words) {
        for (const std::string& cased : casings(word))
          for (const std::string_view tail : tails) {
            check_cuts(f, std::string(lead) + cased + std::string(tail));
            ++lines;
          }
        for (const std::string& spelled : misspellings(word, f.fixed_form))
          for (const std::string_view tail : short_tails) {
            check_cuts(f, std::string(lead) + spelled + std::string(tail));
            ++lines;
          }
        if (::testing::Test::HasFailure()) return;  // one report is enough
      }
    }
  }
  EXPECT_GT(lines, 100000U);
}

TEST(ClassifierAgreement, RandomLines) {
  for (const form& f : forms) {
    SCOPED_TRACE(f.name);
    testing::line_source source;
    for (int i = 0; i < 20000; ++i) {
      check_cuts(f, source.random_bytes(160));
      check_cuts(f, source.fortranish(160));
      check_cuts(f, source.scanner_mix(source.below(141)));
      check_cuts(f, source.delimiters(100));
      if (::testing::Test::HasFailure()) return;
    }
  }
}

}  // namespace
}  // namespace kerfit
