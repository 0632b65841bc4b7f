#include "f90_split/recognition/screen_free.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "f90_split/recognition/char_classes.h"
#include "f90_split/recognition/keyword_set.h"
#include "f90_split/recognition/tokenizer_free.h"

namespace kerfit {
namespace {

// The screen words: a line matters only when its first lexeme is a keyword of
// the tokenizer's table or one of these words, which open lines that matter
// without being keywords of their own.
constexpr std::array<std::string_view, 2> opening_words{{"abstract", "contains"}};

constexpr auto screen_words = [] {
  std::array<std::string_view, free_keywords.size() + opening_words.size()> words{};
  std::size_t k = 0;
  for (const free_keyword_row& row : free_keywords) words[k++] = row.word;
  for (std::string_view word : opening_words) words[k++] = word;
  return words;
}();
constexpr auto screen_matcher = matcher_of<screen_words>();
static_assert(screen_matcher.find("abstract") != screen_words.size());
static_assert(screen_matcher.find("abstracts") == screen_words.size());

// The first look: three bytes turn most words away before any is matched.
constexpr three_letter_screen first_letters(screen_words);
constexpr bool may_begin_screen_word(char first, char second, char third) {
  return first_letters.may_begin(first, second, third);
}
static_assert(may_begin_screen_word('E', 'n', 'D') && may_begin_screen_word('a', 'B', 's'));
static_assert(!may_begin_screen_word('r', 'e', 's') && !may_begin_screen_word('d', 'o', ' '));
static_assert(!may_begin_screen_word('c', 'a', 'l') && !may_begin_screen_word('x', '=', '1'));

// The words whose reading token_of_screened_word leaves to the tokenizer. The
// keywords come first among the screen words, in the table's order.
constexpr std::size_t block_word = screen_matcher.find("block");
constexpr std::size_t endblock_word = screen_matcher.find("endblock");
constexpr std::size_t program_word = screen_matcher.find("program");
constexpr std::size_t blockdata_word = screen_matcher.find("blockdata");
static_assert(blockdata_word < free_keywords.size() &&
              free_keywords[blockdata_word].word == "blockdata");
static_assert(block_word < free_keywords.size() && endblock_word < free_keywords.size() &&
              program_word < free_keywords.size());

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

constexpr std::size_t module_word = screen_matcher.find("module");
static_assert(module_word < free_keywords.size());

// Whether the lexeme from the first significant byte at or after `pos` is
// PROCEDURE, whole: after MODULE it makes a MODULE PROCEDURE statement, which
// names procedures of a generic interface or opens a separate module
// procedure, and is an other_line either way. One in a hundred lines of real
// module code is one.
bool is_procedure_lexeme(std::string_view line, std::size_t pos) {
  constexpr std::string_view procedure = "procedure";
  next_non_blank_non_comment(line, pos);
  if (line.size() - pos < procedure.size()) return false;
  for (std::size_t i = 0; i < procedure.size(); ++i)
    if (to_lower(line[pos + i]) != procedure[i]) return false;
  pos += procedure.size();
  return pos == line.size() || ends_lexeme(line[pos]);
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
  } else if (word == module_word) {
    if (is_procedure_lexeme(line, pos)) return false;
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
