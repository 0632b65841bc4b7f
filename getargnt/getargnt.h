// The command-line word store. On first use the process command line is taken
// as one text (jackets/getcommandline.h), cut to 250 characters, lower-cased
// and split into words at blanks and commas; word 1 is the program name and
// the words after it are the arguments. A double-quoted stretch is part of
// one word, blanks and commas included, and its quotes are dropped: names
// with blanks can be given. The option scan reads them only
// through `iargc` and `getarg`.
//
// A cut never passes a word off as typed: a word that runs across character
// 250 is dropped whole, and when any word (or part of one) lies past 250 the
// store says so. The lost words stay readable (`lost_words`), so the option
// scan can tell whether an input was among them.
//
// The messages of this store are exact lines on standard error, with their
// numbers in fixed fields, and the cut warning, a message line; none of them
// ends the run.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace kerfit {

inline constexpr int command_line_field = 250;  // characters of the command line kept
inline constexpr int max_words = 50;            // words kept: the program name and 49 arguments

// The store. Positions are 1-based, as in the messages.
struct foreign_record {
  std::int32_t word_count;  // words found, program name included; 0 for none or too many
  std::array<std::int32_t, max_words> word_start;     // first character of each word
  std::array<std::int32_t, max_words> word_end;       // last character of each word
  std::array<char, command_line_field> command_line;  // lower-cased
  // The same characters as typed: lower-casing moves nothing, so the word
  // positions hold for both. Input files are also looked for as typed. Both
  // hold the words' characters, quotes left out, from the start of each word.
  std::array<char, command_line_field> command_line_typed;
  bool overflow;  // more than 50 words: the two overflow lines were written
  // The command line from the first word not kept (a word cut at character
  // 250, or the rest after it) to its end, as typed; empty when nothing was
  // cut. It points into the text the store was filled from.
  std::string_view lost_words;
};
extern foreign_record foreign;

// The separators of words on the command line: the blank and the comma,
// outside double quotes.
constexpr bool is_word_separator(char c) { return c == ' ' || c == ','; }

// Takes the next word off the front of `text`, separators before it
// included, and returns it as it stands there, quotes and all: a
// double-quoted stretch belongs to its word, and a quote never closed runs
// to the end of `text`. Empty when only separators were left.
std::string_view next_raw_word(std::string_view& text);

// Fills `foreign` from the process command line on its first call; every
// later call returns at once.
void get_for_vals();

// Fills `foreign` from `text` (up to a NUL) as `get_for_vals` does from the
// process command line, replacing what it held: the first 250 characters,
// less a word that runs across character 250. Writes " *** Command line
// longer than 250 characters; words after character 250 were ignored" when a
// word or part of one lies past character 250, then the two overflow lines
// when a 51st word begins. `foreign.lost_words` points into `text`, which
// must outlive its use. Tests use it directly.
void fill_for_vals(std::string_view text);

// The number of arguments after the program name; -1 when no word was found
// (also after an overflow).
[[nodiscard]] std::int32_t iargc();

// Copies argument `k` (1-based) into `buf`, blank-padded, or cut to the size of
// `buf` after the four truncation lines. Outside 1 to iargc() it writes the
// three index lines and leaves `buf` as it was.
void getarg(std::int32_t k, std::span<char> buf);

// Like `getarg`, but copies the argument as typed (not lower-cased) and writes
// nothing: false, with `buf` unchanged, outside 1 to iargc().
bool getarg_typed(std::int32_t k, std::span<char> buf);

// Lower-cases the letters A to Z among the first `n` characters of `text`;
// every other byte stays as it is.
void downcase(std::span<char> text, std::int16_t n);

}  // namespace kerfit
