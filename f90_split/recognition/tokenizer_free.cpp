#include "f90_split/recognition/tokenizer_free.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "f90_split/recognition/char_classes.h"
#include "f90_split/recognition/keyword_set.h"

namespace kerfit {
namespace {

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

}  // namespace kerfit
