// The kind of unit a unit keyword opens or an END names, from the keyword's
// lower-cased token text, for the splitting driver's check that an END closes
// the unit it belongs to.
#pragma once

#include <string_view>

#include "f90_split/f90_split.h"

namespace kerfit {

// `word` is a unit keyword ("subroutine", "blockdata", or "data" as the
// free-form tokenizer stores BLOCK DATA) or a one-word unit end
// ("endfunction", "endblockdata"). Anything else is `unit_kind::none`.
constexpr unit_kind unit_kind_of_keyword(std::string_view word) {
  if (word.starts_with("end")) word.remove_prefix(3);
  if (word == "program") return unit_kind::program;
  if (word == "module") return unit_kind::module;
  if (word == "submodule") return unit_kind::submodule;
  if (word == "subroutine") return unit_kind::subroutine;
  if (word == "function") return unit_kind::function;
  if (word == "blockdata" || word == "data") return unit_kind::block_data;
  return unit_kind::none;
}
static_assert(unit_kind_of_keyword("endsubmodule") == unit_kind::submodule);
static_assert(unit_kind_of_keyword("data") == unit_kind::block_data);
static_assert(unit_kind_of_keyword("endblockdata") == unit_kind::block_data);
static_assert(unit_kind_of_keyword("end") == unit_kind::none);

}  // namespace kerfit
