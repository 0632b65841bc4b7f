// The command-line word store: see getargnt.h.
//
// Only the blank and the comma separate words, and only outside double
// quotes: a double-quoted stretch belongs to the word it stands in, blanks
// and commas included, and its quotes are dropped, so "my file.f" (in
// quotes) is the one word `my file.f`. A tab or an apostrophe is an ordinary
// character.
#include "getargnt/getargnt.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "f90_split/ascii_case.h"
#include "f90_split/front_end/message.h"
#include "jackets/getcommandline.h"

namespace kerfit {

foreign_record foreign;

namespace {

bool for_vals_filled = false;

// Writes `prefix` followed by `n` right-justified in `width` columns, then
// `suffix`, as one exact line on standard error. A number too wide for its
// field fills it with asterisks, so the field keeps its width.
void write_numbered_line(std::string_view prefix, std::int32_t n, int width,
                         std::string_view suffix = {}, std::int32_t n2 = 0) {
  char line[128];
  std::size_t used = 0;
  const auto put_text = [&](std::string_view t) {
    std::copy(t.begin(), t.end(), line + used);
    used += t.size();
  };
  const auto put_number = [&](std::int32_t v) {
    char digits[16];
    const int len = std::snprintf(digits, sizeof digits, "%*d", width, static_cast<int>(v));
    if (len > width)
      std::fill_n(line + used, width, '*');
    else
      std::copy_n(digits, width, line + used);
    used += static_cast<std::size_t>(width);
  };
  put_text(prefix);
  put_number(n);
  if (!suffix.empty()) {
    put_text(suffix);
    put_number(n2);
  }
  write_exact_line(out_stream::err, std::string_view(line, used));
}

// Copies word k + 1 of `line` into `buf`, blank-padded or cut.
void copy_word(const std::array<char, command_line_field>& line, std::int32_t k,
               std::span<char> buf) {
  const auto index = static_cast<std::size_t>(k);  // word k + 1, 0-based
  const auto start = static_cast<std::size_t>(foreign.word_start[index] - 1);
  const int length = foreign.word_end[index] - foreign.word_start[index] + 1;
  const auto len = static_cast<std::size_t>(length);
  const std::size_t copied = std::min(len, buf.size());
  std::copy_n(line.begin() + static_cast<std::ptrdiff_t>(start), copied, buf.begin());
  std::fill(buf.begin() + static_cast<std::ptrdiff_t>(copied), buf.end(), ' ');
}

bool in_range(std::int32_t k) { return k >= 1 && k <= foreign.word_count - 1; }

// Cuts `text` to the characters kept: at most 250, and none of a word that
// runs across character 250 (that is, of which characters 250 and 251 both
// are part; a quoted stretch is part of its word). The rest goes to
// `foreign.lost_words`; the warning is written when the rest holds anything
// but separators.
std::string_view cut_command_line(std::string_view text) {
  foreign.lost_words = {};
  if (text.size() <= command_line_field) return text;
  std::size_t keep = command_line_field;
  std::string_view rest_of_text = text;
  while (true) {
    const std::string_view word = next_raw_word(rest_of_text);
    if (word.empty()) break;
    const auto start = static_cast<std::size_t>(word.data() - text.data());
    if (start >= command_line_field) break;
    if (start + word.size() > command_line_field) {
      keep = start;
      break;
    }
  }
  const std::string_view rest = text.substr(keep);
  if (std::ranges::all_of(rest, is_word_separator)) return text.substr(0, keep);
  foreign.lost_words = rest;
  message_line(out_stream::err)
      .text(" *** Command line longer than 250 characters; words after character 250 were ignored")
      .end();
  return text.substr(0, keep);
}

}  // namespace

void downcase(std::span<char> text, std::int16_t n) {
  const std::size_t count = n > 0 ? std::min(static_cast<std::size_t>(n), text.size()) : 0;
  for (std::size_t i = 0; i < count; ++i) text[i] = ascii_lower(text[i]);
}

void fill_for_vals(std::string_view text) {
  text = cut_command_line(text.substr(0, text.find('\0')));
  const auto len = static_cast<std::int32_t>(text.size());

  foreign.command_line.fill(' ');
  foreign.command_line_typed.fill(' ');
  std::copy(text.begin(), text.end(), foreign.command_line.begin());
  std::copy(text.begin(), text.end(), foreign.command_line_typed.begin());
  for_vals_filled = true;
  foreign.word_count = 0;
  foreign.overflow = false;
  if (len == 0) return;

  downcase(foreign.command_line, static_cast<std::int16_t>(len));

  // The quotes are left out: what follows a quote moves to the left within
  // both copies of the line, so that the word positions hold for both. A
  // line without quotes stays as it is.
  std::int32_t k = 1;     // the word being read or next to begin
  std::int32_t kept = 0;  // characters written back: all but the quotes
  bool in_word = false;
  bool quoted = false;
  const auto keep = [&kept](std::size_t at) {
    const auto to = static_cast<std::size_t>(kept);
    foreign.command_line[to] = foreign.command_line[at];
    foreign.command_line_typed[to] = foreign.command_line_typed[at];
    ++kept;
  };
  for (std::int32_t pos = 1; pos <= len; ++pos) {
    const auto at = static_cast<std::size_t>(pos - 1);
    const char c = foreign.command_line[at];
    if (!quoted && is_word_separator(c)) {
      if (in_word) {
        foreign.word_end[static_cast<std::size_t>(k - 1)] = kept;
        ++k;
        in_word = false;
      }
      keep(at);
      continue;
    }
    if (!in_word && !foreign.overflow) {
      if (k > max_words) {
        write_exact_line(out_stream::err, " internal error in getarg");
        write_exact_line(out_stream::err, " more than 50 tokens on command line");
        // The run then sees no arguments at all; the rest of the line still
        // loses its quotes, as the words before it did.
        foreign.overflow = true;
      } else {
        foreign.word_start[static_cast<std::size_t>(k - 1)] = kept + 1;
        in_word = true;
      }
    }
    if (c == '"') {
      quoted = !quoted;
      continue;
    }
    keep(at);
  }
  std::fill(foreign.command_line.begin() + kept, foreign.command_line.end(), ' ');
  std::fill(foreign.command_line_typed.begin() + kept, foreign.command_line_typed.end(), ' ');
  if (foreign.overflow) {
    foreign.word_count = 0;
  } else if (in_word) {
    foreign.word_end[static_cast<std::size_t>(k - 1)] = kept;
    foreign.word_count = k;
  } else {
    foreign.word_count = k - 1;
  }
}

std::string_view next_raw_word(std::string_view& text) {
  const auto start = std::ranges::find_if_not(text, is_word_separator);
  text.remove_prefix(static_cast<std::size_t>(start - text.begin()));
  bool quoted = false;
  std::size_t end = 0;
  for (; end < text.size(); ++end) {
    const char c = text[end];
    if (c == '"') quoted = !quoted;
    if (!quoted && is_word_separator(c)) break;
  }
  const std::string_view word = text.substr(0, end);
  text.remove_prefix(end);
  return word;
}

void get_for_vals() {
  if (for_vals_filled) return;
  const char* p = nullptr;
  getcommandline(p);
  // The whole text: what lies past character 250 is not split, but the store
  // must see whether anything does, and keep it for the option scan.
  fill_for_vals(p == nullptr ? std::string_view() : std::string_view(p));
}

std::int32_t iargc() {
  get_for_vals();
  return foreign.word_count - 1;
}

void getarg(std::int32_t k, std::span<char> buf) {
  get_for_vals();
  if (!in_range(k)) {
    write_exact_line(out_stream::err, " error in use of subroutine getarg");
    write_numbered_line(" program requested argument ", k, 4);
    write_numbered_line(" arguments on command line were in range 1 to ", foreign.word_count - 1,
                        4);
    return;
  }
  const auto index = static_cast<std::size_t>(k);
  const std::int32_t len = foreign.word_end[index] - foreign.word_start[index] + 1;
  const auto buf_len = static_cast<std::int32_t>(buf.size());
  if (len > buf_len) {
    write_exact_line(out_stream::err, " Error in call to getarg:");
    write_numbered_line(" Token ", k, 5, " on command line was of length ", len);
    write_numbered_line(" Input parameter string was of length ", buf_len, 5);
    write_exact_line(out_stream::err, " Token will be truncated");
  }
  copy_word(foreign.command_line, k, buf);
}

bool getarg_typed(std::int32_t k, std::span<char> buf) {
  get_for_vals();
  if (!in_range(k)) return false;
  copy_word(foreign.command_line_typed, k, buf);
  return true;
}

}  // namespace kerfit
