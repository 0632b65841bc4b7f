// The statements that make one piece need another's module: USE, and the
// SUBMODULE statement, which needs its ancestor module and its parent
// submodule. Read only when a dependency file is asked for (-depend); the
// split itself never asks.
//
// Like the classifiers, these read one line alone, its statement field, and
// never fail: what they cannot read is no such statement. A statement whose
// text goes on in a continuation line is read by what stands on its first
// line, so «use m, &» names m, and «use m &» (the comma on the next line)
// names nothing.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "f90_split/f90_split.h"

namespace kerfit {

// A module's name as a statement gives it, in lower case (as kerfit keeps
// unit names), or a submodule's as «ancestor:name».
struct module_name_t {
  std::array<char, name_field> text{};
  std::int32_t len = 0;
  [[nodiscard]] std::string_view view() const {
    return {text.data(), static_cast<std::size_t>(len)};
  }
};

// A USE statement that needs a module of the build, on the statement field
// `line`: its first statement (after a label) is USE, then optionally
// «, NON_INTRINSIC», optionally «::», then the module's name, then a comma
// or the end of the statement. True with the name in `module`. False for
// anything else, and for a USE that needs nothing the build makes: «USE,
// INTRINSIC :: ...» and a name that fypp makes («use ${m}$»).
//
// Free form: blanks are significant; USE is followed by a blank, «,» or
// «::».
[[nodiscard]] bool is_use_statement_free(std::string_view line, module_name_t& module);

// Fixed form: the column rules of classify_line_fixed, and blanks are not
// significant, so «USEFOO» alone is a USE of foo, while «USEX = 1» and
// «USE(1) = 2» are assignments.
[[nodiscard]] bool is_use_statement_fixed(std::string_view line, module_name_t& module);

// The parents that a SUBMODULE statement on `line` names: «SUBMODULE (a) c»
// gives `ancestor` a and an empty `parent`; «SUBMODULE (a:b) c» gives a and
// «a:b». False when the line is no SUBMODULE statement with its parents.
[[nodiscard]] bool submodule_parents_free(std::string_view line, module_name_t& ancestor,
                                          module_name_t& parent);
[[nodiscard]] bool submodule_parents_fixed(std::string_view line, module_name_t& ancestor,
                                           module_name_t& parent);

}  // namespace kerfit
