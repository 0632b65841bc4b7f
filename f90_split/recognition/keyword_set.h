// Keyword lookup one character at a time, for both tokenizers: a set holds
// the keywords that the text read so far is still a prefix of, narrowed by
// each further character with one table lookup. A text spells a keyword when
// the set holds one of exactly its length; once the set is empty, no keyword
// can follow, however the text goes on.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kerfit {

using keyword_set = std::uint32_t;  // bit k stands for keyword k of a table

template <std::size_t N>
class keyword_matcher {
  static_assert(N <= 32, "a keyword_set holds at most 32 keywords");

 public:
  static constexpr std::size_t longest = 13;  // the longest keyword kerfit knows
  static constexpr keyword_set all = N == 32 ? ~keyword_set{0} : (keyword_set{1} << N) - 1;

  constexpr explicit keyword_matcher(const std::array<std::string_view, N>& words)
      : words_(words) {
    for (std::size_t k = 0; k < N; ++k)
      for (std::size_t i = 0; i < words[k].size(); ++i)
        with_[i][static_cast<unsigned char>(words[k][i])] |= keyword_set{1} << k;
  }

  // Narrows `live` by character `c` at index `i` of the text.
  [[nodiscard]] constexpr keyword_set narrow(keyword_set live, std::size_t i, char c) const {
    return i < longest ? live & with_[i][static_cast<unsigned char>(c)] : 0;
  }

  // The index of the keyword in `live` that is `len` characters long, or N:
  // a text of that length that narrowed `live` spells it.
  [[nodiscard]] constexpr std::size_t spelled(keyword_set live, std::size_t len) const {
    for (; live != 0; live &= live - 1) {
      const auto k = static_cast<std::size_t>(__builtin_ctz(live));
      if (words_[k].size() == len) return k;
    }
    return N;
  }

  // The index of the keyword that `text` spells as a whole, or N.
  [[nodiscard]] constexpr std::size_t find(std::string_view text) const {
    keyword_set live = all;
    for (std::size_t i = 0; i < text.size() && live != 0; ++i) live = narrow(live, i, text[i]);
    return spelled(live, text.size());
  }

 private:
  std::array<std::string_view, N> words_;
  std::array<std::array<keyword_set, 256>, longest> with_{};
};

// Builds the matcher for the `word` fields of a table of rows.
template <typename Row, std::size_t N>
constexpr keyword_matcher<N> matcher_for(const std::array<Row, N>& rows) {
  std::array<std::string_view, N> words{};
  for (std::size_t k = 0; k < N; ++k) words[k] = rows[k].word;
  return keyword_matcher<N>(words);
}

}  // namespace kerfit
