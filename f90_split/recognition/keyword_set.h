// Keyword lookup one character at a time, for both tokenizers: a set holds
// the keywords that the text read so far is still a prefix of, narrowed by
// each further character with one table lookup. A text spells a keyword when
// the set holds one of exactly its length; once the set is empty, no keyword
// can follow, however the text goes on.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

namespace kerfit {

// Bit k stands for keyword k of a table; tables of up to 32 words use the
// smaller word, so their narrowing tables take half the cache.
template <std::size_t N>
using keyword_set_for = std::conditional_t<(N <= 32), std::uint32_t, std::uint64_t>;

// The length of the longest of `words`.
template <std::size_t N>
constexpr std::size_t longest_word(const std::array<std::string_view, N>& words) {
  std::size_t longest = 0;
  for (std::string_view word : words) longest = word.size() > longest ? word.size() : longest;
  return longest;
}

// Matches the N words it is built from, none longer than `Longest`
// characters; matcher_of builds one sized to its words.
template <std::size_t N, std::size_t Longest>
class keyword_matcher {
  static_assert(N <= 64, "a keyword set holds at most 64 keywords");

 public:
  using set = keyword_set_for<N>;
  static constexpr std::size_t longest = Longest;
  static constexpr int bits = static_cast<int>(sizeof(set) * 8);
  static constexpr set all = N == bits ? ~set{0} : (set{1} << N) - 1;

  // The words are lower case; the letters A to Z narrow like a to z.
  constexpr explicit keyword_matcher(const std::array<std::string_view, N>& words) {
    for (std::size_t k = 0; k < N; ++k) {
      // A longer word could never be found; in a constant expression this
      // stops the build.
      if (words[k].size() > longest) throw "keyword longer than keyword_matcher::longest";
      of_length_[words[k].size()] |= set{1} << k;
      for (std::size_t i = 0; i < words[k].size(); ++i) {
        const char c = words[k][i];
        with_[i][static_cast<unsigned char>(c)] |= set{1} << k;
        if (c >= 'a' && c <= 'z')
          with_[i][static_cast<unsigned char>(c - 'a' + 'A')] |= set{1} << k;
      }
    }
  }

  // Narrows `live` by character `c` at index `i` of the text.
  [[nodiscard]] constexpr set narrow(set live, std::size_t i, char c) const {
    return i < longest ? live & with_[i][static_cast<unsigned char>(c)] : 0;
  }

  // Whether `live` holds a keyword `len` characters long: a text of that
  // length that narrowed `live` spells one.
  [[nodiscard]] constexpr bool spells_some(set live, std::size_t len) const {
    return len <= longest && (live & of_length_[len]) != 0;
  }

  // The index of the keyword in `live` that is `len` characters long, or N:
  // a text of that length that narrowed `live` spells it.
  [[nodiscard]] constexpr std::size_t spelled(set live, std::size_t len) const {
    if (len > longest) return N;
    const set whole = live & of_length_[len];
    return whole == 0 ? N : static_cast<std::size_t>(std::countr_zero(whole));
  }

  // The index of the keyword that `text` spells as a whole, or N.
  [[nodiscard]] constexpr std::size_t find(std::string_view text) const {
    set live = all;
    for (std::size_t i = 0; i < text.size() && live != 0; ++i) live = narrow(live, i, text[i]);
    return spelled(live, text.size());
  }

 private:
  std::array<std::array<set, 256>, longest> with_{};
  std::array<set, longest + 1> of_length_{};  // the keywords of each length
};

// A first look at three bytes: whether any of a list of words (lower case,
// each at least three letters long) begins with them, in either case. Two
// table loads and a mask; a byte that is no letter begins no word.
class three_letter_screen {
 public:
  template <std::size_t N>
  constexpr explicit three_letter_screen(const std::array<std::string_view, N>& words) {
    for (int c = 'a'; c <= 'z'; ++c) {
      const auto lower = static_cast<std::size_t>(c);
      const std::size_t upper = lower - 'a' + 'A';
      index_[lower] = index_[upper] = static_cast<std::uint8_t>(c - 'a');
      bit_[lower] = bit_[upper] = std::uint32_t{1} << (c - 'a');
    }
    for (std::string_view word : words) {
      if (word.size() < 3) throw "a screened word needs three letters";
      third_[pair(word[0], word[1])] |= bit_[static_cast<unsigned char>(word[2])];
    }
  }

  [[nodiscard]] constexpr bool may_begin(char first, char second, char third) const {
    return (third_[pair(first, second)] & bit_[static_cast<unsigned char>(third)]) != 0;
  }

 private:
  static constexpr std::uint8_t no_letter = 26;  // its row and column stay empty
  [[nodiscard]] constexpr std::size_t pair(char first, char second) const {
    return index_[static_cast<unsigned char>(first)] * std::size_t{27} +
           index_[static_cast<unsigned char>(second)];
  }
  std::array<std::uint8_t, 256> index_ = [] {
    std::array<std::uint8_t, 256> t{};
    t.fill(no_letter);
    return t;
  }();
  std::array<std::uint32_t, 256> bit_{};
  std::array<std::uint32_t, 27 * 27> third_{};
};

// The `word` fields of a table of rows, in the table's order.
template <typename Row, std::size_t N>
constexpr std::array<std::string_view, N> words_of(const std::array<Row, N>& rows) {
  std::array<std::string_view, N> words{};
  for (std::size_t k = 0; k < N; ++k) words[k] = rows[k].word;
  return words;
}

// The matcher for `words`, a constant array of string views, sized to the
// longest of them.
template <const auto& words>
constexpr auto matcher_of() {
  return keyword_matcher<words.size(), longest_word(words)>(words);
}

}  // namespace kerfit
