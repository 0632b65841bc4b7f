#include "f90_split/recognition/classify_fixed.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>

#include "f90_split/recognition/recognition_test_util.h"

namespace kerfit {
namespace {

struct classified {
  line_type type;
  std::string name;  // only for prog_unit_start
};

classified classify(std::string_view line) {
  unit_name_field_t name;
  const line_type type = classify_line_fixed(line, name);
  return {type, type == line_type::prog_unit_start ? std::string(name.view()) : std::string()};
}

struct classify_case {
  std::string_view line;  // from column 1: statements begin in column 7
  line_type type;
  std::string_view name;
};

constexpr line_type start = line_type::prog_unit_start;
constexpr line_type unit_end = line_type::prog_unit_end;
constexpr line_type if_start = line_type::interface_start;
constexpr line_type if_end = line_type::interface_end;
constexpr line_type other = line_type::other_line;

void check_table(std::span<const classify_case> cases) {
  for (const classify_case& c : cases) {
    SCOPED_TRACE(c.line);
    const classified got = classify(c.line);
    EXPECT_EQ(got.type, c.type);
    EXPECT_EQ(got.name, c.name);
  }
}

TEST(ClassifyLineFixed, Statements) {
  constexpr classify_case cases[] = {
      {"      SUBROUTINE FOO(A, B)", start, "foo"},
      {"      Sub Routine Foo Bar (X)", start, "foobar"},
      {"      SUBROUTINE", other, ""},  // its name is on the next line
      {"      SUBROUTINEFOO(X)", other, ""},
      {"      PROGRAM", start, ""},
      {"      PROGRAM MAIN", start, "main"},
      {"      PROGRAM 1X", start, ""},  // a name begins with a letter
      {"      SUBROUTINE 1X", other, ""},
      {"      PROGRAM = 1", start, ""},
      {"      SUBROUTINE FOO; X = 1", start, "foo"},  // a name ends at ";"
      {"      BLOCK DATA", start, ""},
      {"      BLOCKDATA INIT", start, "init"},
      {"      MODULE CONSTANTS", start, "constants"},
      {"      MODULE", other, ""},
      {"      REAL FUNCTION F(X)", start, "f"},
      {"      REALFUNCTION F(X)", start, "f"},
      {"      CHARACTER*(*) FUNCTION LABEL(I)", start, "label"},
      {"      RECURSIVE SUBROUTINE WALK(N)", start, "walk"},
      {"      INTEGER FUNCTION", start, ""},  // its name is on the next line
      {"      INTEGER I, J", other, ""},
      {"      FUNCTION(I) = 1", other, ""},
      {"      FUNCTION (I) = 1", other, ""},
      {"      END", unit_end, ""},
      {"      END SUBROUTINE FOO", unit_end, ""},
      {"      ENDSUBROUTINE", unit_end, ""},
      {"      END BLOCK DATA", unit_end, ""},
      {"      ENDBLOCKDATA", unit_end, ""},
      {"      END PROGRAM", unit_end, ""},
      {"      END FUNCTION F", unit_end, ""},
      {"      END MODULE CONSTANTS", unit_end, ""},
      {"      END ! of foo", unit_end, ""},
      {"      END IF", other, ""},
      {"      ENDIF", other, ""},
      {"      END DO", other, ""},
      {"      ENDFILE 10", other, ""},
      {"      ENDBLOCK", other, ""},  // the end of a BLOCK construct
      {"      END BLOCK", other, ""},
      {"      INTERFACE", if_start, ""},
      {"      INTERFACE SWAP", if_start, ""},
      {"      END INTERFACE", if_end, ""},
      {"      ENDINTERFACE", if_end, ""},
      {"      CALL PROGRAM(X)", other, ""},
      {"      X = 'A!B'", other, ""},
      {"      X = 1", other, ""},
  };
  check_table(cases);
}

TEST(ClassifyLineFixed, Columns) {
  constexpr classify_case cases[] = {
      {"  100 END", unit_end, ""},
      {"100   END", unit_end, ""},
      {"    1 SUBROUTINE FOO", start, "foo"},
      {"     XSUBROUTINE FOO", other, ""},  // continuation mark in column 6
      {"     1SUBROUTINE FOO", other, ""},
      {"     0SUBROUTINE FOO", start, "foo"},
      {"     !SUBROUTINE FOO", other, ""},
      {"SUBROUTINE FOO", other, ""},  // begins in column 1
      {"   SUBROUTINE FOO", other, ""},
      {"12 3  END", other, ""},  // a second label group after a blank
      {"C     SUBROUTINE FOO", other, ""},
      {"c     SUBROUTINE FOO", other, ""},
      {"*     SUBROUTINE FOO", other, ""},
      {"!     SUBROUTINE FOO", other, ""},
      {"D     SUBROUTINE FOO", other, ""},
      {"d     SUBROUTINE FOO", other, ""},
      {"#     SUBROUTINE FOO", other, ""},
      {"#include \"x.h\"", other, ""},
      // Tab format: a tab after blanks or a label; a digit 1-9 right after it
      // marks a continuation line.
      {"\tSUBROUTINE FOO", start, "foo"},
      {"\t1FOO", other, ""},
      {"\t1SUBROUTINE FOO", other, ""},
      {"\t0SUBROUTINE FOO", other, ""},  // "0" is no mark: the statement is «0SUBROUTINE»
      {"10\tEND", unit_end, ""},
      {"10\t2END", other, ""},
      {"  \tEND", unit_end, ""},
      {"1 \tEND", unit_end, ""},  // label, blank, tab: the tab is taken in column 6's place
      {"     \tEND", unit_end, ""},
      {"\t", other, ""},
      {"10\t", other, ""},
      {"", other, ""},
      {"      ", other, ""},
      {"   ", other, ""},
      {"  12", other, ""},  // a label only
      {"1234 ", other, ""},
      {"     0", other, ""},
      {"      \t  ", other, ""},
  };
  check_table(cases);
}

TEST(ClassifyLineFixed, ModernProcedures) {
  constexpr classify_case cases[] = {
      // MODULE PROCEDURE opens nothing that an END would close.
      {"      MODULE PROCEDURE FOO", other, ""},
      {"      MODULE PROCEDURE FOO, BAR", other, ""},
      {"      MODULE PROCEDURE :: FOO", other, ""},
      {"      Module Pro Cedure Foo", other, ""},
      {"      MODULE PROCEDURES", start, "procedures"},
      // MODULE before a procedure is a prefix: the procedure's unit starts.
      {"      MODULE FUNCTION F(X)", start, "f"},
      {"      MODULE SUBROUTINE S(A)", start, "s"},
      {"      MODULE PURE FUNCTION G(Y)", start, "g"},
      {"      MODULE REAL(8) FUNCTION H()", start, "h"},
      {"      PURE MODULE SUBROUTINE SET(X)", start, "set"},
      {"      MODULE SUBROUTINE", start, ""},
      {"      MODULE TYPES", start, "types"},
      {"      MODULE REALS", start, "reals"},
      {"      MODULE FUNCTIONS", start, "functions"},
      {"      END MODULE TYPES", unit_end, ""},
      // Prefix words.
      {"      PURE FUNCTION F(X)", start, "f"},
      {"      ELEMENTAL REAL FUNCTION G(Y)", start, "g"},
      {"      IMPURE ELEMENTAL SUBROUTINE S(A)", start, "s"},
      {"      NON_RECURSIVE FUNCTION FACT(N)", start, "fact"},
      {"      CLASS(SHAPE) FUNCTION CLONE(S)", start, "clone"},
      {"      RECURSIVE PURE INTEGER FUNCTION F(N)", start, "f"},
      {"      PUREFUNCTION F(X)", start, "f"},
      {"      CLASS DEFAULT", other, ""},
      {"      CLASS IS (CIRCLE)", other, ""},
      {"      CLASS(SHAPE), POINTER :: P", other, ""},
      {"      PURELY = 1", other, ""},
      // The typed-function scan passes only over what can stand in a prefix.
      {"      CHARACTER*20 S", other, ""},
      {"      CHARACTER*20 FNAME", other, ""},
      {"      REAL X, FUNCTION", other, ""},
      {"      REAL X ! FUNCTION F", other, ""},
      {"      INTEGER PROGRAM", start, ""},  // a unit keyword still ends the scan
      {"      REAL*8 FUNCTION DOT(A, B)", start, "dot"},
      {"      REAL*8FUNCTION DOT(A, B)", start, "dot"},
      {"      INTEGER*4 FUNCTION ISUM(N)", start, "isum"},
      {"      DOUBLE PRECISION FUNCTION NORM(V)", start, "norm"},
      {"      DOUBLEPRECISIONFUNCTIONNORM(V)", other, ""},
      {"      INTEGER RECURSIVE FUNCTION F(N)", start, "f"},
      {"      CHARACTER(LEN=*) FUNCTION S()", start, "s"},
      {"      TYPE(POINT) FUNCTION ADD(P, Q)", start, "add"},
      {"      TYPE POINT", other, ""},
      {"      TYPE IS (INTEGER)", other, ""},
      // Names are gathered without cutting at keywords.
      {"      SUBROUTINE ENDPT", start, "endpt"},
      {"      FUNCTION REALPART(Z)", start, "realpart"},
      {"      SUBROUTINE TYPEIT", start, "typeit"},
      {"      SUBROUTINE INTERFACEX(A)", start, "interfacex"},
      {"      REAL FUNCTION ENDVAL(X)", start, "endval"},
      {"      PROGRAM PRECISIONTEST", start, "precisiontest"},
      // Submodules.
      {"      SUBMODULE (PARENT) CHILD", start, "child"},
      {"      SUBMODULE (ANCESTOR:PARENT) CHILD", start, "child"},
      {"      SUBMODULE(PARENT) CHILD ! c", start, "child"},
      {"      SUBMODULE(P)A", start, "a"},
      {"      SUBMODULE (P:Q)C", start, "c"},
      {"      SUBMODULE (PARENT)", other, ""},
      {"      SUBMODULE(I) = 2", other, ""},
      {"      END SUBMODULE CHILD", unit_end, ""},
      {"      END SUBMODULE", unit_end, ""},
      {"      ENDSUBMODULE", unit_end, ""},
      // Interfaces.
      {"      ABSTRACT INTERFACE", if_start, ""},
      {"      Abstract Interface ! c", if_start, ""},
      {"      ABSTRACTINTERFACE", if_start, ""},
      {"      ABSTRACT :: X", other, ""},
  };
  check_table(cases);
}

constexpr line_type contains = line_type::contains_statement;
constexpr line_type cond_start = line_type::conditional_start;
constexpr line_type cond_end = line_type::conditional_end;

// CONTAINS: the statement text, blanks removed, spells the word alone.
TEST(ClassifyLineFixed, Contains) {
  // clang-format off
  constexpr classify_case cases[] = {
      {"      CONTAINS", contains, ""},
      {"      contains", contains, ""},
      {"      CON TAINS  ", contains, ""},
      {"  100 CONTAINS", contains, ""},
      {"\tCONTAINS", contains, ""},
      {"      CONTAINS ! procedures", contains, ""},
      {"      CONTAINS;", other, ""},
      {"      CONTAINSX", other, ""},
      {"      CONTAINS = 1", other, ""},
      {"      CONTAINS(1) = 2", other, ""},
      {"      CONTAIN", other, ""},
      {"     &CONTAINS", other, ""},  // a continuation line
      {"C     CONTAINS", other, ""},
      {"CONTAINS", other, ""},  // begins in column 1
  };
  // clang-format on
  check_table(cases);
}

// Conditional lines: the "#" stands in column 1.
TEST(ClassifyLineFixed, ConditionalLines) {
  constexpr classify_case cases[] = {
      {"#if defined(DBL)", cond_start, ""},
      {"#ifdef USE_FLUSH", cond_start, ""},
      {"#ifndef X", cond_start, ""},
      {"# if !defined(STUB)", cond_start, ""},
      {"#\tifdef X", cond_start, ""},
      {"#endif", cond_end, ""},
      {"#  endif  /* X */", cond_end, ""},
      {"#else", other, ""},
      {"#elif X", other, ""},
      {"#ENDIF", other, ""},
      {"#endifx", other, ""},
      {"#define ENDIF", other, ""},
      {" #ifdef X", other, ""},  // not in column 1
      {"      #endif", other, ""},
      {"C#endif", other, ""},
  };
  check_table(cases);
}

// fypp's directives: "#:" in column 1 or after blanks and tabs, whatever
// the column rules would make of the line; a label before it makes it text.
TEST(ClassifyLineFixed, TemplateDirectives) {
  // clang-format off
  constexpr classify_case cases[] = {
      {"#:if defined('WITH_QP')", cond_start, ""},
      {"      #:for k in KINDS", cond_start, ""},
      {"  #:def ASSERT(cond)", cond_start, ""},   // text begun too early
      {"     #:block DEBUG_CODE", cond_start, ""},  // "#" in column 6, the continuation column
      {"\t#:call REPEAT(3)", cond_start, ""},
      {"         #: mute", cond_start, ""},
      {"#:endif", cond_end, ""},
      {"      #:endfor", cond_end, ""},
      {"   #:enddef ASSERT", cond_end, ""},
      {"\t\t#:endblock", cond_end, ""},
      {"      #:endcall REPEAT", cond_end, ""},
      {"#:endmute", cond_end, ""},
      {"      #:else", other, ""},
      {"#:elif X", other, ""},
      {"      #:set KINDS = ['sp', 'dp']", other, ""},
      {"#:include 'common.fypp'", other, ""},
      {"      #:end if", other, ""},
      {"100   #:if X", other, ""},
      {"C     #:if X", other, ""},
      {"      X = 1 #:if", other, ""},
      {"      $:gen('s')", other, ""},
      {"      @:ASSERT(N > 0)", other, ""},
  };
  // clang-format on
  check_table(cases);
}

// A name that a preprocessor completes: a macro, which begins with "_", is
// gathered as names are (blanks vanishing) and lower-cased; a name that
// holds a fypp expression anywhere is read as a template, as written.
TEST(ClassifyLineFixed, MacroAndTemplatedNames) {
  // clang-format off
  constexpr classify_case cases[] = {
      {"      SUBROUTINE _SUBNAME_(X, N, F)", start, "_subname_"},
      {"      SUBROUTINE _SUB NAME_ (X)", start, "_subname_"},
      {"      REAL*8 FUNCTION _FNAME_(X)", start, "_fname_"},
      {"      END SUBROUTINE _SUBNAME_", unit_end, ""},
      {"      CALL _SUBNAME_(X)", other, ""},
      {"      SUBROUTINE MP_SHIFT_${K}$M(X, N)", start, "MP_SHIFT_${K}$M"},
      {"      SUBROUTINE MP_SHIFT_${K}$ M (X)", start, "MP_SHIFT_${K}$ M"},
      {"      FUNCTION GET_${T}$(X)", start, "GET_${T}$"},
      {"      SUBROUTINE A$ {K}$ B", start, "A${K}$B"},  // no expression: as written
  };
  // clang-format on
  check_table(cases);
}

struct one_line_case {
  std::string_view line;
  std::string_view name;
  bool ends_on_line;
};

// A unit name ends at ";". When the rest of the line after the first ";" is
// an END statement that closes that unit (a bare END, or one naming its
// kind), the unit ends on its own line.
TEST(ClassifyLineFixed, OneLineUnits) {
  // clang-format off
  constexpr one_line_case cases[] = {
      {"      SUBROUTINE B; END", "b", true},
      {"      SUBROUTINE NOOP;END SUBROUTINE NOOP", "noop", true},
      {"      SUBROUTINE B ; ENDSUBROUTINE", "b", true},
      {"      SUBROUTINE S(A, B); END ! nothing to do", "s", true},
      {"      REAL FUNCTION F(X); END FUNCTION F", "f", true},
      {"      SUBROUTINE _SUBNAME_; END", "_subname_", true},
      {"      SUBROUTINE A; X = 1", "a", false},
      {"      SUBROUTINE A; X = 1; END", "a", false},
      {"      SUBROUTINE A; END FUNCTION", "a", false},
      {"      SUBROUTINE A; END SUBROUTINE A; X = 1", "a", false},
      {"      SUBROUTINE A; END IF", "a", false},
      {"      SUBROUTINE A ! ; END", "a", false},
      {"      SUBROUTINE A", "a", false},
      {"      SUBMODULE (P;Q) C; END SUBMODULE", "c", true},
  };
  // clang-format on
  for (const one_line_case& c : cases) {
    SCOPED_TRACE(c.line);
    unit_name_field_t name;
    EXPECT_EQ(classify_line_fixed(c.line, name), start);
    EXPECT_EQ(name.view(), c.name);
    EXPECT_EQ(name.ends_on_line, c.ends_on_line);
  }
  // Every other statement leaves the flag clear, also after a one-line unit.
  unit_name_field_t name;
  (void)classify_line_fixed("      SUBROUTINE B; END", name);
  EXPECT_EQ(classify_line_fixed("      END SUBROUTINE B; END", name), unit_end);
  EXPECT_FALSE(name.ends_on_line);
}

// A unit name that begins with a fypp expression is read through its "}$"
// and what follows in the name, as written.
TEST(ClassifyLineFixed, TemplateNames) {
  // clang-format off
  constexpr classify_case cases[] = {
      {"      SUBROUTINE ${K}$AXPY(N, A, X, Y)", start, "${K}$AXPY"},
      {"      SUBROUTINE ${K}$ AXPY (N)", start, "${K}$ AXPY"},
      {"      SUBROUTINE ${K}$GEMM_${T}$", start, "${K}$GEMM_${T}$"},
      {"      REAL*8 FUNCTION ${K}$DOT(X, Y)", start, "${K}$DOT"},
      {"      PROGRAM ${P}$", start, "${P}$"},
      {"      SUBROUTINE ${K", other, ""},  // the expression is not closed
      {"      SUBROUTINE $K", other, ""},
      {"      END SUBROUTINE ${K}$AXPY", unit_end, ""},
      {"      CALL ${K}$AXPY(N)", other, ""},
  };
  // clang-format on
  check_table(cases);
}

TEST(ClassifyLineFixed, UnitKinds) {
  struct kind_case {
    std::string_view line;
    line_type type;
    unit_kind kind;
  };
  constexpr kind_case cases[] = {
      {"      SUBROUTINE S", start, unit_kind::subroutine},
      {"      DOUBLE PRECISION FUNCTION NORM(V)", start, unit_kind::function},
      {"      INTEGER FUNCTION", start, unit_kind::function},
      {"      MODULE PURE FUNCTION G(Y)", start, unit_kind::function},
      {"      MODULE SUBROUTINE S(A)", start, unit_kind::subroutine},
      {"      MODULE M", start, unit_kind::module},
      {"      SUBMODULE (P) C", start, unit_kind::submodule},
      {"      PROGRAM", start, unit_kind::program},
      {"      BLOCK DATA", start, unit_kind::block_data},
      {"      END", unit_end, unit_kind::none},
      {"  100 END ! of s", unit_end, unit_kind::none},
      {"      END SUBROUTINE S", unit_end, unit_kind::subroutine},
      {"      ENDSUBROUTINE", unit_end, unit_kind::subroutine},
      {"      END FUNCTION F", unit_end, unit_kind::function},
      {"      ENDMODULE", unit_end, unit_kind::module},
      {"      END SUBMODULE C", unit_end, unit_kind::submodule},
      {"      END PROGRAM", unit_end, unit_kind::program},
      {"      END BLOCK DATA", unit_end, unit_kind::block_data},
      {"      ENDBLOCKDATA", unit_end, unit_kind::block_data},
      // After END a unit keyword gives the END's kind, whatever follows it.
      {"      END MODULE PROCEDURE", unit_end, unit_kind::module},
      {"      END MODULE FUNCTION F", unit_end, unit_kind::module},
      {"      ENDMODULE SUBROUTINE S", unit_end, unit_kind::module},
      {"      END MODULE PURE FUNCTION", unit_end, unit_kind::module},
      {"      END SUBMODULE PROCEDURE", unit_end, unit_kind::submodule},
  };
  for (const kind_case& c : cases) {
    SCOPED_TRACE(c.line);
    unit_name_field_t name;
    name.kind = unit_kind::program;  // left over from an earlier line
    EXPECT_EQ(classify_line_fixed(c.line, name), c.type);
    EXPECT_EQ(name.kind, c.kind);
  }
}

TEST(ClassifyLineFixed, StatementFieldCut) {
  // «SUBROUTINE» ends in column 72; its name stands in columns 74 to 76.
  const std::string line = std::string(62, ' ') + "SUBROUTINE FOO";
  ASSERT_EQ(line.find("FOO"), 73U);
  EXPECT_EQ(classify(std::string_view(line).substr(0, fixed_field_end)).type, other);
  const classified extended = classify(std::string_view(line).substr(0, extended_field_end));
  EXPECT_EQ(extended.type, start);
  EXPECT_EQ(extended.name, "foo");

  // The name is cut where the field ends.
  const std::string cut2 = std::string(60, ' ') + "FUNCTION ABCDEF";
  EXPECT_EQ(classify(std::string_view(cut2).substr(0, fixed_field_end)).name, "abc");
  EXPECT_EQ(classify(cut2).name, "abcdef");
}

// The unit words seen choose the generated name of a unit statement without
// a name of its own: cleared on entry, then set by every token read.
TEST(ClassifyLineFixed, UnitWordsSeenOnUnitStatements) {
  struct flag_case {
    std::string_view line;
    bool block_data_seen;
    bool program_seen;
  };
  // clang-format off
  constexpr flag_case cases[] = {
      {"      BLOCK DATA", true, false},
      {"      BLOCKDATA INIT", true, false},
      {"      PROGRAM", false, true},
      {"      SUBROUTINE PROGRAM", false, true},
      // The look past a unit word reads a free-form lexeme, and notes what it reads.
      {"      SUBROUTINE BLOCK DATA", true, false},
      {"      REAL (PROGRAM ) FUNCTION F", false, true},
      {"      SUBROUTINE S", false, false},
      {"      INTEGER FUNCTION", false, false},
  };
  // clang-format on
  for (const flag_case& c : cases) {
    SCOPED_TRACE(c.line);
    unit_name_field_t name;
    name.flags = {true, true};  // left over from the line before
    ASSERT_EQ(classify_line_fixed(c.line, name), start);
    EXPECT_EQ(name.flags.block_data_seen, c.block_data_seen);
    EXPECT_EQ(name.flags.program_seen, c.program_seen);
  }
}

TEST(ClassifyLineFixed, WritesOnlyTheName) {
  unit_name_field_t name;
  name.text.fill('#');
  ASSERT_EQ(classify_line_fixed("      SUBROUTINE Ab(X)", name), start);
  EXPECT_EQ(name.view(), "ab");
  EXPECT_EQ(name.text[2], '#');
}

}  // namespace
}  // namespace kerfit
