// Sixteen bytes to hold a text against in one step: the first bytes of the
// block count, the rest are ignored, compared as one vector or two words.
#ifndef RELEASEDIFF_INTERNAL_SIMD_MASKED_BLOCK_H_
#define RELEASEDIFF_INTERNAL_SIMD_MASKED_BLOCK_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "internal/simd/sse2.h"
#include "internal/simd/words.h"

namespace simd {

// Up to 16 bytes, as two words with the masks of the bytes that count, the
// first byte in the low bits, and a bit for each of the 16 bytes that does
// not. Aligned, so that the vector comparison takes the words as one
// operand.
struct alignas(16) MaskedBlock {
  std::uint64_t Words[2] = {};
  std::uint64_t Masks[2] = {};
  unsigned Ignored = 0xFFFFu;
};

// The block of `bytes` (16 at most); those past them are ignored.
constexpr MaskedBlock MakeMaskedBlock(std::string_view bytes) {
  MaskedBlock b;
  b.Ignored = 0xFFFFu & ~((1u << bytes.size()) - 1);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    b.Words[i / 8] |=
        static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[i]))
        << (8 * (i % 8));
    b.Masks[i / 8] |= std::uint64_t{0xFF} << (8 * (i % 8));
  }
  return b;
}

// The block of the `length` (16 at most) bytes at `p`, whose 16 bytes must
// all be readable: two loads and masks, without a loop.
inline MaskedBlock MaskedBlockAt(const char* p, std::size_t length) {
  const auto prefix = [](std::size_t n) {  // the low n bytes, n <= 8
    return n >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * n)) - 1;
  };
  MaskedBlock b;
  b.Masks[0] = prefix(length);
  b.Masks[1] = length > 8 ? prefix(length - 8) : 0;
  b.Words[0] = Load64(p) & b.Masks[0];
  b.Words[1] = Load64(p + 8) & b.Masks[1];
  b.Ignored = 0xFFFFu & ~((1u << length) - 1);
  return b;
}

// Whether the words `w0` and `w1` (16 bytes, the first in the low bits of
// `w0`) hold the bytes of `b` where they count.
constexpr bool WordsMatch(std::uint64_t w0, std::uint64_t w1,
                          const MaskedBlock& b) {
  return (((w0 ^ b.Words[0]) & b.Masks[0]) |
          ((w1 ^ b.Words[1]) & b.Masks[1])) == 0;
}

// Whether the 16 bytes at `p`, which must all be readable, hold the bytes
// of `b` where they count. One vector comparison where there is one: for
// the release list's runs of white space and the plain field keys, 4.9%
// fewer instructions on dense0 and on skewed than the two masked words.
// Tested by MaskedBlockTest.MatchesExactlyTheCountedBytes.
inline bool BlockMatches(const char* p, const MaskedBlock& b) {
#if defined(RELEASEDIFF_SSE2)
  const __m128i text = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i bytes =
      _mm_load_si128(reinterpret_cast<const __m128i*>(b.Words));
  const auto same =
      static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(text, bytes)));
  return (same | b.Ignored) == 0xFFFFu;
#else
  return WordsMatch(Load64(p), Load64(p + 8), b);
#endif
}

}  // namespace simd

#endif  // RELEASEDIFF_INTERNAL_SIMD_MASKED_BLOCK_H_
