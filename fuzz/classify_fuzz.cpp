// One line classifier on one line of arbitrary bytes, as the whole line and
// cut to each statement field the driver can cut it to (72 and 132 columns).
// Each cut is classified from a heap copy of exactly its size, so a read past
// the end of the field is an AddressSanitizer report. Each cut must also get
// the same answer from the classifier's statement tests run without the
// screen in front (classify_line_*_unscreened). The build compiles this
// file once per classifier (KERFIT_FUZZ_FREE_FORM picks the free-form one).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "f90_split/f90_split.h"
#include "f90_split/recognition/classify_fixed.h"
#include "f90_split/recognition/classify_free.h"
#include "f90_split/recognition/recognition_test_util.h"
#include "f90_split/recognition/template_name.h"
#include "fuzz/fuzz_check.h"

namespace kerfit::fuzz {
namespace {

#if KERFIT_FUZZ_FREE_FORM
constexpr auto classify = classify_line_free;
constexpr auto classify_unscreened = classify_line_free_unscreened;
#else
constexpr auto classify = classify_line_fixed;
constexpr auto classify_unscreened = classify_line_fixed_unscreened;
#endif

struct outcome {
  line_type type;
  std::string name;  // only read for a unit start, as the driver does
  bool block_data_seen;
  bool program_seen;
  bool holds_statement;
  bool operator==(const outcome&) const = default;
};

// A conditional line is one whose first significant byte is "#".
bool starts_with_hash(std::string_view field) {
  const auto at = field.find_first_not_of(" \t");
  return at != std::string_view::npos && field[at] == '#';
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// The name's bytes stand in the line in that order (fixed form drops the
// blanks between them), lower-cased.
bool is_taken_from(std::string_view name, std::string_view field) {
  // A template name is kept as written; any other is lower-cased.
  const bool as_written = is_template_name(name);
  const auto kept = [as_written](char c) { return as_written ? c : lower(c); };
  std::size_t at = 0;
  for (const char c : name) {
    while (at < field.size() && kept(field[at]) != c) ++at;
    if (at == field.size()) return false;
    ++at;
  }
  return true;
}

outcome classify_copy(std::string_view field, char name_fill, bool screened = true) {
  // new char[0] is a valid pointer too: any read through it is reported.
  const std::unique_ptr<char[]> copy(new char[field.size()]);
  std::copy(field.begin(), field.end(), copy.get());
  unit_name_field_t name;
  name.text.fill(name_fill);
  name.len = 77;  // whatever the last line left
  const std::string_view line(copy.get(), field.size());
  const line_type type = screened ? classify(line, name) : classify_unscreened(line, name);

  if (!is_line_type(type))
    broken("the line type is one of kerfit's line types",
           "got " + std::to_string(static_cast<std::int32_t>(type)));
  if ((type == line_type::conditional_start || type == line_type::conditional_end) &&
      !starts_with_hash(std::string_view(copy.get(), field.size())))
    broken("a conditional line begins with \"#\"", std::string(field));
  outcome o{type, {}, false, false, name.holds_statement};
  // Other lines may leave in the name and the unit words whatever the last
  // test put there; the driver reads them only at a unit start.
  if (type != line_type::prog_unit_start) return o;
  o.block_data_seen = name.flags.block_data_seen;
  o.program_seen = name.flags.program_seen;
  check(name.len >= 0 && static_cast<std::size_t>(name.len) <= field.size(),
        "a unit name is no longer than the line");
  o.name = std::string(name.view());
  return o;
}

void check_field(std::string_view field) {
  const outcome first = classify_copy(field, 'Q');
  // A fypp template name is kept as written, case and all.
  if (!is_template_name(first.name))
    for (const char c : first.name)
      if (c >= 'A' && c <= 'Z') broken("a unit name is lower case", first.name);
  if (!is_taken_from(first.name, field)) broken("a unit name is taken from the line", first.name);
  // No state but the line: a second call, with other leftovers in the name
  // field, gives the same answer.
  check(classify_copy(field, '\xff') == first, "the same line gets the same answer");
  // The screen turns away only lines that the statement tests call other_line.
  if (!(classify_copy(field, 'Q', false) == first))
    broken("the screened classifier agrees with its unscreened statement tests",
           std::string(field));
}

}  // namespace
}  // namespace kerfit::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kerfit;
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  fuzz::check_field(line);
  for (const int cut : {fixed_field_end, extended_field_end})
    if (line.size() > static_cast<std::size_t>(cut))
      fuzz::check_field(line.substr(0, static_cast<std::size_t>(cut)));
  return 0;
}
