// Printing of token and line kinds for recognition tests, so that a failed
// expectation reads `prog_unit_end`, not `4`, and the test whether a value
// is a line type at all. Test code only.
#pragma once

#include <cstdint>
#include <ostream>
#include <string_view>

#include "f90_split/f90_split.h"
#include "f90_split/recognition/classify_fixed.h"
#include "f90_split/recognition/classify_free.h"

namespace kerfit {

constexpr std::string_view token_type_name(token_type t) {
  switch (t) {
    case token_type::prefix_keyword: return "prefix_keyword";
    case token_type::prog_unit_keyword: return "prog_unit_keyword";
    case token_type::end_keyword: return "end_keyword";
    case token_type::endprogunit_keyword: return "endprogunit_keyword";
    case token_type::other_token: return "other_token";
    case token_type::endinterface_keyword: return "endinterface_keyword";
    case token_type::interface_keyword: return "interface_keyword";
    case token_type::no_token: return "no_token";
  }
  return "";  // a value outside the enumeration; the caller prints its code
}

constexpr std::string_view line_type_name(line_type t) {
  switch (t) {
    case line_type::prog_unit_start: return "prog_unit_start";
    case line_type::prog_unit_end: return "prog_unit_end";
    case line_type::interface_start: return "interface_start";
    case line_type::interface_end: return "interface_end";
    case line_type::other_line: return "other_line";
    case line_type::contains_statement: return "contains_statement";
    case line_type::conditional_start: return "conditional_start";
    case line_type::conditional_end: return "conditional_end";
  }
  return "";
}

// True when `t` is one of the line types, not some other value of the
// underlying integer.
constexpr bool is_line_type(line_type t) { return !line_type_name(t).empty(); }
static_assert(is_line_type(line_type::conditional_end) && !is_line_type(static_cast<line_type>(0)));

constexpr std::string_view unit_kind_name(unit_kind k) {
  switch (k) {
    case unit_kind::none: return "none";
    case unit_kind::program: return "program";
    case unit_kind::module: return "module";
    case unit_kind::submodule: return "submodule";
    case unit_kind::subroutine: return "subroutine";
    case unit_kind::function: return "function";
    case unit_kind::block_data: return "block_data";
  }
  return "";
}

inline std::ostream& operator<<(std::ostream& os, token_type t) {
  const std::string_view name = token_type_name(t);
  if (name.empty()) return os << "token_type(" << static_cast<std::int32_t>(t) << ")";
  return os << name;
}

inline std::ostream& operator<<(std::ostream& os, line_type t) {
  const std::string_view name = line_type_name(t);
  if (name.empty()) return os << "line_type(" << static_cast<std::int32_t>(t) << ")";
  return os << name;
}

inline std::ostream& operator<<(std::ostream& os, unit_kind k) {
  const std::string_view name = unit_kind_name(k);
  if (name.empty()) return os << "unit_kind(" << static_cast<int>(k) << ")";
  return os << name;
}

// Both line classifiers, by name, for tests that run on each.
using classifier = line_type (*)(std::string_view, unit_name_field_t&);

struct named_classifier {
  const char* name;
  classifier classify;
};
constexpr named_classifier classifiers[] = {
    {"fixed", classify_line_fixed},
    {"free", classify_line_free},
};

}  // namespace kerfit
