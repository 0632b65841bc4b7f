/*
 * Tests the fixed-form tokenizer and the unit, prefix, END and INTERFACE tests built on it, mostly
 * as tables of statements with expected results. Token runs are compared as one string made by
 * dump_tokens, so a failure shows the whole run at once. The last two tests check the screen
 * may_begin_with_keyword_fixed against the tokenizer: a fixed list plus 5000 statements glued from
 * fragments by a seeded generator, so every run sees the same lines.
 */
#include "f90_split/recognition/tokenizer_fixed.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include <cstddef>
#include <string>
#include <string_view>

#include "f90_split/recognition/recognition_test_util.h"
#include "f90_split/recognition/screen_fixed.h"

namespace kerfit {
namespace {

// The suffix printed after a token's text; other_token prints nothing, so plain tokens show as
// bare text and only keyword types stand out.
std::string_view kind_suffix(token_type t) {
  switch (t) {
    case token_type::prefix_keyword: return ":prefix";
    case token_type::prog_unit_keyword: return ":unit";
    case token_type::end_keyword: return ":end";
    case token_type::interface_keyword: return ":interface";
    case token_type::other_token: return "";
    // These three types fall through to ":BAD", which no expected string holds, so a fixed-form
    // token of such a type fails its case.
    case token_type::endprogunit_keyword:
    case token_type::endinterface_keyword:
    case token_type::no_token: break;
  }
  return ":BAD";  // a type that a fixed-form token never has
}

// Tokenizes from `pos` until the tokenizer says no more, as one string: each
// token as text[:kind]@position-after, then "|" and where the search ended.
// «REAL*8 F» dumps as "real:prefix@4 *@5 8@6 f@8 |8".
std::string dump_tokens(std::string_view line, std::size_t pos, flags_record& seen) {
  std::string out;
  token tok;
  // Each token that comes back moves `pos` forward by at least one character, so a line of n
  // characters gives at most n tokens and the closing false call comes by iteration n+1; the loop
  // allows exactly that many before giving up.
  for (std::size_t guard = 0; guard <= line.size(); ++guard) {
    if (!get_next_token_fixed(line, pos, tok, seen)) {
      // The header promises these two values whenever the tokenizer returns false, so every dump
      // checks them.
      EXPECT_EQ(tok.type, token_type::no_token);
      EXPECT_EQ(tok.text.len, 1);
      // The position after "|" is where the search stopped: the end of the line, or the "!" of a
      // comment («CALL X ! note» ends at 7).
      return out + "|" + std::to_string(pos);
    }
    out += std::string(tok.text.view()) + std::string(kind_suffix(tok.type)) + "@" +
           std::to_string(pos) + " ";
  }
  // Reached only when a tokenizer keeps returning tokens past the loop's bound.
  return out + "NO END";
}

// A fresh flags record for each line, tokenized from its start.
std::string dump_tokens(std::string_view line) {
  flags_record seen;
  return dump_tokens(line, 0, seen);
}

struct dump_case {
  std::string_view line;
  std::string_view tokens;
};

// Worked case: in «REAL*8 FUNCTION F», "real" is complete as soon as it is spelled, at 4; "*" and
// the digit "8" are one-character tokens, at 5 and 6; FUNCTION ends at 15 because a blank follows
// it; the name f ends at the end of the line, 17.
TEST(GetNextTokenFixed, Table) {
  constexpr dump_case cases[] = {
      {"SUBROUTINE FOO(X)", "subroutine:unit@10 foo@14 (@15 x@16 )@17 |17"},
      {"REAL*8 FUNCTION F", "real:prefix@4 *@5 8@6 function:unit@15 f@17 |17"},
      {"DOUBLEPRECISIONFUNCTIONX", "double:prefix@6 precision@15 functionx@24 |24"},
      {"END INTERFACE", "end:end@3 interface:interface@13 |13"},
      {"ENDSUBROUTINE", "end:end@3 subroutine:unit@13 |13"},
      {"ENDIF", "end:end@3 if@5 |5"},
      {"PROGRAM", "program:unit@7 |7"},
      {"PROGRAMS", "programs@8 |8"},
      {"Block Data", "blockdata:unit@10 |10"},
      {"Sub Routine Foo Bar (X)", "subroutine:unit@11 foobar@20 (@21 x@22 )@23 |23"},
      // A unit word right before "(" is an array or a function reference.
      {"FUNCTION(I) = 2", "function@8 (@9 i@10 )@11 =2@15 |15"},
      // "(", ")" and "*" stop a token with the position on them, blanks skipped.
      {"X1 = A ( 2 )", "x1=a@7 (@8 2@10 )@12 |12"},
      {"CALL X ! note", "callx@7 |7"},
      {"X = 'A!B'", "x='a@6 |6"},
      {"100", "1@1 0@2 0@3 |3"},
      {"   ", "|3"},
      {"", "|0"},
      {"! all comment", "|0"},
      {"\tREAL\tX", "real:prefix@5 x@7 |7"},
      // A unit word is complete before a "!" comment even with no blank.
      {"SUBROUTINE!X", "subroutine:unit@10 |10"},
      {"REAL*8FUNCTION F", "real:prefix@4 *@5 8@6 function:unit@14 f@16 |16"},
      {"CHARACTER*20 S", "character:prefix@9 *@10 2@11 0@12 s@14 |14"},
      {"CHARACTER*(*) FUNCTION LABEL(I)",
       "character:prefix@9 *@10 (@11 *@12 )@13 function:unit@22 label@28 (@29 i@30 )@31 |31"},
      // The modern prefix words are cut off like the type words.
      {"PURE FUNCTION F(X)", "pure:prefix@4 function:unit@13 f@15 (@16 x@17 )@18 |18"},
      {"IMPURE ELEMENTAL SUBROUTINE S",
       "impure:prefix@6 elemental:prefix@16 subroutine:unit@27 s@29 |29"},
      {"NON_RECURSIVE", "non_recursive:prefix@13 |13"},
      {"CLASS(SHAPE)", "class:prefix@5 (@6 shape@11 )@12 |12"},
      {"CLASSIFY = 1", "class:prefix@5 ify=1@12 |12"},
      // SUBMODULE is complete before its parent's "(" too.
      {"SUBMODULE(PARENT) NAME", "submodule:unit@9 (@10 parent@16 )@17 name@22 |22"},
      {"ENDSUBMODULE", "end:end@3 submodule:unit@12 |12"},
      {"MODULE PROCEDURE FOO", "module:unit@6 procedurefoo@20 |20"},
  };
  for (const dump_case& c : cases) {
    // Puts the statement into any failure message, since the loop holds many cases.
    SCOPED_TRACE(c.line);
    EXPECT_EQ(dump_tokens(c.line), c.tokens);
  }
}

// A start already past the line finds no significant character, so only the type and the length
// are written; the text stays as it was and `pos` stays at 9.
TEST(GetNextTokenFixed, NoTokenLeavesTextAndKeepsPositionBeyondLine) {
  token tok;
  flags_record seen;
  tok.text.chars[0] = 'z';
  tok.text.chars[1] = 'y';
  tok.text.len = 2;
  std::size_t pos = 9;
  EXPECT_FALSE(get_next_token_fixed("AB", pos, tok, seen));
  EXPECT_EQ(pos, 9U);
  EXPECT_EQ(tok.type, token_type::no_token);
  EXPECT_EQ(tok.text.len, 1);
  EXPECT_EQ(tok.text.chars[0], 'z');
  EXPECT_EQ(tok.text.chars[1], 'y');
}

TEST(GetNextTokenFixed, OnlyTheTokenIsWritten) {
  token tok;
  flags_record seen;
  // Fills the field so that any character written beyond the token shows: «Ab C(» gives "abc", the
  // blank stepped over and the "(" stopping it, and position 3 must still hold "#".
  tok.text.chars.fill('#');
  std::size_t pos = 0;
  ASSERT_TRUE(get_next_token_fixed("Ab C(", pos, tok, seen));
  EXPECT_EQ(tok.text.view(), "abc");
  EXPECT_EQ(tok.text.chars[3], '#');
}

// The NUL sits inside the line, so it does not end the token; the byte over 127 must come back
// from lower-casing unchanged.
TEST(GetNextTokenFixed, OddBytesAreTokenCharacters) {
  // NUL and bytes over 127 are ordinary characters, stored unchanged.
  const std::string line("A\0\xE9 B", 5);
  std::size_t pos = 0;
  token tok;
  flags_record seen;
  ASSERT_TRUE(get_next_token_fixed(line, pos, tok, seen));
  constexpr char expected[] = {'a', '\0', '\xE9', 'b'};
  EXPECT_EQ(tok.text.view(), std::string_view(expected, sizeof expected));
  // 5 is the end of the line: the token ran through all five characters, skipping the blank.
  EXPECT_EQ(pos, 5U);
}

// The second call must gather the remaining 300 - name_field characters, which fits in one token
// only while name_field is at least 150.
TEST(GetNextTokenFixed, TokenStaysInsideItsField) {
  // Longer than any statement field: the token stops at the field's width.
  const std::string line(300, 'a');
  std::size_t pos = 0;
  token tok;
  flags_record seen;
  ASSERT_TRUE(get_next_token_fixed(line, pos, tok, seen));
  EXPECT_EQ(tok.text.len, name_field);
  EXPECT_EQ(pos, static_cast<std::size_t>(name_field));
  ASSERT_TRUE(get_next_token_fixed(line, pos, tok, seen));
  EXPECT_EQ(tok.text.len, 300 - name_field);
}

struct flag_case {
  std::string_view line;
  bool block_data_seen;
  bool program_seen;
};

// Each case gets a fresh flags record, so a flag comes only from that line's tokens.
TEST(GetNextTokenFixed, Flags) {
  constexpr flag_case cases[] = {
      {"PROGRAM", false, true},
      {"Block Data", true, false},
      {"PROGRAMS", false, false},
      {"BLOCKDATAX", false, false},
      {"CALL PROGRAM", false, false},  // «callprogram» is one token
      {"SUBROUTINE PROGRAM", false, true},
      // The look at what follows FUNCTION reads «program» with the free-form
      // tokenizer, which sets the flag though no PROGRAM token comes back.
      {"FUNCTIONPROGRAM", false, true},
      {"FUNCTIONBLOCK DATA", true, false},
  };
  for (const flag_case& c : cases) {
    SCOPED_TRACE(c.line);
    flags_record seen;
    dump_tokens(c.line, 0, seen);
    EXPECT_EQ(seen.block_data_seen, c.block_data_seen);
    EXPECT_EQ(seen.program_seen, c.program_seen);
  }
  // Both flags start set and «X = 1» holds no unit word; the assertion passes only if the
  // tokenizer leaves them alone.
  flags_record seen{true, true};
  dump_tokens("X = 1", 0, seen);
  EXPECT_TRUE(seen.block_data_seen && seen.program_seen) << "the tokenizer never clears";
}

struct unit_case {
  std::string_view line;
  bool found;
  // On false the tests start from 0 and expect 0, which checks that `pos` stays where it was.
  std::size_t pos_after;  // 0 when not found: the position is unchanged
  std::string_view name;
};

TEST(IsProgUnitKeywordFixed, Table) {
  constexpr unit_case cases[] = {
      {"SUBROUTINE FOO(A)", true, 10, "foo"},
      {"Sub Routine Foo Bar (X)", true, 11, "foobar"},
      // The name is gathered without cutting at keywords.
      {"SUBROUTINE ENDPT", true, 10, "endpt"},
      {"FUNCTION REALPART(Z)", true, 8, "realpart"},
      {"SUBROUTINE TYPEIT", true, 10, "typeit"},
      {"PROGRAM PRECISION INTERFACE", true, 7, "precisioninterface"},
      {"SUBROUTINE FOO; X = 1", true, 10, "foo"},
      {"FUNCTION F*8", true, 8, "f"},
      {"PROGRAM MAIN ! comment", true, 7, "main"},
      {"PROGRAM 1X", true, 7, ""},
      {"SUBROUTINE", true, 10, ""},
      {"SUBROUTINE!X", true, 10, ""},
      {"BLOCK DATA INIT", true, 10, "init"},
      {"X = 1", false, 0, ""},
      {"FUNCTION(I) = 1", false, 0, ""},
      {"FUNCTION (I) = 1", true, 8, ""},
      {"END", false, 0, ""},
      // MODULE PROCEDURE opens nothing; a module may still be called PROCEDURES.
      {"MODULE PROCEDURE FOO", false, 0, ""},
      {"MODULE PROCEDURE::FOO", false, 0, ""},
      {"MODULE PRO CEDURE", false, 0, ""},
      {"MODULE PROCEDURES", true, 6, "procedures"},
      // MODULE before a procedure is a prefix, left to the typed-function test.
      {"MODULE FUNCTION F(X)", false, 0, ""},
      {"MODULE PURE SUBROUTINE S", false, 0, ""},
      {"MODULE REAL(8) FUNCTION G()", false, 0, ""},
      {"MODULE TYPES", true, 6, "types"},
      {"MODULE REAL", true, 6, "real"},
      {"MODULE FUNCTIONS", true, 6, "functions"},
      {"SUBMODULE (PARENT) CHILD", true, 9, "child"},
      {"SUBMODULE (ANCESTOR:PARENT) CHILD", true, 9, "child"},
      {"SUBMODULE(PARENT)CHILD", true, 9, "child"},
      {"SUBMODULE(I) = 2", true, 9, ""},
      {"SUBMODULE (P", true, 9, ""},
      {"SUBMODULE CHILD", true, 9, "child"},
  };
  for (const unit_case& c : cases) {
    SCOPED_TRACE(c.line);
    unit_name_field_t name;
    // A length no test expects: cases that find no name pass only when the function resets the
    // length to 0 before anything else.
    name.len = 99;
    std::size_t pos = 0;
    EXPECT_EQ(is_prog_unit_keyword_fixed(c.line, pos, name), c.found);
    EXPECT_EQ(pos, c.pos_after);
    EXPECT_EQ(name.view(), c.name);
  }
}

// Begins past the END, at the blank; SUBROUTINE runs from 4 to 13, so `pos` ends at 14.
TEST(IsProgUnitKeywordFixed, StartsFromThePosition) {
  unit_name_field_t name;
  std::size_t pos = 3;  // after «END»
  EXPECT_TRUE(is_prog_unit_keyword_fixed("END SUBROUTINE FOO", pos, name));
  EXPECT_EQ(pos, 14U);
  EXPECT_EQ(name.view(), "foo");
}

// Worked case: in «REAL*8 FUNCTION DOT(A, B)» the scan passes real, "*" and 8, reaches FUNCTION
// and stops just past it, at 15, with dot as the name.
TEST(IsPrefixedFunctionFixed, Table) {
  constexpr unit_case cases[] = {
      {"REAL FUNCTION F(X)", true, 13, "f"},
      {"REALFUNCTION F(X)", true, 12, "f"},
      {"REAL*8 FUNCTION DOT(A, B)", true, 15, "dot"},
      {"REAL*8FUNCTION DOT(A, B)", true, 14, "dot"},
      {"CHARACTER*(*) FUNCTION LABEL(I)", true, 22, "label"},
      {"DOUBLE PRECISION FUNCTION NORM(V)", true, 25, "norm"},
      {"INTEGER RECURSIVE FUNCTION F(N)", true, 26, "f"},
      {"CHARACTER(LEN=*) FUNCTION S()", true, 25, "s"},
      {"TYPE(POINT) FUNCTION ADD(P, Q)", true, 20, "add"},
      {"RECURSIVE SUBROUTINE WALK(N)", true, 20, "walk"},
      {"REAL(KIND=KIND((1.0,2.0))) FUNCTION Z()", true, 35, "z"},
      {"INTEGER FUNCTION", true, 16, ""},
      {"REAL FUNCTION ENDVAL(X)", true, 13, "endval"},
      {"PURE FUNCTION F(X)", true, 13, "f"},
      {"ELEMENTAL REAL FUNCTION G(Y)", true, 23, "g"},
      {"IMPURE ELEMENTAL SUBROUTINE S(A)", true, 27, "s"},
      {"NON_RECURSIVE FUNCTION FACT(N)", true, 22, "fact"},
      {"CLASS(SHAPE) FUNCTION AREA(S)", true, 21, "area"},
      {"MODULE FUNCTION F(X)", true, 15, "f"},
      {"PURE MODULE SUBROUTINE SET(X)", true, 22, "set"},
      {"MODULE RECURSIVE PURE FUNCTION G()", true, 30, "g"},
      // Anything that cannot stand in a prefix ends the search.
      {"CHARACTER*20 S", false, 0, ""},
      {"INTEGER I, J", false, 0, ""},
      {"REAL X, FUNCTION", false, 0, ""},
      {"REAL X ! FUNCTION F", false, 0, ""},
      {"DOUBLEPRECISIONFUNCTIONX", false, 0, ""},
      {"TYPE POINT", false, 0, ""},
      {"TYPE(POINT", false, 0, ""},
      {"TYPE(POINT)) FUNCTION F", false, 0, ""},
      {"CLASS IS (T)", false, 0, ""},
      {"FUNCTION F(X)", false, 0, ""},
      {"MODULE PROCEDURE F", false, 0, ""},
      {"MODULE TYPES", false, 0, ""},
      {"", false, 0, ""},
  };
  for (const unit_case& c : cases) {
    SCOPED_TRACE(c.line);
    unit_name_field_t name;
    name.len = 99;
    std::size_t pos = 0;
    EXPECT_EQ(is_prefixed_function_fixed(c.line, pos, name), c.found);
    EXPECT_EQ(pos, c.pos_after);
    // On false only the position is compared; the name is checked only when a unit was found.
    if (c.found) {
      EXPECT_EQ(name.view(), c.name);
    }
  }
}

struct simple_case {
  std::string_view line;
  bool found;
  std::size_t pos_after;
};

// Blanks vanish, so «E N D IF» reads END up to 5; END is cut at once, so «ENDX» and «ENDDO» still
// count as END, at 3.
TEST(IsEndFixed, Table) {
  constexpr simple_case cases[] = {
      {"END", true, 3},  {"ENDDO", true, 3}, {"E N D IF", true, 5}, {"ENDX", true, 3},
      {"  X", false, 0}, {"", false, 0},     {"! END", false, 0},   {"INTERFACE", false, 0},
  };
  for (const simple_case& c : cases) {
    SCOPED_TRACE(c.line);
    std::size_t pos = 0;
    flags_record seen;
    EXPECT_EQ(is_end_fixed(c.line, pos, seen), c.found);
    EXPECT_EQ(pos, c.pos_after);
  }
}

// INTERFACE ends its token at once, unlike a unit word, so «INTERFACES» is found. «ABSTRACT
// INTERFACE» fails because the letters before INTERFACE form a single other token; a keyword is
// matched only from the start of a token.
TEST(IsInterfaceKeywordFixed, Table) {
  constexpr simple_case cases[] = {
      {"INTERFACE", true, 9},      {"Inter Face SWAP", true, 10},    {"INTERFACES", true, 9},
      {"END INTERFACE", false, 0}, {"ABSTRACT INTERFACE", false, 0},
  };
  for (const simple_case& c : cases) {
    SCOPED_TRACE(c.line);
    std::size_t pos = 0;
    flags_record seen;
    EXPECT_EQ(is_interface_keyword_fixed(c.line, pos, seen), c.found);
    EXPECT_EQ(pos, c.pos_after);
  }
}

// The classifier's shortcut must never turn away a token that the tokenizer
// would type as a keyword or that begins with the letters of ABSTRACT.
TEST(MayBeginWithKeywordFixed, AgreesWithTheTokenizer) {
  // clang-format off
  constexpr std::string_view statements[] = {
      "X = 1",          "CALL SOLVE(A)", "END",          "ENDIF",           "E N D",
      "REAL*8 X",       "REALX = 1",     "PROGRAMS = 2", "PROGRAM",         "ABSTRACT INTERFACE",
      "ABSTRAC = 1",    "A B S T R A C T I N T E R F A C E", "INTERFACE",  "DO 10 I = 1, N",
      "(1)",            "1X",            "",             "   ! comment",    "FUNCTION(I) = 2",
      "NON_RECURSIVE SUBROUTINE S",      "NON_RECURSIVEX", "DOUBLE PRECISION D", "C",
      "SUB ROUTINE F",  "*",             "BLOCKDATA",    "BLOCK = 3",       "ENTRY E",
  };
  // clang-format on
  // Besides the table, statements glued from keyword fragments, blanks and
  // delimiters, where a wrong shortcut would show.
  constexpr std::string_view pieces[] = {"end",       "E",     "nd",   " ",      "program", "s",
                                         "(",         "*",     "real", "abs",    "tract",   "inter",
                                         "face",      "block", "data", "1",      "=",       "non_",
                                         "recursive", "\t",    "!",    "module", "x"};
  std::vector<std::string> glued;
  // The seed and the linear congruential step are fixed, so the same 5000 lines are built on every
  // run.
  std::uint32_t seed = 12345;
  for (int n = 0; n < 5000; ++n) {
    std::string line;
    for (int k = 0; k < 4; ++k) {
      seed = seed * 1664525U + 1013904223U;
      // Uses the bits from 16 up, since the low bits of such a generator repeat with short
      // periods.
      line += pieces[(seed >> 16) % std::size(pieces)];
    }
    glued.push_back(line);
  }
  std::vector<std::string_view> all(std::begin(statements), std::end(statements));
  all.insert(all.end(), glued.begin(), glued.end());
  // Only one direction is checked here: the screen may accept a statement that the tokenizer types
  // as plain, but it must never turn away one that the tokenizer types as a keyword or that begins
  // with «abstract».
  for (const std::string_view s : all) {
    SCOPED_TRACE(s);
    std::size_t pos = 0;
    token tok;
    flags_record seen;
    // Only the first token from position 0 counts, as the screen looks only at the start of the
    // statement.
    const bool found = get_next_token_fixed(s, pos, tok, seen);
    const bool keyword_or_abstract =
        found && (tok.type != token_type::other_token || tok.text.view().starts_with("abstract"));
    if (keyword_or_abstract) {
      EXPECT_TRUE(may_begin_with_keyword_fixed(s, 0));
    }
  }
}

// The other direction, for a few plain statements: the screen must turn them away. «BLOCK = 3» and
// «ABSTRAC = 1» share letters with keywords but spell none of them.
TEST(MayBeginWithKeywordFixed, TurnsAwayPlainStatements) {
  constexpr std::string_view plain[] = {
      "X = 1", "CALL SOLVE(A)", "DO 10 I = 1, N", "(1)",       "1X",
      "",      "   ! comment",  "ENTRY E",        "BLOCK = 3", "ABSTRAC = 1"};
  for (const std::string_view s : plain) EXPECT_FALSE(may_begin_with_keyword_fixed(s, 0)) << s;
}

}  // namespace
}  // namespace kerfit
