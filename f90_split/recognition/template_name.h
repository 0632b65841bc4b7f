// Unit names that fypp makes: a name that begins with an eval expression,
// «subroutine ${k}$axpy», is only known once the template preprocessor has
// run. The classifiers hand such a name back as written, and the unit gets a
// generated file name labelled with it.
#pragma once

#include <cstddef>
#include <string_view>

#include "f90_split/recognition/char_classes.h"

namespace kerfit {

// True when `name`, as a classifier handed it back, is a template: only a
// template begins with "${", since every other name begins with a letter.
constexpr bool is_template_name(std::string_view name) { return name.starts_with("${"); }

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

// From `pos` at a "${": the end of the name it begins, through the closing
// "}$" and the name characters and further expressions that follow it;
// `skip_blanks` lets blanks and tabs after the first expression stand
// between them, as fixed form's vanishing blanks do. 0 when the first
// expression is not closed on the line: then there is no name. The name
// never ends in blanks.
constexpr std::size_t template_name_end(std::string_view line, std::size_t pos, bool skip_blanks) {
  if (!line.substr(pos).starts_with("${")) return 0;
  std::size_t end = template_expression_end(line, pos);
  if (end > line.size()) return 0;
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

}  // namespace kerfit
