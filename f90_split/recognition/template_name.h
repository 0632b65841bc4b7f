// Unit names that a preprocessor completes. fypp makes a name from an eval
// expression anywhere in it, «subroutine ${k}$axpy», «subroutine
// mp_shift_${k}$m»; the C preprocessor from a macro, «subroutine
// _SUBNAME_» in an include template (no Fortran name begins with "_"). Such
// a name is only known once the preprocessor has run: the classifiers hand
// it back (a template as written), and the unit gets a generated file name
// labelled with it, since a "$" in a file name breaks shells and make rules.
#pragma once

#include <cstddef>
#include <string_view>

#include "f90_split/recognition/char_classes.h"

namespace kerfit {

// True when `name`, as a classifier handed it back, is a template: it holds
// an eval expression's "${".
constexpr bool is_template_name(std::string_view name) {
  // Most names hold no "$": one look for it tells.
  for (std::size_t at = name.find('$'); at != std::string_view::npos; at = name.find('$', at + 1))
    if (at + 1 < name.size() && name[at + 1] == '{') return true;
  return false;
}

// True when `name` is completed by a preprocessor: a template, or a macro,
// which begins with "_".
constexpr bool is_preprocessor_name(std::string_view name) {
  return is_template_name(name) || name.starts_with('_');
}
static_assert(is_preprocessor_name("mp_shift_${k}$m") && is_preprocessor_name("_subname_"));
static_assert(!is_preprocessor_name("axpy$1") && !is_preprocessor_name("a_b"));
static_assert(is_template_name("a$$${k}$") && !is_template_name("a$") && !is_template_name("a{$"));

// From a "${" at `pos`: the position just past the first "}$" after it, as
// fypp ends the expression; `line.size()` + 1 when the line holds none.
constexpr std::size_t template_expression_end(std::string_view line, std::size_t pos) {
  const std::size_t close = line.find("}$", pos + 2);
  return close == std::string_view::npos ? line.size() + 1 : close + 2;
}
static_assert(template_expression_end("${k}$axpy", 0) == 5);
static_assert(template_expression_end("${a}b}$", 0) == 7);
static_assert(template_expression_end("${k}", 0) == 5);

// A letter, digit, "_" or "$": what may follow the expression in a name.
constexpr bool is_template_name_char(char c) {
  return is_alpha(c) || is_numeric(c) || c == '_' || c == '$';
}

// From `pos` at a "${" or a name character: the end of the name it begins,
// through the name characters and closed expressions that follow one
// another; `skip_blanks` lets blanks and tabs stand between them, as fixed
// form's vanishing blanks do. An expression not closed on the line ends the
// name before it; 0 when the name begins with one: then there is no name.
// The name never ends in blanks.
constexpr std::size_t template_name_end(std::string_view line, std::size_t pos, bool skip_blanks) {
  std::size_t end = pos;
  if (line.substr(pos).starts_with("${")) {
    end = template_expression_end(line, pos);
    if (end > line.size()) return 0;
  } else if (pos < line.size() && is_template_name_char(line[pos])) {
    end = pos + 1;
  } else {
    return 0;
  }
  while (end < line.size()) {
    std::size_t next = end;
    if (skip_blanks)
      while (next < line.size() && is_blank(line[next])) ++next;
    if (next >= line.size()) break;
    if (line.substr(next).starts_with("${")) {
      const std::size_t after = template_expression_end(line, next);
      if (after > line.size()) break;
      end = after;
    } else if (is_template_name_char(line[next])) {
      end = next + 1;
    } else {
      break;
    }
  }
  return end;
}
static_assert(template_name_end("${k}$axpy(n)", 0, false) == 9);
static_assert(template_name_end("${k}$gemm_${t}$ (a)", 0, false) == 15);
static_assert(template_name_end("${k}$ axpy", 0, false) == 5);
static_assert(template_name_end("${K}$ AXPY (N)", 0, true) == 10);
static_assert(template_name_end("${k(1)} $", 0, false) == 0);
static_assert(template_name_end("mp_shift_${k}$m(x)", 0, false) == 15);
static_assert(template_name_end("_SUBNAME_; end", 0, false) == 9);
static_assert(template_name_end("a${k", 0, false) == 1);

}  // namespace kerfit
