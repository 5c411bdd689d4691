// ASCII letter case, the fast path of every lower-casing and case folding:
// one character at a time, or eight bytes per step.
#ifndef RELEASEDIFF_INTERNAL_TEXT_ASCII_H_
#define RELEASEDIFF_INTERNAL_TEXT_ASCII_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "internal/simd/words.h"

namespace text {

// A-Z to a-z; every other value as it is.
template <class Char>
constexpr Char LowerAscii(Char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<Char>(c + ('a' - 'A')) : c;
}

// Lowers the eight bytes of `word` in place. False, leaving it as it is,
// when a byte is not ASCII.
inline bool LowerAsciiWord(std::uint64_t& word) {
  if (word & simd::kHighBits) return false;
  word = simd::LowerAsciiBytes(word);
  return true;
}

// Writes the lower-casing of `s` to `out`, which has room for s.size()
// bytes, eight bytes per step. False as soon as a byte of `s` is not ASCII;
// `out` is then only partly written. A byte loop instead is 0.6% more
// instructions on M and 1.1% on skewed; tested by
// LowerAsciiTest.IntoAgreesWithEachByte. A text of eight bytes or more
// ends with its last word, which overlaps the one before, rather than
// with copies of the bytes left (calls of memcpy, 0.7% more instructions
// on denseskew30).
inline bool LowerAsciiInto(std::string_view s, char* out) {
  std::size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {  // Hot: asset names and field values.
    std::uint64_t word = simd::Load64(s.data() + i);
    if (!LowerAsciiWord(word)) return false;
    std::memcpy(out + i, &word, 8);
  }
  if (i < s.size() && i >= 8) {
    const std::size_t last = s.size() - 8;
    std::uint64_t word = simd::Load64(s.data() + last);
    if (!LowerAsciiWord(word)) return false;
    std::memcpy(out + last, &word, 8);
  } else if (i < s.size()) {
    std::uint64_t word = 0;
    std::memcpy(&word, s.data() + i, s.size() - i);
    if (!LowerAsciiWord(word)) return false;
    std::memcpy(out + i, &word, s.size() - i);
  }
  return true;
}

}  // namespace text

#endif  // RELEASEDIFF_INTERNAL_TEXT_ASCII_H_
