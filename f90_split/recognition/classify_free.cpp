// The free-form line classifier. A line is read as a short run of tests, each
// asking the free-form tokenizer for the next token from a cursor:
//
//   blank / comment line                   other_line
//   #if, #ifdef, #ifndef / #endif          conditional_start / conditional_end
//   fypp's #:if, #:for... / #:endif...     conditional_start / conditional_end
//   any other "#" line                     other_line
//   [label] unit keyword [name]            prog_unit_start (PROGRAM and
//                                          BLOCK DATA also without a name;
//                                          a name may be a fypp template)
//   INTERFACE, ABSTRACT INTERFACE          interface_start
//   one-word unit end (ENDSUBROUTINE...)   prog_unit_end
//   ENDINTERFACE                           interface_end
//   END <unit keyword> | END alone         prog_unit_end
//   END INTERFACE                          interface_end
//   prefix words ... FUNCTION|SUBROUTINE   prog_unit_start
//   [label] CONTAINS [! comment]           contains_statement
//   anything else                          other_line
//
// The type of the first token decides which row can apply (only a unit
// keyword can open a unit statement, only END an END statement...); within a
// row the tests run in the order shown. Every test reads on a copy of the
// cursor and moves the caller's cursor only when it succeeds. The tokenizer
// notes PROGRAM and BLOCK DATA in `name.flags` on every token it reads, also
// on tokens only looked at.
#include "f90_split/recognition/classify_free.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "f90_split/recognition/char_classes.h"
#include "f90_split/recognition/conditional_line.h"
#include "f90_split/recognition/screen_free.h"
#include "f90_split/recognition/template_name.h"
#include "f90_split/recognition/token.h"
#include "f90_split/recognition/token_scan.h"
#include "f90_split/recognition/tokenizer_free.h"
#include "f90_split/recognition/unit_kind.h"

namespace kerfit {
namespace {

// True when the first significant character one past `pos` is a letter. It
// looks one character beyond the one that ended the keyword, so with the
// usual blank after a keyword it sees the first letter of the name.
bool is_next_lexeme_a_name(std::string_view line, std::size_t pos) {
  std::size_t look = pos + 1;
  return is_alpha(next_non_blank_non_comment(line, look));
}

bool is_interface_keyword_free(std::string_view line, std::size_t& pos, flags_record& seen) {
  return is_token_of_type<get_next_token_free>(line, pos, token_type::interface_keyword, seen);
}

// ABSTRACT INTERFACE opens an interface block like INTERFACE does.
bool is_abstract_interface_free(std::string_view line, std::size_t& pos, flags_record& seen) {
  std::size_t copy = pos;
  token tok;
  if (!get_next_token_free(line, copy, tok, seen) || !is_word(tok, "abstract")) return false;
  if (!is_interface_keyword_free(line, copy, seen)) return false;
  pos = copy;
  return true;
}

// Reads a name completed by a preprocessor that begins at the first
// significant character from `pos`: a template (template_name.h) as written,
// or a macro name, «_SUBNAME_», lower-cased as names are. A name that turns
// out to hold no closed expression and begins with a letter is left as the
// caller took it. Out of line: seldom called, and kept out of the unit
// statements' path.
[[gnu::noinline]] void take_preprocessor_name(std::string_view line, std::size_t pos,
                                              unit_name_field_t& name) {
  const char first = next_non_blank_non_comment(line, pos);
  if (first != '$' && first != '_' && !is_alpha(first)) return;
  const std::size_t end = template_name_end(line, pos, false);
  if (end == 0) return;
  const std::string_view written = line.substr(pos, std::min(end - pos, name.text.size()));
  const bool templated = is_template_name(written);
  if (!templated && first != '_') return;
  for (std::size_t i = 0; i < written.size(); ++i)
    name.text[i] = templated ? written[i] : to_lower(written[i]);
  name.len = static_cast<std::int32_t>(written.size());
}

// Reads the token at `pos` as the unit name, lower-cased as the tokenizer
// stored it, whatever its type, up to the line's first ";" at `semicolon`
// (npos: none; never before `pos`), which may end it: «SUBROUTINE foo; x =
// 1» names foo. A name
// that holds a fypp expression is a template: kept as written, and read
// again through its closed expressions. `pos` is a copy the caller throws
// away.
void take_name(std::string_view line, std::size_t pos, std::size_t semicolon,
               unit_name_field_t& name) {
  token tok;
  std::size_t after = pos;
  if (!get_next_token_free(line, after, tok, name.flags)) return;
  const std::string_view text = tok.text.view();
  next_non_blank_non_comment(line, pos);  // where the name begins
  std::size_t len = text.size();
  if (semicolon < pos + len) len = semicolon - pos;
  std::copy_n(text.begin(), len, name.text.begin());
  name.len = static_cast<std::int32_t>(len);
  // Most names hold no "{": one look tells.
  const std::string_view kept = text.substr(0, len);
  if (kept.find('{') == std::string_view::npos || kept.find("${") == std::string_view::npos) return;
  // A template is kept as written, also when no expression in it is closed.
  for (std::size_t i = 0; i < len; ++i) name.text[i] = line[pos + i];
  take_preprocessor_name(line, pos, name);
}

// From `pos`, past a unit keyword: true when the rest of the line after its
// first ";", at `semicolon` (npos: none), is an END statement that would close a unit of kind
// `kind`: END alone, or END naming that kind, with or without a name. Anything else after the ";"
// («x = 1», «x = 1; end», «end function» after a SUBROUTINE) leaves the unit open.
bool ends_on_line_free(std::string_view line, std::size_t pos, std::size_t semicolon,
                       unit_kind kind) {
  if (semicolon == std::string_view::npos ||
      line.substr(pos, semicolon - pos).find('!') != std::string_view::npos)
    return false;
  std::size_t at = semicolon + 1;
  flags_record scratch;  // the END's words tell nothing of the unit statement
  token tok;
  if (!get_next_token_free(line, at, tok, scratch)) return false;
  if (tok.type == token_type::end_keyword) {
    if (!get_next_token_free(line, at, tok, scratch)) return true;  // END alone
    if (tok.type != token_type::prog_unit_keyword) return false;
  } else if (tok.type != token_type::endprogunit_keyword) {
    return false;
  }
  if (unit_kind_of_keyword(tok.text.view()) != kind) return false;
  // The unit's name may follow, and nothing else.
  (void)get_next_token_free(line, at, tok, scratch);
  return no_more_tokens(line, at, scratch);
}

// Takes the name that the unit keyword `keyword`, read from the line up to
// `after` (past DATA for BLOCK DATA), delivers; `semicolon` is where the
// line's first ";" from `after` stands (npos: none), moved past a
// submodule's parentheses. The name is the whole
// next lexeme when a letter follows the keyword, up to that ";". A
// submodule is named after the word that follows its parent in parentheses,
// with or without a blank: «SUBMODULE (ancestor:parent) name»,
// «submodule(p)name».
void take_unit_name(std::string_view line, const token& keyword, std::size_t after,
                    std::size_t& semicolon, unit_name_field_t& name) {
  if (is_word(keyword, "submodule")) {
    std::size_t after_parent = after;
    token next;
    if (get_next_token_free(line, after_parent, next, name.flags) && is_word(next, "(")) {
      if (skip_parenthesised<get_next_token_free>(line, after_parent, name.flags)) {
        // The name may follow the ")" at once, so the look starts there.
        std::size_t look = after_parent;
        // Only a ";" after the parent's parentheses can follow the name.
        if (semicolon < after_parent) semicolon = line.find(';', after_parent);
        if (is_alpha(next_non_blank_non_comment(line, look)))
          take_name(line, after_parent, semicolon, name);
      }
      return;
    }
  }
  // A name that is no lexeme may be a fypp template, «SUBROUTINE ${k}$axpy»,
  // or a macro, «SUBROUTINE _SUBNAME_».
  if (is_next_lexeme_a_name(line, after)) {
    take_name(line, after, semicolon, name);
  } else {
    take_preprocessor_name(line, after, name);
  }
}

// Takes the name and kind that the unit keyword `keyword`, read from the
// line up to `after`, delivers (take_unit_name), and whether the unit ends
// on its own line.
void take_unit_keyword(std::string_view line, const token& keyword, std::size_t after,
                       unit_name_field_t& name) {
  name.len = 0;
  name.kind = unit_kind_of_keyword(keyword.text.view());
  // Most unit statements hold no ";": one look for it serves the name and
  // the test for an END after it.
  std::size_t semicolon = line.find(';', after);
  take_unit_name(line, keyword, after, semicolon, name);
  name.ends_on_line = name.len != 0 && ends_on_line_free(line, after, semicolon, name.kind);
}

// Takes the kind that the unit keyword `keyword` after END names. The name
// that may follow is of no use on an END (the unit words seen mean nothing
// off a unit statement either), and reading it would cost a token on every
// END SUBROUTINE and END FUNCTION.
void take_end_kind(const token& keyword, unit_name_field_t& name) {
  name.kind = unit_kind_of_keyword(keyword.text.view());
}

// True when `tok`, read just after MODULE, makes that MODULE a procedure
// prefix: SUBROUTINE, FUNCTION or another prefix word.
bool follows_module_prefix(const token& tok) {
  return tok.type == token_type::prefix_keyword || is_word(tok, "subroutine") ||
         is_word(tok, "function");
}

// True when the next token is the word MODULE used as a procedure prefix:
// followed by SUBROUTINE, FUNCTION or another prefix word, as in
// «MODULE FUNCTION f(x)» or «MODULE PURE SUBROUTINE s». Never moves `pos`.
bool is_module_prefix(std::string_view line, std::size_t pos, flags_record& seen) {
  token tok;
  if (!get_next_token_free(line, pos, tok, seen) || tok.type != token_type::prog_unit_keyword ||
      !is_word(tok, "module"))
    return false;
  return get_next_token_free(line, pos, tok, seen) && follows_module_prefix(tok);
}

// From just past a prefix word (a type word, RECURSIVE, PURE..., or MODULE
// as a prefix): true when the words after it lead to a unit keyword; the
// name is the one that keyword delivers and `pos` stands just past it. The
// scan passes only over what can stand in a prefix: prefix words, PRECISION,
// "*", digits and balanced parentheses with whatever they hold
// («CHARACTER(LEN=*)», «REAL*8», «TYPE(point)»). Anything else stops it, so
// «CHARACTER*20 :: s = 'a function of x'» and «TYPE point» are no function.
//
// `read`, when given, is the token that ends at `copy`, read already, from
// which the scan goes on; it is used up.
bool prefix_leads_to_unit(std::string_view line, std::size_t copy, std::size_t& pos,
                          unit_name_field_t& name, token* read = nullptr) {
  // Two tokens, whose roles swap: the word after a MODULE that prefixes the
  // procedure is read to tell, and the scan goes on from it as read rather
  // than reading it again (a third of the procedure statements of module
  // code are «MODULE FUNCTION», «PURE MODULE SUBROUTINE»...).
  token first_token;
  token second_token;
  token* tok = read != nullptr ? read : &first_token;
  token* next = &second_token;
  bool read_ahead = read != nullptr;  // `tok` holds the token that ends at `copy`
  for (;;) {
    std::size_t after = copy;
    if (!read_ahead) {
      // Declarations stop the scan at "," or "::" after the type: a token
      // that passes, or the keyword that ends the scan, begins with a letter,
      // a digit, "(" or "*", so any other byte decides without reading it.
      const char c = next_non_blank_non_comment(line, after);
      if (c == '(') {
        copy = after + 1;
        if (!skip_to_closing_parenthesis_free(line, copy, name.flags)) return false;
        continue;
      }
      if (!is_alpha(c) && !is_numeric(c) && c != '*') return false;
      if (!get_next_token_free(line, after, *tok, name.flags)) return false;
    }
    read_ahead = false;
    // A unit keyword ends the scan, unless it is a MODULE that prefixes the
    // procedure: «MODULE PURE FUNCTION f(x)».
    if (tok->type == token_type::prog_unit_keyword) {
      std::size_t after_next = after;
      if (!is_word(*tok, "module") || !get_next_token_free(line, after_next, *next, name.flags) ||
          !follows_module_prefix(*next)) {
        take_unit_keyword(line, *tok, after, name);
        pos = after;
        return true;
      }
      // A prefix word, SUBROUTINE or FUNCTION, which a letter begins: the
      // scan would read it next, just as it was read here.
      std::swap(tok, next);
      copy = after_next;
      read_ahead = true;
      continue;
    }
    copy = after;
    if (is_word(*tok, "(")) {
      if (!skip_to_closing_parenthesis_free(line, copy, name.flags)) return false;
      continue;
    }
    const bool passes = tok->type == token_type::prefix_keyword || is_word(*tok, "precision") ||
                        is_word(*tok, "*") ||
                        (tok->text.len == 1 && is_numeric(tok->text.chars[0]));
    if (!passes) return false;  // a ")" without its "(" too
  }
}

// True when the next token is a prefix word, or MODULE as a prefix, and the
// words after it lead to a unit keyword (prefix_leads_to_unit).
bool is_prefixed_function_free(std::string_view line, std::size_t& pos, unit_name_field_t& name) {
  std::size_t copy = pos;
  token tok;
  if (!is_module_prefix(line, copy, name.flags)) {
    if (!get_next_token_free(line, copy, tok, name.flags) || tok.type != token_type::prefix_keyword)
      return false;
  } else {
    (void)get_next_token_free(line, copy, tok, name.flags);  // MODULE itself
  }
  return prefix_leads_to_unit(line, copy, pos, name);
}

// The rest of a statement that begins with END, from just past it. What
// follows END decides, read once: a unit keyword, INTERFACE, nothing (END
// alone, perhaps with a comment), or prefix words before FUNCTION. END DO,
// END IF and «end = 5» are none of these.
line_type classify_after_end(std::string_view line, std::size_t& pos, const screened_words& read,
                             unit_name_field_t& name) {
  std::size_t after_second = read.after_second;
  token second;
  if (!token_of_screened_word(read.second, second)) {
    after_second = pos;
    if (!get_next_token_free(line, after_second, second, name.flags))
      return line_type::prog_unit_end;
  }
  switch (second.type) {
    case token_type::prog_unit_keyword:
      take_end_kind(second, name);
      pos = after_second;
      return line_type::prog_unit_end;
    case token_type::interface_keyword: return line_type::interface_end;
    case token_type::prefix_keyword:
      return prefix_leads_to_unit(line, after_second, pos, name) ? line_type::prog_unit_start
                                                                 : line_type::other_line;
    case token_type::end_keyword:
    case token_type::endprogunit_keyword:
    case token_type::endinterface_keyword:
    case token_type::other_token:
    case token_type::no_token: return line_type::other_line;
  }
  return line_type::other_line;
}

// A statement that the screen let through, its first lexeme at `pos`. Kept
// out of line, so that the lines the screen turns away do not pay for the
// registers that these tests take.
[[gnu::noinline]] line_type classify_statement_free(std::string_view line, std::size_t pos,
                                                    const screened_words& read,
                                                    unit_name_field_t& name) {
  name.ends_on_line = false;
  // Each test below begins by reading the first token afresh, and only the
  // test that expects its type can claim the line; so the first token is
  // read once and picks the tests that can apply, in their order. The
  // screen hands over the one it read, unless it left it to be read here.
  std::size_t after_first = read.after_first;
  token first;
  if (!token_of_screened_word(read.first, first)) {
    after_first = pos;
    if (!get_next_token_free(line, after_first, first, name.flags)) return line_type::other_line;
  }
  switch (first.type) {
    case token_type::prog_unit_keyword:
      if (is_word(first, "module")) {
        // The word after MODULE is read once. MODULE PROCEDURE names
        // procedures of a generic interface or opens a separate module
        // procedure closed by END PROCEDURE; it is no MODULE statement, which
        // would open a level that no END MODULE closes. A prefix word,
        // SUBROUTINE or FUNCTION makes MODULE a prefix.
        std::size_t after_second = after_first;
        token second;
        if (get_next_token_free(line, after_second, second, name.flags)) {
          if (is_word(second, "procedure")) return line_type::other_line;
          if (follows_module_prefix(second) &&
              prefix_leads_to_unit(line, after_second, pos, name, &second))
            return line_type::prog_unit_start;
        }
      }
      take_unit_keyword(line, first, after_first, name);
      pos = after_first;
      // PROGRAM and BLOCK DATA start a unit even without a name; «program = 1»
      // is read as one too.
      if (name.flags.block_data_seen || name.flags.program_seen) return line_type::prog_unit_start;
      if (name.len != 0) return line_type::prog_unit_start;
      // SUBROUTINE, FUNCTION or MODULE without a name («function = 1» and the
      // like): only a prefix scan from just past the keyword is left.
      return is_prefixed_function_free(line, pos, name) ? line_type::prog_unit_start
                                                        : line_type::other_line;
    case token_type::interface_keyword: return line_type::interface_start;
    case token_type::endprogunit_keyword:
      name.kind = unit_kind_of_keyword(first.text.view());
      return line_type::prog_unit_end;
    case token_type::endinterface_keyword: return line_type::interface_end;
    case token_type::end_keyword:
      pos = after_first;
      return classify_after_end(line, pos, read, name);
    case token_type::prefix_keyword:
      return prefix_leads_to_unit(line, after_first, pos, name) ? line_type::prog_unit_start
                                                                : line_type::other_line;
    case token_type::other_token:
      // CONTAINS alone; «contains;», «contains &» and «contains = 1» are
      // other statements.
      if (is_word(first, "contains") && no_more_tokens(line, after_first, name.flags))
        return line_type::contains_statement;
      break;
    case token_type::no_token: break;
  }
  return is_abstract_interface_free(line, pos, name.flags) ? line_type::interface_start
                                                           : line_type::other_line;
}

// A line that is neither blank nor a comment and does not begin with a
// letter, from its first significant byte: a preprocessor line, or a
// statement with perhaps a label.
line_type classify_from_first_lexeme(std::string_view line, std::size_t pos,
                                     unit_name_field_t& name) {
  if (line[pos] == '#') {
    name.holds_statement = false;
    return classify_conditional_line(line, pos);
  }
  skip_label(line, pos);

  // Most lines (assignments, calls, control statements, declarations) begin
  // with a word that is no keyword, or a type and a declaration's ","; the
  // screen turns them away after a few bytes.
  if (!may_begin_with_keyword_free(line, pos)) return line_type::other_line;
  const screened_words read{no_screened_word, pos, no_screened_word, pos};
  return classify_statement_free(line, pos, read, name);
}

}  // namespace

line_type classify_line_free_from(std::string_view line, std::size_t pos, unit_name_field_t& name) {
  if (!is_alpha(line[pos])) return classify_from_first_lexeme(line, pos, name);
  screened_words read;
  if (!screened_word_may_matter_free(line, pos, read)) return line_type::other_line;
  return classify_statement_free(line, pos, read, name);
}

line_type classify_line_free_unscreened(std::string_view line, unit_name_field_t& name) {
  name.clear_for_line();
  std::size_t pos = 0;
  skip_indentation(line, pos);
  if (pos >= line.size() || line[pos] == '!') return line_type::other_line;
  if (line[pos] == '#') return classify_conditional_line(line, pos);
  name.holds_statement = true;
  skip_label(line, pos);
  const screened_words none_read{no_screened_word, pos, no_screened_word, pos};
  return classify_statement_free(line, pos, none_read, name);
}

}  // namespace kerfit
