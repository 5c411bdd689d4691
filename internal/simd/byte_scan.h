// Scans of a text for the places of a few bytes, eight bytes per step in a
// word, or of a few pairs of bytes, sixteen in a vector where the text is
// followed by padding; and the last place of one byte, sixteen bytes per
// step from the end.
#ifndef RELEASEDIFF_INTERNAL_SIMD_BYTE_SCAN_H_
#define RELEASEDIFF_INTERNAL_SIMD_BYTE_SCAN_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "internal/simd/sse2.h"
#include "internal/simd/words.h"

namespace simd {

// Calls `at(pos)`, in ascending order, for every position of `s` whose byte
// is one of `bytes` (and perhaps for a few whose byte is not: `at` decides),
// eight bytes per step. Returns true as soon as `at` does. A byte loop
// instead is 1.3% more instructions on M and 1.9% on skewed; tested by
// ByteScanTest.AnyAtBytesOffersEveryMatch.
template <class At, class... Bytes>
inline bool AnyAtBytes(std::string_view s, At at, Bytes... bytes) {
  for (std::size_t i = 0; i < s.size(); i += 8) {
    std::uint64_t word = 0;
    if (i + 8 <= s.size()) {
      word = Load64(s.data() + i);
    } else {
      for (std::size_t k = i; k < s.size(); ++k) {
        word |= static_cast<std::uint64_t>(static_cast<unsigned char>(s[k]))
                << (8 * (k - i));
      }
    }
    std::uint64_t candidates =
        (ByteCandidates(word, static_cast<unsigned char>(bytes)) | ...);
    while (candidates != 0) {
      const std::size_t pos = i + (__builtin_ctzll(candidates) >> 3);
      if (pos < s.size() && at(pos)) return true;
      candidates &= candidates - 1;
    }
  }
  return false;
}

// Two bytes in a row: `First`, then `Second`.
struct BytePair {
  char First;
  char Second;
};

// Calls `at(pos)`, in ascending order, for the positions of `s` that open
// one of `pairs` (the pair's second byte may be the first byte after `s`),
// and for no others; returns true as soon as `at` does. `s` must be
// followed by at least 16 readable bytes, which open no pair. Sixteen
// bytes per step where there is a vector unit, each block compared with
// the pairs' first bytes and, one byte on, their second: the asset names'
// noise verdict, lowered onto the stack with zero bytes after them, meets
// a hyphen or a dot every few bytes, but a pair that opens a noise part
// seldom (offered each hyphen, underscore, dot and "h" instead, 0.9% more
// instructions on tiny and 0.5% on service2000; the plain loop, 5.0% and
// 3.0% more).
// Tested by ByteScanTest.PairScanOffersExactlyThePairs.
template <class At, class... Pairs>
inline bool AnyAtPairsPadded(std::string_view s, At at, Pairs... pairs) {
#if defined(RELEASEDIFF_SSE2)
  for (std::size_t i = 0; i < s.size(); i += 16) {
    const __m128i block =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + i));
    const __m128i next =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + i + 1));
    const __m128i hits = ((_mm_cmpeq_epi8(block, _mm_set1_epi8(pairs.First)) &
                           _mm_cmpeq_epi8(next, _mm_set1_epi8(pairs.Second))) |
                          ...);
    auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
    while (mask != 0) {
      if (at(i + static_cast<std::size_t>(__builtin_ctz(mask)))) return true;
      mask &= mask - 1;
    }
  }
  return false;
#else
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char first = s[i];
    const char second = s.data()[i + 1];
    if (((first == pairs.First && second == pairs.Second) || ...) && at(i)) {
      return true;
    }
  }
  return false;
#endif
}

// The position of the last byte of `s` that equals `b`, or npos. Reads
// only the bytes of `s`: sixteen per step from the end where there is a
// vector unit and `s` has sixteen, the last step overlapping the one
// before it. The asset names cut from paths look for their last "/" this
// way (a byte loop instead is 5.3% more instructions on service2000);
// tested by ByteScanTest.FindLastByteFindsTheLastAtEveryPlace.
inline std::size_t FindLastByte(std::string_view s, char b) {
#if defined(RELEASEDIFF_SSE2)
  if (s.size() >= 16) {
    const __m128i needle = _mm_set1_epi8(b);
    std::size_t end = s.size();
    for (;;) {  // Hot: paths, sixteen bytes per step.
      // No byte at or after `end` is `b`, so the highest hit of an
      // overlapping block is below it.
      const std::size_t at = end >= 16 ? end - 16 : 0;
      const __m128i block =
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + at));
      const auto mask = static_cast<unsigned>(
          _mm_movemask_epi8(_mm_cmpeq_epi8(block, needle)));
      if (mask != 0) {
        return at + static_cast<std::size_t>(31 - __builtin_clz(mask));
      }
      if (at == 0) return std::string_view::npos;
      end = at;
    }
  }
#endif
  return s.rfind(b);
}

}  // namespace simd

#endif  // RELEASEDIFF_INTERNAL_SIMD_BYTE_SCAN_H_
