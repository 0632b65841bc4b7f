// The fixed-form line classifier, in two stages.
//
// Stage 0: a "#" in column 1 is a preprocessor line; #if, #ifdef, #ifndef
// and #endif are conditional lines, any other is `other_line`. So are fypp's
// block directives, "#:" in column 1 or after blanks (conditional_line.h).
//
// Stage 1, the columns: comment characters in column 1 (C c * ! D d), a
// label in columns 1 to 5, a continuation mark in column 6, and tab format
// (a tab after the label; a digit 1-9 right after it marks a continuation).
// Continuation lines are never joined to their initial line: a statement is
// recognised only by what stands on its first line.
//
// Stage 2, the statement, read with the fixed-form tokenizer by these tests,
// in this order; the first that claims the line gives its type:
//
//   unit keyword [name]                 prog_unit_start (PROGRAM and BLOCK
//                                       DATA also without a name)
//   INTERFACE, ABSTRACT INTERFACE       interface_start
//   END <unit keyword> | END alone      prog_unit_end
//   END INTERFACE                       interface_end
//   prefix words ... FUNCTION|SUBROUTINE
//                                       prog_unit_start (also without a name)
//   CONTAINS [! comment]                contains_statement
//   anything else                       other_line
#include "f90_split/recognition/classify_fixed.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "f90_split/recognition/char_classes.h"
#include "f90_split/recognition/conditional_line.h"
#include "f90_split/recognition/fixed_columns.h"
#include "f90_split/recognition/fixed_statement_start.h"
#include "f90_split/recognition/screen_fixed.h"
#include "f90_split/recognition/tokenizer_fixed.h"
#include "f90_split/recognition/tokenizer_free.h"

namespace kerfit {
namespace {

// Whether the statement text from `p` begins with a significant byte other
// than "#": with nothing significant before it, what makes the line a
// statement to the driver. Asked only where the screen stopped at no word.
bool text_holds_statement(std::string_view line, std::size_t p) {
  next_non_blank_non_comment(line, p);
  return p < line.size() && line[p] != '!' && line[p] != '#';
}

// True when nothing but blanks and perhaps a "!" comment is left from `p`:
// after END, the END alone. Free form's no_more_tokens gives the same answer
// but reads the token it finds, noting PROGRAM or BLOCK DATA. After END only
// the typed-function test follows, and a line whose next word is one of those
// fails it (no prefix word or MODULE reads, blanks vanishing, as the start of
// PROGRAM, BLOCK or BLOCKDATA: PURE and BYTE part from them at their second
// letter), so the line is other_line, where the unit words seen mean nothing.
// So this test reads no token.
bool nothing_left_fixed(std::string_view line, std::size_t p) {
  next_non_blank_non_comment(line, p);
  return p >= line.size() || line[p] == '!';
}

// ABSTRACT INTERFACE: the letters of ABSTRACT, blanks vanishing as anywhere
// in fixed form, then the INTERFACE keyword.
bool is_abstract_interface(std::string_view line, std::size_t pos, flags_record& seen) {
  for (char want : std::string_view("abstract")) {
    next_non_blank_non_comment(line, pos);
    if (pos >= line.size() || to_lower(line[pos]) != want) return false;
    ++pos;
  }
  return is_interface_keyword_fixed(line, pos, seen);
}

// CONTAINS: the statement text, blanks removed, spells the word and nothing
// more; a "!" comment may follow. «CONTAINS;» is some other statement.
bool is_contains_fixed(std::string_view line, std::size_t pos) {
  for (char want : std::string_view("contains")) {
    next_non_blank_non_comment(line, pos);
    if (pos >= line.size() || to_lower(line[pos]) != want) return false;
    ++pos;
  }
  next_non_blank_non_comment(line, pos);
  return pos >= line.size() || line[pos] == '!';
}

// A line that holds no statement, or whose statement begins with no keyword:
// a fypp directive indented by blanks («      #:endfor», «  #:if X») is one of
// fypp's lines wherever its "#" stands, though to the column rules it is a
// statement, a continuation line or text begun too early.
line_type classify_indented_directive_fixed(std::string_view line) {
  const std::size_t hash = template_directive_after_blanks(line);
  if (hash == line.size()) return line_type::other_line;
  return classify_conditional_line(line, hash);
}

// The rest of a statement that begins with END, from just past it.
template <screening screen>
line_type classify_after_end(std::string_view line, std::size_t& p, unit_name_field_t& name) {
  if constexpr (screen == screening::on) {
    if (ends_a_construct_fixed(line, p)) return line_type::other_line;
  }
  if (is_unit_keyword_after_end_fixed(line, p, name)) return line_type::prog_unit_end;
  if (is_interface_keyword_fixed(line, p, name.flags)) return line_type::interface_end;
  if (nothing_left_fixed(line, p)) return line_type::prog_unit_end;  // END [! comment]
  // END IF, END DO, ENDFILE ...: the typed-function test after "end" is left.
  return is_prefixed_function_fixed<screen>(line, p, name) ? line_type::prog_unit_start
                                                           : line_type::other_line;
}

// A statement whose first token may be a keyword, at `p`. Kept out of line,
// so that comment lines and the statements the screen decides do not pay
// for the registers that these tests take.
template <screening screen>
[[gnu::noinline]] line_type classify_statement_fixed(std::string_view line, std::size_t p,
                                                     unit_name_field_t& name) {
  name.ends_on_line = false;
  // Declarations and END statements are the next most common. Only one row
  // of the tests below can claim a statement whose first token is a type
  // word, INTERFACE or END, so such a statement goes straight to it; unit
  // keywords and ABSTRACT take the tests in full.
  std::size_t after_first = p;
  token first;
  (void)get_next_token_fixed(line, after_first, first, name.flags);
  switch (first.type) {
    case token_type::prefix_keyword:
      return prefix_leads_to_unit_fixed<screen>(line, after_first, p, name)
                 ? line_type::prog_unit_start
                 : line_type::other_line;
    case token_type::interface_keyword: return line_type::interface_start;
    case token_type::end_keyword: p = after_first; return classify_after_end<screen>(line, p, name);
    case token_type::prog_unit_keyword:
    case token_type::other_token:
    case token_type::endprogunit_keyword:   // never produced in fixed form
    case token_type::endinterface_keyword:  // never produced in fixed form
    case token_type::no_token: break;
  }

  if (is_prog_unit_keyword_read_fixed(line, p, after_first, first, name)) {
    // An unnamed PROGRAM or BLOCK DATA opens a unit; an unnamed SUBROUTINE,
    // FUNCTION or MODULE leaves `p` after the keyword for the tests below.
    if (name.flags.block_data_seen || name.flags.program_seen || name.len != 0)
      return line_type::prog_unit_start;
  }

  if (is_interface_keyword_fixed(line, p, name.flags) || is_abstract_interface(line, p, name.flags))
    return line_type::interface_start;

  if (is_end_fixed(line, p, name.flags)) return classify_after_end<screen>(line, p, name);

  // The name length is not tested: «INTEGER FUNCTION» with its name on the
  // next line still opens a unit.
  if (is_prefixed_function_fixed<screen>(line, p, name)) return line_type::prog_unit_start;

  return line_type::other_line;
}

// The statement of an initial line, from `p`; `before_text` is what
// statement_start found before it. Kept out of line, so that comment lines,
// half of most fixed-form files, do not pay for the registers that these
// tests take.
[[gnu::noinline]] line_type classify_statement_text_fixed(std::string_view line, std::size_t p,
                                                          bool before_text,
                                                          unit_name_field_t& name) {
  // Most statements are assignments, calls and control statements. Every test
  // that follows needs a keyword (or the letters of ABSTRACT) as the first
  // token, so a statement that starts with any other token is decided after
  // one token; CONTAINS, no keyword, is told apart by its first letters. END
  // IF and END DO, the commonest statements after END, end there too.
  std::size_t after_word = p;
  switch (first_opening_word_fixed(line, after_word)) {
    case opening_word::none:
      // The look stopped at the first significant byte, or further on in a
      // word: only a "#" there can begin a fypp directive. Stopped at the
      // end, a "!" or a "#", it may have found no statement text: asked
      // again from `p`.
      if (after_word >= line.size() || line[after_word] == '!' || line[after_word] == '#')
        name.holds_statement = before_text || text_holds_statement(line, p);
      if (after_word < line.size() && line[after_word] == '#')
        return classify_indented_directive_fixed(line);
      return is_contains_fixed(line, p) ? line_type::contains_statement : line_type::other_line;
    case opening_word::end:
      if (ends_a_construct_fixed(line, after_word)) return line_type::other_line;
      break;
    case opening_word::other: break;
  }
  return classify_statement_fixed<screening::on>(line, p, name);
}

}  // namespace

line_type classify_line_fixed_from(std::string_view line, unit_name_field_t& name) {
  if (line[0] == '#') return classify_conditional_line(line, 0);
  std::size_t p = 0;
  bool before_text = false;
  if (!statement_start(line, p, before_text)) {
    name.holds_statement = before_text;
    // Column 1 holds no "#" here: p is 0, or where the column rules stopped
    // (past the end after a tab that ends the line).
    if (p >= line.size() || line[p] != '#') return line_type::other_line;
    return classify_indented_directive_fixed(line);
  }
  // Most statement texts begin with a significant byte other than "#"; where
  // the screen stops at no word, that is asked again.
  name.holds_statement = true;
  return classify_statement_text_fixed(line, p, before_text, name);
}

line_type classify_line_fixed_unscreened(std::string_view line, unit_name_field_t& name) {
  name.clear_for_line();
  if (line.empty() || (is_marked_comment_fixed(line) && line[0] != '#'))
    return line_type::other_line;
  if (line[0] == '#') return classify_conditional_line(line, 0);
  std::size_t p = 0;
  bool before_text = false;
  if (!statement_start(line, p, before_text)) {
    name.holds_statement = before_text;
    if (p >= line.size() || line[p] != '#') return line_type::other_line;
    return classify_indented_directive_fixed(line);
  }
  name.holds_statement = before_text || text_holds_statement(line, p);
  std::size_t first = p;
  next_non_blank_non_comment(line, first);
  if (first < line.size() && line[first] == '#') return classify_indented_directive_fixed(line);
  const line_type type = classify_statement_fixed<screening::off>(line, p, name);
  if (type != line_type::other_line) return type;
  return is_contains_fixed(line, p) ? line_type::contains_statement : line_type::other_line;
}

}  // namespace kerfit
