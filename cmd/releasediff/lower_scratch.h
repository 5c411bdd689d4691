// Simple lower-casing for the per-asset name and field tests: short ASCII
// text is lowered into a stack buffer, so the common case never allocates.
#ifndef RELEASEDIFF_CMD_RELEASEDIFF_LOWER_SCRATCH_H_
#define RELEASEDIFF_CMD_RELEASEDIFF_LOWER_SCRATCH_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "internal/text/unicode_case.h"

// Storage for one lowered text; left uninitialised until lowerInto fills it.
struct lowerScratch {
  static constexpr std::size_t kInlineSize = 256;
  char inlineBytes[kInlineSize];
  std::string heap;
};

// The Unicode simple lower-casing of `s` (invalid bytes become U+FFFD), as
// a view into `scratch` that lives as long as `scratch` is not reused.
// Hot: eight bytes per step. Each byte of `word` that is an ASCII capital
// gets 0x20 added; false when a byte is not ASCII.
inline bool lowerAsciiWord(std::uint64_t& word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
  if (word & kHigh) return false;
  const std::uint64_t aboveZ = word + kOnes * (0x7F - 'Z');
  const std::uint64_t fromA = word + kOnes * (0x80 - 'A');
  word |= ((fromA & ~aboveZ) & kHigh) >> 2;
  return true;
}

inline std::string_view lowerInto(std::string_view s, lowerScratch& scratch) {
  if (s.size() <= lowerScratch::kInlineSize) {
    char* out = scratch.inlineBytes;
    std::size_t i = 0;
    bool ascii = true;
    for (; ascii && i + 8 <= s.size(); i += 8) {
      std::uint64_t word;
      std::memcpy(&word, s.data() + i, 8);
      ascii = lowerAsciiWord(word);
      std::memcpy(out + i, &word, 8);
    }
    if (ascii && i < s.size()) {
      std::uint64_t word = 0;
      std::memcpy(&word, s.data() + i, s.size() - i);
      ascii = lowerAsciiWord(word);
      std::memcpy(out + i, &word, s.size() - i);
    }
    if (ascii) return std::string_view(out, s.size());
  }
  text::ToLowerInto(s, scratch.heap);
  return scratch.heap;
}

#endif  // RELEASEDIFF_CMD_RELEASEDIFF_LOWER_SCRATCH_H_
