// Tests of the free-form line classifier, line by line: the line type, the
// unit name of a unit start and the unit words seen. Arbitrary bytes are in
// classify_robustness_test.cpp, for both forms.
#include "f90_split/recognition/classify_free.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "f90_split/recognition/recognition_test_util.h"

namespace kerfit {
namespace {

struct classified {
  line_type type;
  std::string name;  // meaningful for prog_unit_start only
};

classified classify(std::string_view line) {
  unit_name_field_t name;
  const line_type type = classify_line_free(line, name);
  return {type, std::string(name.view())};
}

struct classify_case {
  std::string_view line;
  line_type type;
  std::string_view name;  // checked for prog_unit_start only
};

void check_table(const classify_case* begin, const classify_case* end) {
  for (const classify_case* c = begin; c != end; ++c) {
    SCOPED_TRACE(c->line);
    const classified got = classify(c->line);
    EXPECT_EQ(got.type, c->type);
    if (c->type == line_type::prog_unit_start) {
      EXPECT_EQ(got.name, c->name);
    }
  }
}

constexpr line_type start = line_type::prog_unit_start;
constexpr line_type end = line_type::prog_unit_end;
constexpr line_type if_start = line_type::interface_start;
constexpr line_type if_end = line_type::interface_end;
constexpr line_type other = line_type::other_line;

TEST(ClassifyLineFree, UnitStatements) {
  constexpr classify_case cases[] = {
      {"PROGRAM Main", start, "main"},
      {"PROGRAM", start, ""},
      {"SUBROUTINE Foo(a, b)", start, "foo"},
      {"Subroutine MySub", start, "mysub"},
      {"subroutine foo_bar$1 (x)", start, "foo_bar$1"},
      {"SUBROUTINE foo&", start, "foo"},
      {"SUBROUTINE foo; x = 1", start, "foo"},  // a name ends at ";"
      {"SUBROUTINE Block(x)", start, "block"},
      {"SUBROUTINE", other, ""},  // the name on the next line
      {"SUBROUTINE ! name below", other, ""},
      {"MODULE geometry", start, "geometry"},
      {"BLOCK DATA init", start, "init"},
      {"BLOCKDATA init", start, "init"},
      {"BLOCK DATA", start, ""},
      {"100 FUNCTION f(x)", start, "f"},
      {"  \t10   subroutine s", start, "s"},
      {"RECURSIVE SUBROUTINE walk(node)", start, "walk"},
      {"INTEGER FUNCTION count(x)", start, "count"},
      {"REAL*8 FUNCTION dot(a, b)", start, "dot"},
      {"DOUBLE PRECISION FUNCTION norm(v)", start, "norm"},
      {"CHARACTER*(*) FUNCTION label(i)", start, "label"},
      {"TYPE(point) FUNCTION add(p, q)", start, "add"},
      {"INTEGER FUNCTION", start, ""},  // the name on the next line
      {"REAL FUNCTION &", start, ""},
      {"INTEGER RECURSIVE FUNCTION f(n)", start, "f"},
      {"CHARACTER(LEN=*) FUNCTION s()", start, "s"},
      {"real(kind(1.0d0)) function r(x) result(y)", start, "r"},
      {"function = 1", other, ""},
      {"program = 1", start, ""},  // a PROGRAM keyword starts a unit even here
      {"INTEGER :: function_count", other, ""},
  };
  check_table(std::begin(cases), std::end(cases));
}

TEST(ClassifyLineFree, EndsAndInterfaces) {
  constexpr classify_case cases[] = {
      {"END", end, ""},
      {"END ! of main", end, ""},
      {"10 END", end, ""},
      {"  end   ", end, ""},
      {"END SUBROUTINE foo", end, ""},
      {"END FUNCTION", end, ""},
      {"END MODULE geometry", end, ""},
      {"END PROGRAM", end, ""},
      {"END BLOCK DATA", end, ""},
      {"END BLOCKDATA", end, ""},
      {"ENDSUBROUTINE", end, ""},
      {"ENDPROGRAM", end, ""},
      {"ENDMODULE", end, ""},
      {"EndFunction f", end, ""},
      {"END BLOCK", other, ""},
      {"END DO", other, ""},
      {"ENDDO", other, ""},
      {"END IF", other, ""},
      {"END TYPE point", other, ""},
      {"END SELECT", other, ""},
      {"END FILE 10", other, ""},
      {"end = 5", other, ""},
      {"x = 1; END", other, ""},
      {"INTERFACE", if_start, ""},
      {"INTERFACE swap", if_start, ""},
      {"END INTERFACE", if_end, ""},
      {"end interface swap", if_end, ""},
      {"ENDINTERFACE", if_end, ""},
  };
  check_table(std::begin(cases), std::end(cases));
}

TEST(ClassifyLineFree, OtherLines) {
  constexpr classify_case cases[] = {
      {"", other, ""},
      {"   \t ", other, ""},
      {"! comment", other, ""},
      {"   ! subroutine s", other, ""},
      {"#include 'defs.h'", other, ""},
      {"  #define END", other, ""},
      {"TYPE point", other, ""},
      {"REAL :: x", other, ""},
      {"call sub(x)", other, ""},
      {"y = y + &", other, ""},  // a continued statement; its next line «END» ends a unit
      {"'!subroutine s'", other, ""},
      {"123", other, ""},
  };
  check_table(std::begin(cases), std::end(cases));
}

constexpr line_type contains = line_type::contains_statement;
constexpr line_type cond_start = line_type::conditional_start;
constexpr line_type cond_end = line_type::conditional_end;

// CONTAINS alone on its statement, after a label and before a comment.
TEST(ClassifyLineFree, Contains) {
  // clang-format off
  constexpr classify_case cases[] = {
      {"contains", contains, ""},
      {"  CONTAINS", contains, ""},
      {"\tContains\t", contains, ""},
      {"10 contains ! procedures", contains, ""},
      {"contains!", contains, ""},
      {"contains;", other, ""},
      {"contains &", other, ""},
      {"contains = 1", other, ""},
      {"contains(1) = 2", other, ""},
      {"containsx", other, ""},
      {"contain", other, ""},
      {"x = contains", other, ""},
      {"! contains", other, ""},
  };
  // clang-format on
  check_table(std::begin(cases), std::end(cases));
}

// Conditional lines: the "#" is the first non-blank character.
TEST(ClassifyLineFree, ConditionalLines) {
  constexpr classify_case cases[] = {
      {"#if defined(DBL)", cond_start, ""},
      {"#ifdef USE_FLUSH", cond_start, ""},
      {"#ifndef X", cond_start, ""},
      {"#if(X > 1)", cond_start, ""},
      {"#if", cond_start, ""},
      {"  # \t ifdef X", cond_start, ""},
      {"#endif", cond_end, ""},
      {"   #  endif /* USE_FLUSH */", cond_end, ""},
      {"#endif// x", cond_end, ""},
      {"#else", other, ""},
      {"#elif defined(X)", other, ""},
      {"#IF X", other, ""},  // the preprocessor knows lower case only
      {"#Endif", other, ""},
      {"#ifdefined X", other, ""},
      {"#endif_x", other, ""},
      {"#define if", other, ""},
      {"#", other, ""},
      {"x = 1 # endif", other, ""},
      {"! #endif", other, ""},
  };
  check_table(std::begin(cases), std::end(cases));
}

// fypp's directives in their line form: the block directives open and close
// as conditionals do, the others are ordinary lines.
TEST(ClassifyLineFree, TemplateDirectives) {
  // clang-format off
  constexpr classify_case cases[] = {
      {"#:if DEBUG > 0", cond_start, ""},
      {"#: if DEBUG > 0", cond_start, ""},
      {"  #:for k in KINDS", cond_start, ""},
      {"#:def ASSERT(cond)", cond_start, ""},
      {"#:block DEBUG_CODE", cond_start, ""},
      {"\t#:call REPEAT(repeat=3)", cond_start, ""},
      {"#:mute", cond_start, ""},
      {"#:if a > b &", cond_start, ""},  // continued on the next line
      {"#:if&", cond_start, ""},
      {"#:if x\r", cond_start, ""},
      {"#:endif", cond_end, ""},
      {"    #:endfor", cond_end, ""},
      {"#:enddef ASSERT", cond_end, ""},
      {"#:endblock DEBUG_CODE", cond_end, ""},
      {"#:\tendcall", cond_end, ""},
      {"#:endmute", cond_end, ""},
      {"#:endif\r", cond_end, ""},
      {"#:else", other, ""},
      {"#:elif DEBUG > 1", other, ""},
      {"#:set KINDS = ['sp', 'dp']", other, ""},
      {"#:include 'common.fypp'", other, ""},
      {"#:contains", other, ""},
      {"#:nextarg", other, ""},
      {"#:del X", other, ""},
      {"#:global X", other, ""},
      {"#:stop 'no'", other, ""},
      {"#:assert X > 0", other, ""},
      {"#:end if", other, ""},  // fypp knows no such directive
      {"#:ENDIF", other, ""},
      {"#:If X", other, ""},
      {"#:ifx", other, ""},
      {"#:endfor_x", other, ""},
      {"# :if X", other, ""},
      {"#:", other, ""},
      {"#{if X}#a#{endif}#", other, ""},  // the inline form stays on its line
      {"#! a fypp comment", other, ""},
      {"$:gen('s')", other, ""},
      {"@:ASSERT(n > 0)", other, ""},
      {"x = 1 #:if", other, ""},
  };
  // clang-format on
  check_table(std::begin(cases), std::end(cases));
}

// A unit name that begins with a fypp expression is read through its "}$"
// and the name characters and expressions after it, as written.
TEST(ClassifyLineFree, TemplateNames) {
  // clang-format off
  constexpr classify_case cases[] = {
      {"subroutine ${k}$axpy(n, a, x, y)", start, "${k}$axpy"},
      {"SUBROUTINE ${K}$Axpy", start, "${K}$Axpy"},
      {"pure function ${k}$dot(x, y) result(r)", start, "${k}$dot"},
      {"real(${k}$) function ${k}$nrm2(x)", start, "${k}$nrm2"},
      {"module ${name}$_mod", start, "${name}$_mod"},
      {"subroutine ${k}$gemm_${t}$(a)", start, "${k}$gemm_${t}$"},
      {"subroutine ${ prefix + 'x' }$ (a)", start, "${ prefix + 'x' }$"},
      {"subroutine ${k}$", start, "${k}$"},
      {"program ${p}$", start, "${p}$"},
      {"subroutine axpy_${k}$(x)", start, "axpy_${k}$"},  // begins with a letter
      {"subroutine ${k", other, ""},
      {"subroutine ${k}", other, ""},
      {"subroutine $k", other, ""},
      {"end subroutine ${k}$axpy", end, ""},
      {"module procedure ${k}$axpy", other, ""},
      {"call ${k}$axpy(n)", other, ""},
      {"${k}$ = 1", other, ""},
  };
  // clang-format on
  check_table(std::begin(cases), std::end(cases));
}

// A name that a preprocessor completes: a macro, which begins with "_", is
// gathered as names are and lower-cased; a name that holds a fypp
// expression anywhere is read as a template, as written.
TEST(ClassifyLineFree, MacroAndTemplatedNames) {
  // clang-format off
  constexpr classify_case cases[] = {
      {"subroutine _SUBNAME_(x, n, f)", start, "_subname_"},
      {"SUBROUTINE _Sub_Name$2_ (x)", start, "_sub_name$2_"},
      {"real(8) function _FNAME_(x)", start, "_fname_"},
      {"module _MOD_", start, "_mod_"},
      {"subroutine _", start, "_"},
      {"subroutine _${k}$x", start, "_${k}$x"},
      {"end subroutine _SUBNAME_", end, ""},
      {"call _SUBNAME_(x)", other, ""},
      {"subroutine mp_shift_${k}$m(x, n)", start, "mp_shift_${k}$m"},
      {"SUBROUTINE MP_Shift_${K}$M", start, "MP_Shift_${K}$M"},
      {"subroutine mp_${ f(k) }$_x (y)", start, "mp_${ f(k) }$_x"},
      {"pure function get_${t}$(x) result(r)", start, "get_${t}$"},
      {"subroutine A${K", start, "A${K"},  // not closed: the lexeme, as written
      {"subroutine axpy$1(x)", start, "axpy$1"},
  };
  // clang-format on
  check_table(std::begin(cases), std::end(cases));
}

struct one_line_case {
  std::string_view line;
  std::string_view name;
  bool ends_on_line;
};

// A unit name ends at ";". When the rest of the line after the first ";" is
// an END statement that closes that unit (a bare END, or one naming its
// kind), the unit ends on its own line.
TEST(ClassifyLineFree, OneLineUnits) {
  // clang-format off
  constexpr one_line_case cases[] = {
      {"subroutine noop; end subroutine noop", "noop", true},
      {"subroutine noop;end", "noop", true},
      {"subroutine noop ; endsubroutine ! nothing to do", "noop", true},
      {"Subroutine S(a, b); End Subroutine S", "s", true},
      {"integer function f(x); end function f", "f", true},
      {"module m; end module", "m", true},
      {"subroutine _SUBNAME_; end subroutine _SUBNAME_", "_subname_", true},
      {"subroutine a; x = 1", "a", false},
      {"subroutine a; x = 1; end", "a", false},
      {"subroutine a; end function", "a", false},
      {"subroutine a; end subroutine a; x = 1", "a", false},
      {"subroutine a; end do", "a", false},
      {"subroutine a; end interface", "a", false},
      {"subroutine a ! ; end", "a", false},
      {"subroutine a;", "a", false},
      {"subroutine a", "a", false},
      {"submodule (p;q) c; end submodule", "c", true},
      {"submodule (p;q) c", "c", false},
  };
  // clang-format on
  for (const one_line_case& c : cases) {
    SCOPED_TRACE(c.line);
    unit_name_field_t name;
    EXPECT_EQ(classify_line_free(c.line, name), start);
    EXPECT_EQ(name.view(), c.name);
    EXPECT_EQ(name.ends_on_line, c.ends_on_line);
  }
  // Every other statement leaves the flag clear, also after a one-line unit.
  unit_name_field_t name;
  (void)classify_line_free("subroutine noop; end", name);
  EXPECT_EQ(classify_line_free("end subroutine a; end", name), end);
  EXPECT_FALSE(name.ends_on_line);
}

struct kind_case {
  std::string_view line;
  line_type type;
  unit_kind kind;
};

// The kind of a unit statement comes from its unit keyword; an END names one
// or none.
TEST(ClassifyLineFree, UnitKinds) {
  constexpr kind_case cases[] = {
      {"subroutine s", start, unit_kind::subroutine},
      {"integer function f(x)", start, unit_kind::function},
      {"pure recursive real(dp) function g(x)", start, unit_kind::function},
      {"module subroutine s(a)", start, unit_kind::subroutine},
      {"MODULE FUNCTION f", start, unit_kind::function},
      {"module m", start, unit_kind::module},
      {"submodule (p) c", start, unit_kind::submodule},
      {"program", start, unit_kind::program},
      {"block data init", start, unit_kind::block_data},
      {"blockdata", start, unit_kind::block_data},
      {"end", end, unit_kind::none},
      {"10 end ! of s", end, unit_kind::none},
      {"END SUBROUTINE s", end, unit_kind::subroutine},
      {"EndFunction f", end, unit_kind::function},
      {"endmodule m", end, unit_kind::module},
      {"end submodule c", end, unit_kind::submodule},
      {"ENDSUBMODULE", end, unit_kind::submodule},
      {"END PROGRAM", end, unit_kind::program},
      {"END BLOCK DATA", end, unit_kind::block_data},
      {"ENDBLOCK DATA init", end, unit_kind::block_data},
      {"endblockdata", end, unit_kind::block_data},
      {"END PROCEDURE f", other, unit_kind::none},
      // After END a unit keyword gives the END's kind, whatever follows it.
      {"end module procedure", end, unit_kind::module},
      {"END MODULE FUNCTION f", end, unit_kind::module},
      {"end module subroutine s", end, unit_kind::module},
      {"end module pure function", end, unit_kind::module},
      {"submodule(p)a", start, unit_kind::submodule},
  };
  for (const kind_case& c : cases) {
    SCOPED_TRACE(c.line);
    unit_name_field_t name;
    name.kind = unit_kind::program;  // left over from an earlier line
    EXPECT_EQ(classify_line_free(c.line, name), c.type);
    if (c.type != other) {
      EXPECT_EQ(name.kind, c.kind);
    }
  }
}

// MODULE PROCEDURE is no unit; MODULE before SUBROUTINE, FUNCTION or a prefix
// word is a prefix of a separate module procedure.
TEST(ClassifyLineFree, ModuleProcedureAndModulePrefix) {
  constexpr classify_case cases[] = {
      {"module procedure foo", other, ""},
      {"MODULE PROCEDURE :: a, b", other, ""},
      {"MODULE PROCEDURE", other, ""},
      {"MODULE FUNCTION f(x)", start, "f"},
      {"module subroutine s(a) ! body", start, "s"},
      {"MODULE PURE SUBROUTINE s", start, "s"},
      {"MODULE RECURSIVE INTEGER FUNCTION g(n)", start, "g"},
      {"PURE MODULE FUNCTION h(x)", start, "h"},
      {"pure module function norm_sp(x, dim) result(res)", start, "norm_sp"},
      {"elemental module subroutine e(a)", start, "e"},
      {"module module m", start, "module"},  // no prefix follows the first MODULE
      {"MODULE FUNCTION", start, ""},        // the name on the next line
      {"MODULE procedures", start, "procedures"},
      {"MODULE real", start, "real"},  // no procedure follows: a module of that name
      {"MODULE function_lib", start, "function_lib"},
      {"END PROCEDURE foo", other, ""},  // closes a MODULE PROCEDURE body
  };
  check_table(std::begin(cases), std::end(cases));
}

TEST(ClassifyLineFree, BlockEnds) {
  // clang-format off
  constexpr classify_case cases[] = {
      {"ENDBLOCKDATA", end, ""},
      {"endblockdata init", end, ""},
      {"ENDBLOCK DATA", end, ""},
      {"END BLOCK DATA init", end, ""},
      {"END BLOCKDATA", end, ""},
      {"ENDBLOCK", other, ""},  // ends a BLOCK construct
      {"endblock outer", other, ""},
      {"END BLOCK", other, ""},
      {"BLOCK", other, ""},
      {"outer: BLOCK", other, ""},
  };
  // clang-format on
  check_table(std::begin(cases), std::end(cases));
}

TEST(ClassifyLineFree, ProcedurePrefixes) {
  constexpr classify_case cases[] = {
      {"PURE FUNCTION f(x)", start, "f"},
      {"ELEMENTAL FUNCTION f(x)", start, "f"},
      {"ELEMENTAL REAL(dp) FUNCTION g(y)", start, "g"},
      {"IMPURE ELEMENTAL SUBROUTINE s(a)", start, "s"},
      {"PURE SUBROUTINE s", start, "s"},
      {"NON_RECURSIVE SUBROUTINE t()", start, "t"},
      {"CLASS(shape) FUNCTION area(s)", start, "area"},
      {"pure recursive integer(int64) function fact(n) result(r)", start, "fact"},
      {"CLASS(shape), INTENT(IN) :: s", other, ""},
      {"CLASS DEFAULT", other, ""},
      {"CLASS IS (circle)", other, ""},
      {"TYPE IS (integer)", other, ""},
  };
  check_table(std::begin(cases), std::end(cases));
}

// The typed-function scan passes only over what can stand in a prefix.
TEST(ClassifyLineFree, PrefixScanStopsAtOtherTokens) {
  constexpr classify_case cases[] = {
      {"CHARACTER*20 :: s = 'a function of x'", other, ""},
      {"INTEGER :: program", other, ""},
      {"REAL*8 x, function_value", other, ""},
      {"TYPE point", other, ""},
      {"TYPE(point) :: p", other, ""},
      {"TYPE, EXTENDS(shape) :: circle", other, ""},
      {"DOUBLE PRECISION :: function", other, ""},
      {"INTEGER(KIND=8), PARAMETER :: subroutine = 1", other, ""},
      {"REAL) FUNCTION f", other, ""},    // unbalanced ")"
      {"TYPE(program) :: p", other, ""},  // a keyword inside parentheses is passed over
      {"CHARACTER(LEN=*) FUNCTION s()", start, "s"},
      {"REAL*16 FUNCTION q(x)", start, "q"},
      {"TYPE(point) FUNCTION add(p, q)", start, "add"},
      // What follows the type and its group decides: a letter, digit, "*"
      // or "(" goes on to the scan, anything else ends it.
      {"real(dp), intent(in) :: x(:)", other, ""},
      // Words in the group that begin with "p" or "b" but are no PROGRAM,
      // BLOCK or BLOCKDATA.
      {"type(bitset_large), allocatable :: s", other, ""},
      {"class(base_type), intent(in) :: p", other, ""},
      {"TYPE(Bitset) FUNCTION u(a)", start, "u"},
      {"real (dp) , function f", other, ""},
      {"integer = 1", other, ""},
      {"logical(c_bool)", other, ""},
      {"real(dp", other, ""},  // the group never closes
      {"real(dp) ! function f(x)", other, ""},
      {"real(dp ! ) function f(x)", other, ""},
      {"real(dp) function f(x)", start, "f"},
      {"integer (int64) function fact(n)", start, "fact"},
      {"INTEGER(KIND=(4)) FUNCTION n()", start, "n"},
      {"real(dp)(2) function f()", start, "f"},
      {"real(kind=dp)*8 function f()", start, "f"},
      {"real(sp)8 function f()", start, "f"},
      {"type(c_ptr) function get()", start, "get"},
  };
  check_table(std::begin(cases), std::end(cases));
}

TEST(ClassifyLineFree, Submodules) {
  constexpr classify_case cases[] = {
      {"SUBMODULE (parent) kid", start, "kid"},
      {"submodule(ancestor:parent) Kid ! impl", start, "kid"},
      {"submodule(p)a", start, "a"},  // no blank needed after the parent
      {"submodule (p:q)c", start, "c"},
      {"SUBMODULE(p)  b", start, "b"},
      {"submodule(p)1x", other, ""},
      {"submodule(p)!a", other, ""},
      {"SUBMODULE (parent)", other, ""},
      {"SUBMODULE (parent", other, ""},
      {"END SUBMODULE kid", end, ""},
      {"END SUBMODULE", end, ""},
      {"ENDSUBMODULE", end, ""},
  };
  check_table(std::begin(cases), std::end(cases));
}

TEST(ClassifyLineFree, AbstractInterface) {
  constexpr classify_case cases[] = {
      {"ABSTRACT INTERFACE", if_start, ""},
      {"abstract interface ! callbacks", if_start, ""},
      {"abstract", other, ""},
      {"END INTERFACE", if_end, ""},
  };
  check_table(std::begin(cases), std::end(cases));
}

// A "!" ends the line even inside quotes, so a name behind it is never seen.
TEST(ClassifyLineFree, BangEndsTheLineInsideQuotes) {
  EXPECT_EQ(classify("SUBROUTINE a'!b'").name, "a'");
  EXPECT_EQ(classify("PROGRAM !main").name, "");
}

TEST(ClassifyLineFree, CaseNeverMattersAndTheNameIsLowerCase) {
  for (std::string_view line : {"subroutine foo", "SUBROUTINE FOO", "SuBrOuTiNe FoO"}) {
    SCOPED_TRACE(line);
    const classified got = classify(line);
    EXPECT_EQ(got.type, start);
    EXPECT_EQ(got.name, "foo");
  }
}

TEST(ClassifyLineFree, OnlyTheNameIsWrittenIntoTheField) {
  unit_name_field_t name;
  name.text.fill('#');
  name.len = 99;
  ASSERT_EQ(classify_line_free("Subroutine MySub", name), start);
  EXPECT_EQ(name.len, 5);
  EXPECT_EQ(name.view(), "mysub");
  EXPECT_EQ(name.text[5], '#');

  ASSERT_EQ(classify_line_free("x = 1", name), other);
  EXPECT_EQ(name.len, 0);  // cleared on entry
}

TEST(ClassifyLineFree, NothingPastTheLineLengthIsSeen) {
  const std::string_view text = "SUBROUTINE foobar";
  EXPECT_EQ(classify(text.substr(0, 14)).name, "foo");
  EXPECT_EQ(classify(text.substr(0, 11)).type, other);  // the name begins past the end
  EXPECT_EQ(classify(text.substr(0, 3)).type, other);
}

struct flag_case {
  std::string_view line;
  bool program_seen;
  bool block_data_seen;
};

// The unit words seen choose the generated name of a unit statement without
// a name of its own: cleared on entry, then set by every token read, also by
// one only passed over.
TEST(ClassifyLineFree, UnitWordsSeenOnUnitStatements) {
  constexpr flag_case cases[] = {
      {"PROGRAM", true, false},
      {"program main", true, false},
      {"BLOCK DATA", false, true},
      {"blockdata init", false, true},
      {"SUBROUTINE program", true, false},  // the name token sets it too
      {"SUBROUTINE s(program)", false, false},
      {"module program", true, false},  // the word after MODULE is read
      {"TYPE(program) FUNCTION f()", true, false},
      {"real(kind = program) function f(x)", true, false},
      {"real(kind=program) function f(x)", false, false},  // one lexeme "kind=program"
      {"type(block data) function", false, true},
      {"type(blockdata) function g()", false, true},
      {"class(Program) function f()", true, false},
      {"type(programs) function f()", false, false},
      {"type(dblock data) function f()", false, false},
      {"subroutine s ! program", false, false},
  };
  for (const flag_case& c : cases) {
    SCOPED_TRACE(c.line);
    unit_name_field_t name;
    name.flags = {!c.block_data_seen, !c.program_seen};  // stale values from an earlier line
    ASSERT_EQ(classify_line_free(c.line, name), start);
    EXPECT_EQ(name.flags.program_seen, c.program_seen);
    EXPECT_EQ(name.flags.block_data_seen, c.block_data_seen);
  }
}

}  // namespace
}  // namespace kerfit
