// Simple lower-casing for the per-asset name and field tests: short ASCII
// text is lowered into a stack buffer, so the common case never allocates.
#ifndef RELEASEDIFF_CMD_RELEASEDIFF_LOWER_SCRATCH_H_
#define RELEASEDIFF_CMD_RELEASEDIFF_LOWER_SCRATCH_H_

#include <cstddef>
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
inline std::string_view lowerInto(std::string_view s, lowerScratch& scratch) {
  if (s.size() <= lowerScratch::kInlineSize) {
    std::size_t i = 0;
    for (; i < s.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(s[i]);
      if (c >= 0x80) break;
      scratch.inlineBytes[i] =
          static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    }
    if (i == s.size()) return std::string_view(scratch.inlineBytes, s.size());
  }
  text::ToLowerInto(s, scratch.heap);
  return scratch.heap;
}

#endif  // RELEASEDIFF_CMD_RELEASEDIFF_LOWER_SCRATCH_H_
