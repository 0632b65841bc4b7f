// The fixed-form tokenizer gathers a token character by character and tests
// the whole text gathered so far against a small keyword table after every
// character, so a keyword is found the first time the text spells it: «REALX»
// gives "real" then «x», «ENDIF» gives "end" then «if». A unit word (PROGRAM,
// FUNCTION ...) ends a token only when a blank, a tab, a "!" comment or the
// end of the field follows it, so «FUNCTION(I) = 2» is an array element and
// «FUNCTIONAL» a name.
//
// The statement tests below read tokens from copies of the caller's position
// and move it only when they succeed.
#include "f90_split/recognition/tokenizer_fixed.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "f90_split/recognition/char_classes.h"
#include "f90_split/recognition/keyword_set.h"
#include "f90_split/recognition/screen_fixed.h"
#include "f90_split/recognition/template_name.h"
#include "f90_split/recognition/token_scan.h"
#include "f90_split/recognition/tokenizer_free.h"
#include "f90_split/recognition/unit_kind.h"

namespace kerfit {
namespace {

// The keyword test runs after every character of every token, so it narrows a
// set of candidate keywords instead of comparing the text with the table.
constexpr auto fixed_words = words_of(fixed_keywords);
constexpr auto fixed_matcher = matcher_of<fixed_words>();

constexpr const fixed_keyword_row* keyword_at(std::size_t k) {
  return k < fixed_keywords.size() ? &fixed_keywords[k] : nullptr;
}

// The keyword that `text` spells as a whole, if any.
constexpr const fixed_keyword_row* find_keyword(std::string_view text) {
  return keyword_at(fixed_matcher.find(text));
}
static_assert(find_keyword("end")->kind == fixed_keyword_kind::end);
static_assert(find_keyword("non_recursive")->kind == fixed_keyword_kind::prefix);
static_assert(find_keyword("endif") == nullptr);

// Steps `pos` to the next significant character and tells whether there is
// one. A NUL byte in the line is an ordinary character here, not the end.
bool significant_char_at(std::string_view line, std::size_t& pos) {
  next_non_blank_non_comment(line, pos);
  return pos < line.size() && line[pos] != '!';
}

// The unit-keyword test for the word whose last character is at `current`.
// No_more_tokens runs first and always: the word it reads may set a flag of
// `seen`, and a unit statement's generated name depends on that flag.
bool ends_unit_word(std::string_view line, std::size_t current, std::string_view word,
                    flags_record& seen) {
  const std::size_t after = current + 1;
  if (no_more_tokens(line, after, seen)) return true;
  // no_more_tokens being false, a significant character lies at or after `after`.
  if (is_blank(line[after])) return true;
  // A submodule's parent follows in parentheses, often with no blank:
  // «SUBMODULE(PARENT) NAME». Whether a name follows the ")" is the
  // classifier's decision.
  return word == "submodule" && line[after] == '(';
}

bool is_name_char(char c) { return is_alpha(c) || is_numeric(c) || c == '_' || c == '$'; }

bool next_is_alpha(std::string_view line, std::size_t pos) {
  return is_alpha(next_non_blank_non_comment(line, pos));
}

// Whether `tok`, just read (with `pos` past it), can stand in a procedure
// prefix: a prefix word, PRECISION, "*", a digit, or a "(" whose group is then
// stepped over. Anything else ends the search, so «CHARACTER*20 S» and
// «REAL X, FUNCTION» are declarations.
bool passes_in_prefix(std::string_view line, std::size_t& pos, const token& tok,
                      flags_record& seen) {
  if (tok.type == token_type::prefix_keyword) return true;
  if (is_word(tok, "precision") || is_word(tok, "*")) return true;
  if (tok.text.len == 1 && is_numeric(tok.text.chars[0])) return true;
  if (is_word(tok, "(")) return skip_parenthesised<get_next_token_fixed>(line, pos, seen);
  return false;
}

// From just after a MODULE, whether it is the prefix of a separate module
// procedure: «MODULE [PURE ...] FUNCTION F(X)», «MODULE SUBROUTINE S».
bool module_prefixes_procedure(std::string_view line, std::size_t pos, flags_record& seen) {
  token tok;
  for (;;) {
    if (!get_next_token_fixed(line, pos, tok, seen)) return false;
    if (tok.type == token_type::prog_unit_keyword) {
      if (is_word(tok, "subroutine") || is_word(tok, "function")) return true;
      if (!is_word(tok, "module")) return false;
    } else if (!passes_in_prefix(line, pos, tok, seen)) {
      return false;
    }
  }
}

// From just after a MODULE, whether the word PROCEDURE follows. Blanks inside
// it vanish as anywhere in fixed form, but a letter, digit, "_" or "$" right
// after it makes it part of a longer name: «MODULE PROCEDURES» is a module.
bool procedure_word_follows(std::string_view line, std::size_t pos) {
  for (char want : std::string_view("procedure")) {
    if (!significant_char_at(line, pos) || to_lower(line[pos]) != want) return false;
    ++pos;
  }
  return pos >= line.size() || !is_name_char(line[pos]);
}

// Gathers a name completed by a preprocessor that begins at the first
// significant character from `pos`: a fypp template, «${K}$AXPY» or
// «MP_SHIFT_${K}$M», as written: case and blanks kept, since the expression
// is fypp's, not Fortran's (template_name.h); blanks may stand between its
// parts, as everywhere in fixed form. Else a macro name, «_SUBNAME_»,
// gathered as names are: letters, digits, "_" and "$", blanks vanishing,
// lower-cased. Anything else leaves the name as it was.
void gather_preprocessor_name(std::string_view line, std::size_t pos, unit_name_field_t& name) {
  if (!significant_char_at(line, pos)) return;
  const std::size_t end = template_name_end(line, pos, true);
  if (end == 0) return;
  const std::string_view written = line.substr(pos, std::min(end - pos, name.text.size()));
  if (is_template_name(written)) {
    std::copy(written.begin(), written.end(), name.text.begin());
    name.len = static_cast<std::int32_t>(written.size());
    return;
  }
  if (line[pos] != '_') return;
  std::int32_t len = 0;
  do {
    name.text[static_cast<std::size_t>(len++)] = to_lower(line[pos++]);
  } while (len < name_field && significant_char_at(line, pos) && is_name_char(line[pos]));
  name.len = len;
}

// Gathers the characters of a unit name from `pos`, a significant
// character, as a token would be gathered but without cutting at keywords:
// blanks vanish; "(", ")", "*", a ";", a "!" comment and the end of the
// field end it. Lower-cased when `lower`. True when they hold a "${".
bool gather_name_chars(std::string_view line, std::size_t pos, unit_name_field_t& name,
                       bool lower) {
  std::int32_t len = 0;
  bool templated = false;
  do {
    const char c = line[pos++];
    if (c == ';') break;
    templated =
        templated || (c == '{' && len > 0 && name.text[static_cast<std::size_t>(len - 1)] == '$');
    name.text[static_cast<std::size_t>(len++)] = lower ? to_lower(c) : c;
  } while (len < name_field && significant_char_at(line, pos) &&
           class_of(line[pos]) != char_class::paren_star);
  name.len = len;
  return templated;
}

// Gathers the unit name from `pos`, lower-cased, so «SUBROUTINE ENDPT»
// names endpt, not end. A name that holds a fypp expression is a template:
// kept as written, and gathered again through its closed expressions.
void gather_name(std::string_view line, std::size_t pos, unit_name_field_t& name) {
  if (!significant_char_at(line, pos)) return;
  if (!gather_name_chars(line, pos, name, true)) return;
  (void)gather_name_chars(line, pos, name, false);
  gather_preprocessor_name(line, pos, name);
}

// From `pos`, past a unit keyword: true when the rest of the line after its
// first ";" is an END statement that would close a unit of kind `kind`: END
// alone, or END naming that kind, with or without a name («SUBROUTINE B;
// END»). Anything else after the ";" leaves the unit open.
bool ends_on_line_fixed(std::string_view line, std::size_t pos, unit_kind kind);

}  // namespace

bool get_next_token_fixed(std::string_view line, std::size_t& pos, token& tok, flags_record& seen) {
  tok.text.len = 1;
  tok.type = token_type::other_token;
  if (!significant_char_at(line, pos)) {
    tok.type = token_type::no_token;
    return false;
  }
  auto live = fixed_matcher.all;
  for (;;) {
    const std::size_t current = pos;
    const char c = to_lower(line[current]);
    const auto index = static_cast<std::size_t>(tok.text.len - 1);
    tok.text.chars[index] = c;
    live = fixed_matcher.narrow(live, index, c);
    bool complete = false;
    if (tok.text.len == 1) {
      complete = is_numeric(c) || class_of(c) == char_class::paren_star;
    } else if (const fixed_keyword_row* keyword =
                   keyword_at(fixed_matcher.spelled(live, index + 1))) {
      switch (keyword->kind) {
        case fixed_keyword_kind::prefix:
          complete = true;
          tok.type = token_type::prefix_keyword;
          break;
        case fixed_keyword_kind::unit:
          if (ends_unit_word(line, current, keyword->word, seen)) {
            complete = true;
            tok.type = token_type::prog_unit_keyword;
            if (keyword->word == "program") seen.program_seen = true;
            if (keyword->word == "blockdata") seen.block_data_seen = true;
          }
          break;
        case fixed_keyword_kind::end:
          complete = true;
          tok.type = token_type::end_keyword;
          break;
        case fixed_keyword_kind::precision: complete = true; break;
        case fixed_keyword_kind::interface:
          complete = true;
          tok.type = token_type::interface_keyword;
          break;
      }
    }
    pos = current + 1;
    if (complete) return true;
    if (!significant_char_at(line, pos)) return true;  // the line or a "!" ends it
    if (class_of(line[pos]) == char_class::paren_star) return true;
    // Statement fields are at most 132 columns; this only keeps a longer view
    // passed by mistake inside the token's field.
    if (tok.text.len == name_field) return true;
    ++tok.text.len;
  }
}

namespace {

// The unit-keyword test for `tok`, the token read from `pos` up to `after`;
// `opens_statement` when the keyword begins the statement, where MODULE
// PROCEDURE and MODULE as a prefix are read as such.
bool is_unit_keyword_read_fixed(std::string_view line, std::size_t& pos, std::size_t after,
                                const token& tok, unit_name_field_t& name, bool opens_statement) {
  name.len = 0;
  name.kind = unit_kind::none;
  if (tok.type != token_type::prog_unit_keyword) return false;
  // MODULE PROCEDURE names procedures of an interface and opens nothing; a
  // MODULE before FUNCTION or SUBROUTINE is a prefix, which the typed-function
  // test reads.
  if (opens_statement && is_word(tok, "module") &&
      (procedure_word_follows(line, after) || module_prefixes_procedure(line, after, name.flags)))
    return false;
  pos = after;
  name.kind = unit_kind_of_keyword(tok.text.view());

  std::size_t look = after;
  std::size_t name_from = after;  // only a ";" after it can end the unit on its line
  if (is_word(tok, "submodule") && significant_char_at(line, look) && line[look] == '(') {
    ++look;
    if (skip_parenthesised<get_next_token_fixed>(line, look, name.flags) &&
        next_is_alpha(line, look))
      gather_name(line, look, name);
    name_from = look;
  } else if (next_is_alpha(line, after + 1)) {
    // One column beyond the one after the keyword: that one is a blank or a
    // tab whenever anything follows.
    gather_name(line, after, name);
  } else {
    gather_preprocessor_name(line, after, name);
  }
  if (opens_statement)
    name.ends_on_line = name.len != 0 && ends_on_line_fixed(line, name_from, name.kind);
  return true;
}

// The same test, reading the token at `pos` first.
bool is_unit_keyword_fixed(std::string_view line, std::size_t& pos, unit_name_field_t& name,
                           bool opens_statement) {
  std::size_t after = pos;
  token tok;
  if (!get_next_token_fixed(line, after, tok, name.flags)) {
    name.len = 0;
    name.kind = unit_kind::none;
    return false;
  }
  return is_unit_keyword_read_fixed(line, pos, after, tok, name, opens_statement);
}

bool ends_on_line_fixed(std::string_view line, std::size_t pos, unit_kind kind) {
  // Most unit statements hold no ";": one look for it decides.
  const std::size_t semicolon = line.find(';', pos);
  if (semicolon == std::string_view::npos ||
      line.substr(pos, semicolon - pos).find('!') != std::string_view::npos)
    return false;
  std::size_t at = semicolon + 1;
  flags_record scratch;  // the END's words tell nothing of the unit statement
  if (!is_end_fixed(line, at, scratch)) return false;
  unit_name_field_t after_end;
  if (is_unit_keyword_fixed(line, at, after_end, false)) {
    if (after_end.kind != kind) return false;
    // The unit's name may follow, and nothing else.
    while (significant_char_at(line, at) && is_name_char(line[at])) ++at;
  }
  return !significant_char_at(line, at);
}

}  // namespace

bool is_prog_unit_keyword_fixed(std::string_view line, std::size_t& pos, unit_name_field_t& name) {
  return is_unit_keyword_fixed(line, pos, name, true);
}

bool is_prog_unit_keyword_read_fixed(std::string_view line, std::size_t& pos, std::size_t after,
                                     const token& tok, unit_name_field_t& name) {
  return is_unit_keyword_read_fixed(line, pos, after, tok, name, true);
}

bool is_unit_keyword_after_end_fixed(std::string_view line, std::size_t& pos,
                                     unit_name_field_t& name) {
  return is_unit_keyword_fixed(line, pos, name, false);
}

template <screening screen>
bool is_prefixed_function_fixed(std::string_view line, std::size_t& pos, unit_name_field_t& name) {
  name.len = 0;
  name.kind = unit_kind::none;
  std::size_t at = pos;
  token tok;
  if (!get_next_token_fixed(line, at, tok, name.flags)) return false;
  const bool module_prefix = tok.type == token_type::prog_unit_keyword && is_word(tok, "module") &&
                             module_prefixes_procedure(line, at, name.flags);
  if (tok.type != token_type::prefix_keyword && !module_prefix) return false;
  return prefix_leads_to_unit_fixed<screen>(line, at, pos, name);
}

template <screening screen>
bool prefix_leads_to_unit_fixed(std::string_view line, std::size_t at, std::size_t& pos,
                                unit_name_field_t& name) {
  name.len = 0;
  name.kind = unit_kind::none;
  token tok;
  for (;;) {
    std::size_t next = at;
    // A token that can spell no keyword and is no digit, "*" or "(" cannot
    // stand in a prefix: seen from its first letters, not read whole.
    if (!significant_char_at(line, next)) return false;
    if constexpr (screen == screening::on) {
      if (const char c = line[next]; !is_numeric(c) && class_of(c) != char_class::paren_star &&
                                     !may_begin_with_keyword_fixed(line, next))
        return false;
    }
    if (!get_next_token_fixed(line, next, tok, name.flags)) return false;
    // Only a unit keyword can end the scan; every token is read once.
    if (tok.type == token_type::prog_unit_keyword &&
        is_unit_keyword_read_fixed(line, at, next, tok, name, true)) {
      pos = at;
      return true;
    }
    const bool passes = tok.type == token_type::prog_unit_keyword && is_word(tok, "module")
                            ? module_prefixes_procedure(line, next, name.flags)
                            : passes_in_prefix(line, next, tok, name.flags);
    if (!passes) return false;
    at = next;
  }
}

template bool is_prefixed_function_fixed<screening::on>(std::string_view, std::size_t&,
                                                        unit_name_field_t&);
template bool is_prefixed_function_fixed<screening::off>(std::string_view, std::size_t&,
                                                         unit_name_field_t&);
template bool prefix_leads_to_unit_fixed<screening::on>(std::string_view, std::size_t, std::size_t&,
                                                        unit_name_field_t&);
template bool prefix_leads_to_unit_fixed<screening::off>(std::string_view, std::size_t,
                                                         std::size_t&, unit_name_field_t&);

bool is_interface_keyword_fixed(std::string_view line, std::size_t& pos, flags_record& seen) {
  return is_token_of_type<get_next_token_fixed>(line, pos, token_type::interface_keyword, seen);
}

bool is_end_fixed(std::string_view line, std::size_t& pos, flags_record& seen) {
  return is_token_of_type<get_next_token_fixed>(line, pos, token_type::end_keyword, seen);
}

}  // namespace kerfit
