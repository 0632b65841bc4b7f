#include "f90_split/recognition/tokenizer_free.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "f90_split/recognition/char_classes.h"
#include "f90_split/recognition/keyword_set.h"

namespace kerfit {
namespace {

// A lexeme that starts with one of these is that one character.
constexpr bool stands_alone(char c) {
  return class_of(c) == char_class::digit || class_of(c) == char_class::paren_star;
}

// The seven characters that end a lexeme begun by anything else: ")", "(",
// "&", "!", "*", blank and tab. A table, since every character of every
// lexeme is tested.
constexpr auto lexeme_ends = [] {
  std::array<bool, 256> t{};
  for (int c = 0; c < 256; ++c) {
    const char_class k = class_of(static_cast<char>(c));
    t[static_cast<std::size_t>(c)] = k == char_class::paren_star || k == char_class::blank ||
                                     k == char_class::bang || k == char_class::amp;
  }
  return t;
}();
constexpr bool ends_lexeme(char c) { return lexeme_ends[static_cast<unsigned char>(c)]; }
static_assert(ends_lexeme('&') && ends_lexeme('\t') && !ends_lexeme(',') && !ends_lexeme('\0'));

struct keyword_row {
  std::string_view word;
  token_type type;
};

// Whole-lexeme keywords. BLOCK and ENDBLOCK are keywords only with DATA after
// them, which a look-ahead decides (below); alone they stay other_token, so
// ENDBLOCK ends a BLOCK construct and only ENDBLOCK DATA and ENDBLOCKDATA end
// a unit. PURE, ELEMENTAL, IMPURE, NON_RECURSIVE and CLASS stand before
// FUNCTION and SUBROUTINE in modern code like the type words.
constexpr std::array<keyword_row, 31> free_keywords{{
    {"complex", token_type::prefix_keyword},
    {"recursive", token_type::prefix_keyword},
    {"double", token_type::prefix_keyword},
    {"byte", token_type::prefix_keyword},
    {"type", token_type::prefix_keyword},
    {"real", token_type::prefix_keyword},
    {"integer", token_type::prefix_keyword},
    {"character", token_type::prefix_keyword},
    {"logical", token_type::prefix_keyword},
    {"pure", token_type::prefix_keyword},
    {"elemental", token_type::prefix_keyword},
    {"impure", token_type::prefix_keyword},
    {"non_recursive", token_type::prefix_keyword},
    {"class", token_type::prefix_keyword},
    {"module", token_type::prog_unit_keyword},
    {"submodule", token_type::prog_unit_keyword},
    {"subroutine", token_type::prog_unit_keyword},
    {"function", token_type::prog_unit_keyword},
    {"program", token_type::prog_unit_keyword},
    {"blockdata", token_type::prog_unit_keyword},
    {"block", token_type::other_token},
    {"endsubroutine", token_type::endprogunit_keyword},
    {"endprogram", token_type::endprogunit_keyword},
    {"endmodule", token_type::endprogunit_keyword},
    {"endsubmodule", token_type::endprogunit_keyword},
    {"endfunction", token_type::endprogunit_keyword},
    {"endblockdata", token_type::endprogunit_keyword},
    {"endblock", token_type::other_token},
    {"endinterface", token_type::endinterface_keyword},
    {"interface", token_type::interface_keyword},
    {"end", token_type::end_keyword},
}};

constexpr auto free_words = words_of(free_keywords);
constexpr auto free_matcher = matcher_of<free_words>();
constexpr std::size_t not_a_keyword = free_keywords.size();

constexpr token_type keyword_type(std::string_view lexeme) {
  const std::size_t k = free_matcher.find(lexeme);
  return k == not_a_keyword ? token_type::other_token : free_keywords[k].type;
}
static_assert(keyword_type("end") == token_type::end_keyword);
static_assert(keyword_type("pure") == token_type::prefix_keyword);
static_assert(keyword_type("submodule") == token_type::prog_unit_keyword);
static_assert(keyword_type("endblockdata") == token_type::endprogunit_keyword);
// "endblock" alone closes a BLOCK construct; the DATA look-ahead decides.
static_assert(keyword_type("endblock") == token_type::other_token);
static_assert(keyword_type("enddo") == token_type::other_token);
static_assert(keyword_type("doubleprecision") == token_type::other_token);
static_assert(keyword_type("non_recursive") == token_type::prefix_keyword);
static_assert(keyword_type("x") == token_type::other_token);

// The screen in front of the classifier: a line matters only when its first
// lexeme is a keyword of the table or one of these words, which open lines
// that matter without being keywords of their own.
constexpr std::array<std::string_view, 2> opening_words{{"abstract", "contains"}};

constexpr auto screen_words = [] {
  std::array<std::string_view, free_keywords.size() + opening_words.size()> words{};
  std::size_t k = 0;
  for (const keyword_row& row : free_keywords) words[k++] = row.word;
  for (std::string_view word : opening_words) words[k++] = word;
  return words;
}();
constexpr auto screen_matcher = matcher_of<screen_words>();
static_assert(screen_matcher.find("abstract") != screen_words.size());
static_assert(screen_matcher.find("abstracts") == screen_words.size());

// One look at three bytes turns most words away before any is matched.
constexpr three_letter_screen first_letters(screen_words);
constexpr bool may_begin_screen_word(char first, char second, char third) {
  return first_letters.may_begin(first, second, third);
}
static_assert(may_begin_screen_word('E', 'n', 'D') && may_begin_screen_word('a', 'B', 's'));
static_assert(!may_begin_screen_word('r', 'e', 's') && !may_begin_screen_word('d', 'o', ' '));
static_assert(!may_begin_screen_word('c', 'a', 'l') && !may_begin_screen_word('x', '=', '1'));

// BLOCK DATA and ENDBLOCK DATA: a second cursor one character past the one
// that ended the first word looks for the lexeme "data".
bool data_follows(std::string_view line, std::size_t after_word, std::size_t& after_data) {
  std::size_t look = after_word + 1;
  token_text scratch;
  if (!get_next_lexeme_free(line, look, scratch) || scratch.view() != "data") return false;
  after_data = look;
  return true;
}

void set_text(token_text& text, std::string_view word) {
  for (std::size_t i = 0; i < word.size(); ++i) text.chars[i] = word[i];
  text.len = static_cast<std::int32_t>(word.size());
}

}  // namespace

namespace {

// What a byte is to a lexeme begun by anything else, in one lookup: its
// lower-case form, or `lexeme_end` for the seven bytes that end the lexeme.
constexpr std::uint16_t lexeme_end = 0x100;
constexpr auto lexeme_bytes = [] {
  std::array<std::uint16_t, 256> t{};
  for (int c = 0; c < 256; ++c) {
    const char byte = static_cast<char>(c);
    t[static_cast<std::size_t>(c)] =
        ends_lexeme(byte) ? lexeme_end : static_cast<unsigned char>(to_lower(byte));
  }
  return t;
}();

// Reads the lexeme at `pos` (a significant character) into `lexeme`, lower-
// cased, narrowing the keyword candidates as it goes; `pos` moves past it.
// Returns the candidates that the lexeme's text leaves.
inline auto read_lexeme(std::string_view line, std::size_t& pos, token_text& lexeme) {
  // Lines from the reader are at most 132 columns, so a lexeme always fits;
  // a longer view handed in by another caller keeps only the field's worth of
  // text (no keyword is that long) while the cursor still passes the lexeme.
  const std::string_view rest = line.substr(pos);
  const std::size_t room = rest.size() < lexeme.chars.size() ? rest.size() : lexeme.chars.size();
  lexeme.chars[0] = to_lower(rest[0]);
  auto live = free_matcher.narrow(free_matcher.all, 0, lexeme.chars[0]);
  std::size_t n = 1;
  if (!stands_alone(rest[0])) {
    // Most lexemes are names: the candidates die after a letter or two, and
    // the rest is only copied.
    for (; n < room && live != 0; ++n) {
      const std::uint16_t byte = lexeme_bytes[static_cast<unsigned char>(rest[n])];
      if (byte == lexeme_end) break;
      lexeme.chars[n] = static_cast<char>(byte);
      live = free_matcher.narrow(live, n, lexeme.chars[n]);
    }
    for (; n < room; ++n) {
      const std::uint16_t byte = lexeme_bytes[static_cast<unsigned char>(rest[n])];
      if (byte == lexeme_end) break;
      lexeme.chars[n] = static_cast<char>(byte);
    }
    const std::size_t kept = n;
    while (n < rest.size() && !ends_lexeme(rest[n])) ++n;
    lexeme.len = static_cast<std::int32_t>(kept);
  } else {
    lexeme.len = 1;
  }
  pos += n;
  return live;
}

constexpr std::size_t index_of(std::string_view word) {
  for (std::size_t k = 0; k < free_keywords.size(); ++k)
    if (free_keywords[k].word == word) return k;
  return not_a_keyword;
}
constexpr std::size_t block_word = index_of("block");
constexpr std::size_t endblock_word = index_of("endblock");
constexpr std::size_t program_word = index_of("program");
constexpr std::size_t blockdata_word = index_of("blockdata");
static_assert(block_word != not_a_keyword && endblock_word != not_a_keyword &&
              program_word != not_a_keyword && blockdata_word != not_a_keyword);

}  // namespace

bool get_next_lexeme_free(std::string_view line, std::size_t& pos, token_text& lexeme) {
  if (next_non_blank_non_comment(line, pos) == '\0' && (pos >= line.size() || line[pos] == '!'))
    return false;
  (void)read_lexeme(line, pos, lexeme);
  return true;
}

bool get_next_token_free(std::string_view line, std::size_t& pos, token& tok, flags_record& seen) {
  tok.type = token_type::other_token;
  if (next_non_blank_non_comment(line, pos) == '\0' && (pos >= line.size() || line[pos] == '!')) {
    tok.type = token_type::no_token;
    return false;
  }
  const auto live = read_lexeme(line, pos, tok.text);
  if (tok.text.len == 1) return true;
  const std::size_t k = free_matcher.spelled(live, static_cast<std::size_t>(tok.text.len));
  if (k == not_a_keyword) return true;

  if (k == block_word || k == endblock_word) {
    const bool ends = k == endblock_word;
    std::size_t after_data = 0;
    if (data_follows(line, pos, after_data)) {
      tok.type = ends ? token_type::endprogunit_keyword : token_type::prog_unit_keyword;
      set_text(tok.text, "data");
      pos = after_data;
      if (!ends) seen.block_data_seen = true;
    }
    return true;
  }

  tok.type = free_keywords[k].type;
  if (k == program_word) seen.program_seen = true;
  if (k == blockdata_word) seen.block_data_seen = true;
  return true;
}

bool skip_to_closing_parenthesis_free(std::string_view line, std::size_t& pos, flags_record& seen) {
  for (int depth = 1;;) {
    next_non_blank_non_comment(line, pos);
    if (pos >= line.size() || line[pos] == '!') return false;
    const char c = line[pos];
    if (c == '(' || c == ')') {
      ++pos;
      depth += c == '(' ? 1 : -1;
      if (depth == 0) return true;
    } else if (stands_alone(c)) {
      ++pos;
    } else if (const char first = to_lower(c); first == 'p' || first == 'b') {
      // PROGRAM, BLOCKDATA and BLOCK DATA set a flag of `seen` wherever they
      // are read, so such a lexeme is read as a token.
      token tok;
      (void)get_next_token_free(line, pos, tok, seen);
    } else {
      do ++pos;
      while (pos < line.size() && !ends_lexeme(line[pos]));
    }
  }
}

bool no_more_tokens(std::string_view line, std::size_t pos, flags_record& seen) {
  token scratch;
  return !get_next_token_free(line, pos, scratch, seen);
}

namespace {

// The screen words, each in a block of its own padded with NULs, for
// token_of_screened_word to copy whole.
constexpr auto padded_screen_words = [] {
  std::array<std::array<char, screened_text_block>, screen_words.size()> t{};
  for (std::size_t k = 0; k < screen_words.size(); ++k)
    for (std::size_t i = 0; i < screen_words[k].size(); ++i) t[k][i] = screen_words[k][i];
  return t;
}();
static_assert(longest_word(screen_words) <= screened_text_block);

constexpr std::size_t end_word = [] {
  for (std::size_t k = 0; k < screen_words.size(); ++k)
    if (screen_words[k] == "end") return k;
  return screen_words.size();
}();

// The screen word that the lexeme at `pos` spells, once its first three
// letters may begin one; `pos` moves past what was read. Inline: a third of
// the lines of modern code come this far (declarations, END DO).
inline std::size_t screen_word_after_three_letters(std::string_view line, std::size_t& pos) {
  // The three are letters, so none ends the lexeme: they narrow at once.
  auto live = screen_matcher.narrow(screen_matcher.all, 0, line[pos]);
  live = screen_matcher.narrow(live, 1, line[pos + 1]);
  live = screen_matcher.narrow(live, 2, line[pos + 2]);
  std::size_t i = 3;
  for (; pos + i < line.size() && !ends_lexeme(line[pos + i]); ++i) {
    live = screen_matcher.narrow(live, i, line[pos + i]);
    if (live == 0) return screen_words.size();  // no keyword goes on like this
  }
  pos += i;
  return screen_matcher.spelled(live, i);
}

// The screen word that the lexeme at `pos` (a significant character) spells,
// or screen_words.size(); `pos` moves past what was read. Most lexemes fail
// the three-letter look, which stays inline in the caller.
inline std::size_t screen_word_at(std::string_view line, std::size_t& pos) {
  // Every screen word begins with three letters; a lexeme begun by anything
  // else, a digit, "(", ")" or "*" standing alone included, is none.
  if (!may_begin_screen_word_free(line, pos)) return screen_words.size();
  return screen_word_after_three_letters(line, pos);
}

constexpr bool is_prefix_word(std::size_t word) {
  return word < free_keywords.size() && free_keywords[word].type == token_type::prefix_keyword;
}

// The bytes that the step over a declaration's group stops at: the
// parentheses and "!". Every other byte is passed with one lookup.
constexpr auto group_stops = [] {
  std::array<bool, 256> t{};
  for (const char c : {'(', ')', '!'}) t[static_cast<unsigned char>(c)] = true;
  return t;
}();

// Steps `pos` from a "(" past its matching ")" as bytes: "(" and ")" are
// lexemes of their own, and no other lexeme holds one. False when a "!" or
// the end of the line comes first. The full path reads the group as tokens,
// noting PROGRAM and BLOCK DATA; a line this step lets the screen turn away
// is other_line, on which those notes mean nothing.
bool skip_group_bytes(std::string_view line, std::size_t& pos) {
  int depth = 0;
  for (; pos < line.size(); ++pos) {
    const char c = line[pos];
    if (!group_stops[static_cast<unsigned char>(c)]) continue;
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (--depth == 0) {
        ++pos;
        return true;
      }
    } else {
      return false;  // a comment
    }
  }
  return false;
}

// From just past a prefix word: true when the statement is a declaration
// («real(dp), intent(in) :: x», «integer :: n = 0»). A prefix that leads
// to FUNCTION or SUBROUTINE goes on after the word and a parenthesised
// group with a letter, a digit, "*" or "(", so any other byte there ends
// the prefix scan short of a unit keyword, and the line is an other_line.
bool is_declaration_after_prefix(std::string_view line, std::size_t pos) {
  char c = next_non_blank_non_comment(line, pos);
  if (c == '(') {
    if (!skip_group_bytes(line, pos)) return false;
    c = next_non_blank_non_comment(line, pos);
  }
  return !is_alpha(c) && !is_numeric(c) && c != '*' && c != '(';
}

// Whether the lexeme at `pos`, three letters long at least, is END: the
// commonest word of the screen (END DO, END IF), told at once. ORing in
// 0x20 makes only "E" and "e" an "e", and so on.
bool is_end_lexeme(std::string_view line, std::size_t pos) {
  return (line[pos] | 0x20) == 'e' && (line[pos + 1] | 0x20) == 'n' &&
         (line[pos + 2] | 0x20) == 'd' && (pos + 3 == line.size() || ends_lexeme(line[pos + 3]));
}

}  // namespace

bool may_begin_screen_word_free(std::string_view line, std::size_t pos) {
  return pos + 2 < line.size() && may_begin_screen_word(line[pos], line[pos + 1], line[pos + 2]);
}

bool may_begin_with_keyword_free(std::string_view line, std::size_t pos) {
  next_non_blank_non_comment(line, pos);
  screened_words read{};
  return may_begin_screen_word_free(line, pos) && screened_word_may_matter_free(line, pos, read);
}

bool screened_word_may_matter_free(std::string_view line, std::size_t pos, screened_words& read) {
  std::size_t word = end_word;
  if (is_end_lexeme(line, pos))
    pos += 3;
  else
    word = screen_word_after_three_letters(line, pos);
  if (is_prefix_word(word)) {
    if (is_declaration_after_prefix(line, pos)) return false;
  } else if (word != end_word) {
    if (word == screen_words.size()) return false;
  }
  read.first = word;
  read.after_first = pos;
  read.second = no_screened_word;
  if (word != end_word) return true;
  // END matters alone, or before a word of the screen (a unit keyword,
  // INTERFACE, a prefix word); END DO, END IF and the like do not.
  if (next_non_blank_non_comment(line, pos) == '\0' && (pos >= line.size() || line[pos] == '!'))
    return true;
  const std::size_t second = screen_word_at(line, pos);
  if (second == screen_words.size()) return false;
  read.second = second;
  read.after_second = pos;
  return true;
}

bool token_of_screened_word(std::size_t word, token& tok) {
  // The screen words are whole lexemes, which the tokenizer stores lower-
  // cased: the word's own text, copied as one block of the padded table.
  if (word >= screen_words.size() || word == block_word || word == endblock_word ||
      word == program_word || word == blockdata_word)
    return false;
  tok.type = word < free_keywords.size() ? free_keywords[word].type : token_type::other_token;
  std::memcpy(tok.text.chars.data(), padded_screen_words[word].data(), screened_text_block);
  tok.text.len = static_cast<std::int32_t>(screen_words[word].size());
  return true;
}

}  // namespace kerfit
