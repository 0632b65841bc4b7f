/*
 * Checks the USE and SUBMODULE readers in both source forms against tables of single lines. Each
 * row pairs a line with what the reader should give back. check_table and check_submodules call
 * the reader once per row, first compare whether a statement was found, and compare names only
 * when one was. SCOPED_TRACE tags every failed expectation with its row's line.
 */
#include "f90_split/recognition/use_statement.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>

namespace kerfit {
namespace {

struct use_case {
  std::string_view line;
  std::string_view module;  // empty: no USE of a module the build makes
};

using use_reader = bool (*)(std::string_view, module_name_t&);

// The name is compared only when a USE was found, because a reader can fill `module` before
// rejecting the line: «use m = 1» takes m, then fails on "=".
void check_table(std::span<const use_case> cases, use_reader read) {
  for (const use_case& c : cases) {
    SCOPED_TRACE(c.line);
    module_name_t module;
    const bool found = read(c.line, module);
    EXPECT_EQ(found, !c.module.empty());
    if (found) {
      EXPECT_EQ(module.view(), c.module);
    }
  }
}

// «use m &» gives nothing because "&" follows the name where a comma or the statement's end must
// stand. «10use m» fails because a label must be followed by a blank.
TEST(UseStatementFree, Table) {
  constexpr use_case cases[] = {
      {"use m", "m"},
      {"  USE Json_Kinds", "json_kinds"},
      {"use :: m", "m"},
      {"use::m", "m"},
      {"use m, only: a, b", "m"},
      {"use m, only : x => y", "m"},
      {"use m, x => y", "m"},
      {"use m ! the kinds", "m"},
      {"use m; implicit none", "m"},
      {"use m, &", "m"},  // the list goes on in a continuation line
      {"use m &", ""},    // the comma on the next line: not read
      {"use, intrinsic :: iso_c_binding", ""},
      {"USE , INTRINSIC :: ISO_FORTRAN_ENV, ONLY: int64", ""},
      {"use, non_intrinsic :: m", "m"},
      {"use,non_intrinsic::m", "m"},
      {"use, non_intrinsic m", "m"},
      {"use, other :: m", ""},
      {"10 use m", "m"},
      {"10use m", ""},
      {"use ${m}$", ""},
      {"use stdlib_${k}$_kinds", ""},
      {"use m_${k}$, only: x", ""},
      {"use", ""},
      {"use ::", ""},
      {"usem", ""},
      {"useful = 1", ""},
      {"use = 1", ""},
      {"use(1) = 2", ""},
      {"use m = 1", ""},
      {"use m(1)", ""},
      {"use 1m", ""},
      {"! use m", ""},
      {"#include \"use.h\"", ""},
      {"& use m", ""},  // a continuation line
      {"call use(m)", ""},
      {"x = 1; use m", ""},  // only a line's first statement
      {"\tuse m", "m"},
      {"use m\r", ""},  // the terminator is no part of the statement field
  };
  check_table(cases, is_use_statement_free);
}

// The squeezed text decides these rows. «USEX = 1» becomes «usex=1», so the name x is followed by
// "=". «USE X(1) = 2» becomes «usex(1)=2», so "(" follows the name, and both are rejected.
TEST(UseStatementFixed, Table) {
  constexpr use_case cases[] = {
      {"      USE M", "m"},
      {"      USE M, ONLY: A", "m"},
      {"      USE M, ONLY: X => Y", "m"},
      {"      USE :: M", "m"},
      {"      USE, NON_INTRINSIC :: M", "m"},
      {"      USE, INTRINSIC :: ISO_C_BINDING", ""},
      {"      U SE  MY MOD", "mymod"},  // blanks are not significant
      {"      USEFOO", "foo"},
      {"      USEFOO, ONLY: BAR", "foo"},
      {"      USEX = 1", ""},
      {"      USE(1) = 2", ""},
      {"      USE X(1) = 2", ""},
      {"      USE", ""},
      {"      USE M ! kinds", "m"},
      {"   10 USE M", "m"},
      {"10    USE M", "m"},
      {"\tUSE M", "m"},
      {"10\tUSE M", "m"},
      {"     &USE M", ""},   // a continuation line
      {"\t1USE M", ""},      // tab format: a continuation
      {"     0USE M", "m"},  // column 6 "0" begins a statement
      {"C     USE M", ""},
      {"*     USE M", ""},
      {"!     USE M", ""},
      {"D     USE M", ""},
      {"#     USE M", ""},
      {"      USE ${M}$", ""},
      {"      CALL USE(M)", ""},
      {"      USE M, &", "m"},
  };
  check_table(cases, is_use_statement_fixed);
}

// An empty `parent` means the statement names only its ancestor module.
struct submodule_case {
  std::string_view line;
  std::string_view ancestor;  // empty: no SUBMODULE statement read
  std::string_view parent;
};

using submodule_reader = bool (*)(std::string_view, module_name_t&, module_name_t&);

// Both names are compared in full. An expected empty parent therefore checks that the reader reset
// its length to 0.
void check_submodules(std::span<const submodule_case> cases, submodule_reader read) {
  for (const submodule_case& c : cases) {
    SCOPED_TRACE(c.line);
    module_name_t ancestor;
    module_name_t parent;
    const bool found = read(c.line, ancestor, parent);
    EXPECT_EQ(found, !c.ancestor.empty());
    if (!found) continue;
    EXPECT_EQ(ancestor.view(), c.ancestor);
    EXPECT_EQ(parent.view(), c.parent);
  }
}

// «submodule (a)» fails because a name must follow ")". «submodules (a) b» fails because in free
// form a name character right after the keyword rules it out.
TEST(SubmoduleParents, Free) {
  constexpr submodule_case cases[] = {
      {"submodule (geom) geom_impl", "geom", ""},
      {"SUBMODULE(Geom:Geom_Impl) Geom_More ! more", "geom", "geom:geom_impl"},
      {"submodule ( a : b )c", "a", "a:b"},
      {"submodule (a)", "", ""},
      {"submodule (a b) c", "", ""},
      {"submodule a", "", ""},
      {"submodules (a) b", "", ""},
      {"module a", "", ""},
  };
  check_submodules(cases, submodule_parents_free);
}

// «SUBMODULE(I) = 2» squeezes to «submodule(i)=2». After ")" comes "=" rather than a name, so it
// is no SUBMODULE statement.
TEST(SubmoduleParents, Fixed) {
  constexpr submodule_case cases[] = {
      {"      SUBMODULE (GEOM) IMPL", "geom", ""},
      {"      SUB MODULE(GEOM:IMPL)MORE", "geom", "geom:impl"},
      {"      SUBMODULE(I) = 2", "", ""},
      {"C     SUBMODULE (GEOM) IMPL", "", ""},
  };
  check_submodules(cases, submodule_parents_fixed);
}

}  // namespace
}  // namespace kerfit
