// Eight bytes at a time in a machine word: unaligned loads, and the byte
// tests and ASCII lowering that work on all eight bytes at once.
#ifndef RELEASEDIFF_INTERNAL_SIMD_WORDS_H_
#define RELEASEDIFF_INTERNAL_SIMD_WORDS_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace simd {

// Word-at-a-time scans find the first matching byte as the lowest set bit
// of the loaded word, which holds only when the first byte in memory lands
// in the low bits.
static_assert(std::endian::native == std::endian::little,
              "word loads expect a little-endian machine");

inline constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
inline constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// The eight bytes at `p`, the first in the low bits.
inline std::uint64_t Load64(const char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The four bytes at `p`, the first in the low bits.
inline std::uint32_t Load32(const char* p) {
  std::uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The `n` bytes at `p`, at most eight, the first in the low bits and zero
// above them, read without touching a byte outside them: two overlapping
// four-byte loads, or the first, middle and last of one to three bytes.
// Tested by WordsTest.LoadShortPacksEverySize.
inline std::uint64_t LoadShort(const char* p, std::size_t n) {
  if (n >= 4) {
    const std::uint64_t low = Load32(p);
    const std::uint64_t high = Load32(p + n - 4);
    return low | high << (8 * (n - 4));
  }
  if (n == 0) return 0;
  const auto byte = [p](std::size_t i) {
    return std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
  };
  return byte(0) | byte(n / 2) | byte(n - 1);
}

// The eight bytes of `w` with the ASCII capitals lowered, one lowering for
// every caller. Exact up to the first byte of 0x80 or above: that byte
// keeps its high bit (so it never reads as an ASCII letter), but a carry
// out of it may change the bytes after it. So a word that is all ASCII is
// lowered exactly, and a comparison of a word's first bytes with ASCII
// bytes is exact either way. Tested by
// WordsTest.LowerAsciiBytesIsExactUpToTheFirstHighByte.
constexpr std::uint64_t LowerAsciiBytes(std::uint64_t w) {
  const std::uint64_t aboveZ = w + kOnes * (0x7F - 'Z');
  const std::uint64_t fromA = w + kOnes * (0x80 - 'A');
  return w | ((fromA & ~aboveZ) & kHighBits) >> 2;
}

// One high bit per byte of `word` that equals `b`: the zero-byte test of
// the "bit twiddling hacks" (public domain), on the word xored with `b` in
// every byte. A byte just above a true match may be flagged too, so callers
// look at the byte itself.
constexpr std::uint64_t ByteCandidates(std::uint64_t word, unsigned char b) {
  const std::uint64_t x = word ^ (kOnes * b);
  return (x - kOnes) & ~x & kHighBits;
}

}  // namespace simd

#endif  // RELEASEDIFF_INTERNAL_SIMD_WORDS_H_
