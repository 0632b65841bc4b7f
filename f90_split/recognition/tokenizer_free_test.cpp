// Tests of the free-form tokenizer: lexeme cutting, keyword typing, the BLOCK
// look-ahead, cursor positions and the unit words seen.
#include "f90_split/recognition/tokenizer_free.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "f90_split/recognition/recognition_test_util.h"

namespace kerfit {
namespace {

// Short tags for the dump; an `other_token` is printed bare.
std::string_view tag(token_type t) {
  // Each of the seven token types gets its own tag, and only `other_token` prints bare, so a dump
  // shows a token's type beside its text.
  switch (t) {
    case token_type::prefix_keyword: return ":prefix";
    case token_type::prog_unit_keyword: return ":unit";
    case token_type::end_keyword: return ":end";
    case token_type::endprogunit_keyword: return ":endunit";
    case token_type::other_token: return "";
    case token_type::endinterface_keyword: return ":endinterface";
    case token_type::interface_keyword: return ":interface";
    case token_type::no_token: return ":none";
  }
  // Reached only for a value that matches none of the listed enumerators.
  return ":?";
}

// Every token of `line`, as "text:tag" separated by blanks; the unit words
// read go into `seen`.
std::string dump(std::string_view line, flags_record& seen) {
  std::string out;
  // Only get_next_token_free moves the cursor, so each loop pass starts just past the token before
  // it.
  std::size_t pos = 0;
  token tok;
  // The loop stops at the first false return, at the end of the line or at a "!", so words behind
  // a comment never reach `seen`.
  while (get_next_token_free(line, pos, tok, seen)) {
    if (!out.empty()) out += ' ';
    out += tok.text.view();
    out += tag(tok.type);
  }
  // `tok` still holds the last call's result, which a false return must leave typed `no_token`.
  EXPECT_EQ(tok.type, token_type::no_token);
  return out;
}

// Gives each call fresh flags, for cases that check only the token text.
std::string dump(std::string_view line) {
  flags_record seen;
  return dump(line, seen);
}

struct dump_case {
  std::string_view line;
  std::string_view tokens;
};

TEST(GetNextTokenFree, Dumps) {
  // Each line is dumped from column 0 with fresh flags. "x = 12" shows that a digit stands alone
  // at the start of a lexeme: "1" and "2" come out as two lexemes. "print *, 'Hello! world'" shows
  // that quotes are not known: the "!" inside them ends the line.
  constexpr dump_case cases[] = {
      {"SUBROUTINE Foo(A, B)", "subroutine:unit foo ( a, b )"},
      {"REAL*8 FUNCTION F(X)", "real:prefix * 8 function:unit f ( x )"},
      {"CHARACTER*(*) FUNCTION g", "character:prefix * ( * ) function:unit g"},
      {"CHARACTER(LEN=*) FUNCTION s()", "character:prefix ( len= * ) function:unit s ( )"},
      // A number is cut into digits at the start of a lexeme, not inside a name.
      {"x = 12", "x = 1 2"},
      {"a12=b", "a12=b"},
      // A "!" ends the line, also inside quotes.
      {"call f(x) ! call g", "call f ( x )"},
      {"print *, 'Hello! world'", "print * , 'hello"},
      {"abc&", "abc &"},
      {"&abc def", "&abc def"},
      {"x;end", "x;end"},
      {"END", "end:end"},
      {"End", "end:end"},
      {"ENDDO endif", "enddo endif"},
      {"doubleprecision", "doubleprecision"},
      {"DOUBLE PRECISION", "double:prefix precision"},
      {"BLOCK DATA init", "data:unit init"},
      {"BLOCKDATA init", "blockdata:unit init"},
      {"SUBROUTINE BLOCK(X)", "subroutine:unit block ( x )"},
      {"BLOCK", "block"},
      {"block ! data", "block"},  // the look-ahead stops at the comment too
      {"interface endinterface", "interface:interface endinterface:endinterface"},
      {"ENDSUBROUTINE ENDPROGRAM ENDMODULE ENDFUNCTION",
       "endsubroutine:endunit endprogram:endunit endmodule:endunit endfunction:endunit"},
      {"complex recursive byte type logical integer",
       "complex:prefix recursive:prefix byte:prefix type:prefix logical:prefix integer:prefix"},
      {"program module", "program:unit module:unit"},
      // Prefixes of modern procedures.
      {"PURE ELEMENTAL IMPURE NON_RECURSIVE",
       "pure:prefix elemental:prefix impure:prefix non_recursive:prefix"},
      {"CLASS(shape) FUNCTION area(s)", "class:prefix ( shape ) function:unit area ( s )"},
      {"module procedure foo", "module:unit procedure foo"},
      {"abstract interface", "abstract interface:interface"},
      // Submodules and the one-word ends of block data.
      {"SUBMODULE (anc:par) kid", "submodule:unit ( anc:par ) kid"},
      {"ENDSUBMODULE", "endsubmodule:endunit"},
      {"ENDBLOCKDATA", "endblockdata:endunit"},
      {"ENDBLOCK DATA init", "data:endunit init"},
      {"ENDBLOCK", "endblock"},  // the end of a BLOCK construct
      {"endblock name", "endblock name"},
      {"", ""},
      {" \t \t", ""},
      {"  ! comment", ""},
      {"\xE9t\xE9 = 1", "\xE9t\xE9 = 1"},  // bytes over 127 are ordinary characters
  };
  for (const dump_case& c : cases) {
    // Names the failing line, since every case shares one EXPECT.
    SCOPED_TRACE(c.line);
    EXPECT_EQ(dump(c.line), c.tokens);
  }
}

// A keyword is typed only when its spelling covers the whole lexeme, so "functions" and "endx"
// stay other tokens.
TEST(GetNextTokenFree, KeywordsAreWholeLexemes) {
  // Only the full lexeme is compared: no keyword matches a part of one.
  EXPECT_EQ(dump("functions subroutine_x endx interfaces"),
            "functions subroutine_x endx interfaces");
  // "=" does not end a lexeme, so "Function=1" is one lexeme and no keyword.
  EXPECT_EQ(dump("Function=1"), "function=1");
}

TEST(GetNextTokenFree, CursorStandsJustPastEachToken) {
  const std::string_view line = "call f(x) ! call g";
  std::size_t pos = 0;
  token tok;
  flags_record seen;
  ASSERT_TRUE(get_next_token_free(line, pos, tok, seen));
  // "call" runs from 0 to 3 and stops on the blank at 4, without passing it.
  EXPECT_EQ(pos, 4U);  // on the blank that ended "call"
  ASSERT_TRUE(get_next_token_free(line, pos, tok, seen));
  EXPECT_EQ(pos, 6U);  // on the "(" that ended "f"
  ASSERT_TRUE(get_next_token_free(line, pos, tok, seen));
  // "(" stands alone, so the cursor moves by exactly one.
  EXPECT_EQ(pos, 7U);  // one past "(", which stands alone
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(get_next_token_free(line, pos, tok, seen));
  // "x" moves the cursor to 8 and ")" moves it to 9, the blank before the comment.
  EXPECT_EQ(pos, 9U);
  EXPECT_FALSE(get_next_token_free(line, pos, tok, seen));
  EXPECT_EQ(tok.type, token_type::no_token);
  // Skipping blanks from 9 stops on the "!" at 10, where the false return leaves it.
  EXPECT_EQ(pos, 10U);  // on the "!"
}

TEST(GetNextTokenFree, NothingLeftLeavesCursorPastTheEnd) {
  token tok;
  flags_record seen;
  std::size_t pos = 0;
  EXPECT_FALSE(get_next_token_free("   ", pos, tok, seen));
  // The three blanks are skipped, so the cursor ends at 3, the line's length.
  EXPECT_EQ(pos, 3U);
  pos = 9;  // a cursor past the end is legal and finds nothing
  EXPECT_FALSE(get_next_token_free("abc", pos, tok, seen));
  EXPECT_EQ(tok.type, token_type::no_token);
  EXPECT_EQ(pos, 9U);
}

// "block" ends on the blank at 5. The look-ahead starts at 6, reads "data" from 6 to 9, and the
// cursor takes its end, 10. The token's text becomes "data", not "block".
TEST(GetNextTokenFree, BlockDataIsOneTokenEndingPastData) {
  const std::string_view line = "BLOCK DATA init";
  std::size_t pos = 0;
  token tok;
  flags_record seen;
  ASSERT_TRUE(get_next_token_free(line, pos, tok, seen));
  EXPECT_EQ(tok.type, token_type::prog_unit_keyword);
  EXPECT_EQ(tok.text.view(), "data");
  EXPECT_EQ(pos, 10U);
  EXPECT_TRUE(seen.block_data_seen);
  EXPECT_FALSE(seen.program_seen);
}

// "block" runs from 11 to 15 and stops on the "(" at 16. The look-ahead starts one past that, at
// 17, reads "x", which is not "data", and the cursor stays at 16.
TEST(GetNextTokenFree, BlockWithoutDataLeavesNoTrace) {
  const std::string_view line = "SUBROUTINE BLOCK(X)";
  std::size_t pos = 10;
  token tok;
  flags_record seen;
  ASSERT_TRUE(get_next_token_free(line, pos, tok, seen));
  EXPECT_EQ(tok.type, token_type::other_token);
  EXPECT_EQ(tok.text.view(), "block");
  EXPECT_EQ(tok.text.len, 5);
  EXPECT_EQ(pos, 16U);  // on the "(", not past the "x" the look-ahead read
  EXPECT_FALSE(seen.block_data_seen);

  pos = 0;
  // With nothing after "BLOCK", the look-ahead starts past the end and finds no lexeme.
  ASSERT_TRUE(get_next_token_free("BLOCK", pos, tok, seen));
  EXPECT_EQ(tok.type, token_type::other_token);
  EXPECT_EQ(tok.text.view(), "block");
  EXPECT_EQ(pos, 5U);
}

// "endblock" stops on the blank at 8. The look-ahead starts at 9, skips the second blank, and
// reads "data" from 10, so the cursor ends at 14.
TEST(GetNextTokenFree, EndblockDataEndsPastData) {
  const std::string_view line = "endblock  data x";
  std::size_t pos = 0;
  token tok;
  flags_record seen;
  ASSERT_TRUE(get_next_token_free(line, pos, tok, seen));
  EXPECT_EQ(tok.type, token_type::endprogunit_keyword);
  EXPECT_EQ(pos, 14U);
}

struct flag_case {
  std::string_view line;
  bool program_seen;
  bool block_data_seen;
};

// "programs" is not a keyword, and "block" without "data" stays an other token, so neither sets a
// flag. End-unit words such as "endprogram" set no flag either.
TEST(GetNextTokenFree, FlagsAreSetWhereverTheWordStands) {
  constexpr flag_case cases[] = {
      {"program", true, false},
      {"x = program", true, false},
      {"call blockdata", false, true},
      {"a block data", false, true},
      {"programs block", false, false},
      {"x ! program blockdata", false, false},  // behind a comment: never read
      {"endprogram endblockdata", false, false},
  };
  for (const flag_case& c : cases) {
    SCOPED_TRACE(c.line);
    flags_record seen;
    dump(c.line, seen);
    EXPECT_EQ(seen.program_seen, c.program_seen);
    EXPECT_EQ(seen.block_data_seen, c.block_data_seen);
  }
}

TEST(GetNextTokenFree, NeverClearsFlags) {
  // Both flags start true, and a line with no unit word must leave them true.
  flags_record seen{true, true};
  dump("x = 1", seen);
  EXPECT_TRUE(seen.program_seen);
  EXPECT_TRUE(seen.block_data_seen);
}

TEST(GetNextLexemeFree, KeepsTextBeyondLengthAndLowerCasesAsciiOnly) {
  token_text lexeme;
  lexeme.chars.fill('#');
  std::size_t pos = 0;
  // Two blanks are skipped. "AbZ\xC9" is read from 2 to 5 and stops on the "(" at 6. Only A-Z are
  // lower-cased, so the byte \xC9 is kept as it is.
  ASSERT_TRUE(get_next_lexeme_free("  AbZ\xC9(", pos, lexeme));
  EXPECT_EQ(lexeme.view(), "abz\xC9");
  // No terminator is written after the lexeme, so the byte past its length keeps the fill.
  EXPECT_EQ(lexeme.chars[4], '#');  // only the lexeme's own characters are written
  EXPECT_EQ(pos, 6U);
}

TEST(GetNextLexemeFree, OverlongLexemeStaysInsideTheField) {
  // The Q run covers columns 5 to 404, far longer than the field can hold.
  const std::string line = "call " + std::string(400, 'Q') + " x";
  std::size_t pos = 4;
  token_text lexeme;
  ASSERT_TRUE(get_next_lexeme_free(line, pos, lexeme));
  EXPECT_EQ(lexeme.len, name_field);
  EXPECT_EQ(lexeme.view(), std::string(name_field, 'q'));
  // Only `name_field` characters are stored, but the cursor still stops on the blank at 405.
  EXPECT_EQ(pos, 405U);  // the cursor passes the whole lexeme
}

TEST(GetNextLexemeFree, NulIsAnOrdinaryCharacter) {
  // The length is given explicitly because the literal holds a NUL. NUL is not one of the
  // lexeme-ending characters, so "a\0b" is read as one lexeme.
  const std::string_view line{"a\0b c", 5};
  std::size_t pos = 0;
  token_text lexeme;
  ASSERT_TRUE(get_next_lexeme_free(line, pos, lexeme));
  EXPECT_EQ(lexeme.view(), std::string_view("a\0b", 3));
}

TEST(NoMoreTokens, Table) {
  struct no_more_case {
    std::string_view line;
    std::size_t from;
    bool none_left;
  };
  // "END&" from 3 finds the lexeme "&", since "&" does not stand alone and begins a lexeme of its
  // own. "abc" from 10 starts past the end and finds nothing.
  constexpr no_more_case cases[] = {
      {"END", 3, true},     {"END   ", 3, true}, {"END ! of main", 3, true},
      {"END DO", 3, false}, {"x", 0, false},     {"", 0, true},
      {"\t\t", 0, true},    {"abc", 10, true},   {"END&", 3, false},
  };
  for (const no_more_case& c : cases) {
    SCOPED_TRACE(c.line);
    flags_record seen;
    EXPECT_EQ(no_more_tokens(c.line, c.from, seen), c.none_left);
  }
}

TEST(NoMoreTokens, TheTokenItThrowsAwayStillSetsFlags) {
  flags_record seen;
  // The token read after "end" is thrown away, but reading "program" still sets the flag.
  EXPECT_FALSE(no_more_tokens("end program", 3, seen));
  EXPECT_TRUE(seen.program_seen);
  // The flags are reset, so the next check sees only what "block data" sets.
  seen = {};
  EXPECT_FALSE(no_more_tokens("end block data", 3, seen));
  EXPECT_TRUE(seen.block_data_seen);
}

}  // namespace
}  // namespace kerfit
