// The reader's scan kernels: white space, runs of white space remembered
// per place, and the bodies of strings up to the next byte that needs work.
#ifndef RELEASEDIFF_READER_SCAN_H_
#define RELEASEDIFF_READER_SCAN_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "internal/simd/masked_block.h"
#include "internal/simd/sse2.h"

namespace reader {

inline bool isSpace(unsigned char c) {
  constexpr std::uint64_t kSpaces =
      (1ULL << ' ') | (1ULL << '\t') | (1ULL << '\n') | (1ULL << '\r');
  return c <= ' ' && ((kSpaces >> c) & 1) != 0;
}

inline bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

inline char* skipSpace(char* p) {
  // Compact files have no white space between tokens at all.
  if (!isSpace(static_cast<unsigned char>(*p))) return p;
  // Indented files have one space after each colon, told apart by a byte
  // test whose outcome the processor guesses, so that the next read does
  // not wait for a scan. Tested by
  // DecodeCacheTest.SyntaxWhiteSpaceAndTrailingText.
  if (!isSpace(static_cast<unsigned char>(p[1]))) return p + 1;
  // A plain loop: the runs of indented files are mostly found by
  // skipSpaceAt without a scan, and a vector scan here stays below the bar
  // of internal/simd/sse2.h.
  while (isSpace(static_cast<unsigned char>(*p))) ++p;
  return p;
}

// A run of white space as it last stood at one place of the release list:
// indented files repeat the same indentation at the same place, so a run
// there is first held against the one before in one masked comparison,
// whose outcome the processor guesses, instead of found by a scan that the
// next read must wait for. Tested by
// DecodeCacheTest.WhiteSpaceThatChangesFromReleaseToRelease.
struct spaceRun {
  // The run's bytes; with none remembered, one zero byte, which starts no
  // run.
  simd::MaskedBlock Bytes = simd::MakeMaskedBlock(std::string_view("", 1));
  std::size_t Length = 0;  // 0: none remembered
};

// skipSpace for a place whose last run is `run`, which it then holds.
inline char* skipSpaceAt(char* p, spaceRun& run) {
  if (!isSpace(static_cast<unsigned char>(*p))) return p;
  // The 16 bytes read lie inside the data or its padding, and the byte
  // after a run that matches is at most its 16th.
  if (simd::BlockMatches(p, run.Bytes) &&
      !isSpace(static_cast<unsigned char>(p[run.Length]))) {
    return p + run.Length;
  }
  char* const end = skipSpace(p);
  const auto length = static_cast<std::size_t>(end - p);
  run = spaceRun{};
  if (length <= 16) {
    run.Bytes = simd::MaskedBlockAt(p, length);
    run.Length = length;
  }
  return end;
}

// Bytes that end a run of plain string bytes: '"', '\\', control bytes, and,
// when the run must be valid UTF-8, bytes 0x80 and above.
template <bool kStopAtHigh>
inline bool endsPlainRun(unsigned char c) {
  return c == '"' || c == '\\' || c < 0x20 || (kStopAtHigh && c >= 0x80);
}

// The first byte at or after `p` that ends a run of plain string bytes.
// Sixteen bytes per step with SSE2 (the plain loop takes 1.7 times the
// instructions of a whole run on M). Tested by DecodeCacheTest.StringDecoding
// and BadStringsSpoilTheFileEvenWhenSkipped.
template <bool kStopAtHigh>
inline char* scanPlain(char* p) {
#if defined(RELEASEDIFF_SSE2)
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  for (;;) {  // Hot: string bodies, 16 bytes per step.
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i stop =
        _mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash));
    if constexpr (kStopAtHigh) {
      // Bytes below 0x20 and bytes 0x80 and above, as signed bytes those
      // below 0x20: the saturating difference is negative exactly for them,
      // and only the sign bits are gathered below (one instruction, where a
      // signed compare took three).
      stop = _mm_or_si128(stop, _mm_subs_epi8(v, _mm_set1_epi8(0x20)));
    } else {
      const __m128i max = _mm_set1_epi8(0x1F);
      stop = _mm_or_si128(stop, _mm_cmpeq_epi8(_mm_max_epu8(v, max), max));
    }
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(stop));
    if (mask != 0) return p + __builtin_ctz(mask);
    p += 16;
  }
#else
  // Hot: string bodies, one byte per step.
  while (!endsPlainRun<kStopAtHigh>(static_cast<unsigned char>(*p))) ++p;
  return p;
#endif
}

}  // namespace reader

#endif  // RELEASEDIFF_READER_SCAN_H_
