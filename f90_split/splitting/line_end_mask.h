// The line ends among 64 bytes, found at once: the line reader takes the
// lines of a block from one such mask after another instead of searching
// from each line's start, which on short lines costs more than the search.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define KERFIT_LINE_END_MASK_SSE2 1
#endif

namespace kerfit {

inline constexpr std::size_t line_end_mask_width = 64;

// Bit i is set when p[i] is an LF, for i in [0, 64). All 64 bytes are read.
// Without vector instructions: eight bytes at a time, where a byte that
// equals LF becomes 0 and the high bit of each zero byte, and only of those,
// is gathered into one bit.
inline std::uint64_t line_end_mask_by_words(const char* p) {
  std::uint64_t mask = 0;
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t lows = 0x7F7F7F7F7F7F7F7Fu;
    constexpr std::uint64_t lfs = 0x0A0A0A0A0A0A0A0Au;
    for (int i = 0; i < 8; ++i) {
      std::uint64_t word;
      std::memcpy(&word, p + 8 * i, 8);
      const std::uint64_t x = word ^ lfs;
      const std::uint64_t zero_high_bits = ~(((x & lows) + lows) | x | lows);
      const std::uint64_t bits = ((zero_high_bits >> 7) * 0x0102040810204080u) >> 56;
      mask |= bits << (8 * i);
    }
  } else {
    for (std::size_t i = 0; i < line_end_mask_width; ++i)
      if (p[i] == '\n') mask |= std::uint64_t{1} << i;
  }
  return mask;
}

// The same mask, with vector compares where the machine has them.
inline std::uint64_t line_end_mask(const char* p) {
#ifdef KERFIT_LINE_END_MASK_SSE2
  const __m128i lf = _mm_set1_epi8('\n');
  std::uint64_t mask = 0;
  for (int i = 0; i < 4; ++i) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    const auto found = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lf)));
    mask |= static_cast<std::uint64_t>(found) << (16 * i);
  }
  return mask;
#else
  return line_end_mask_by_words(p);
#endif
}

}  // namespace kerfit
