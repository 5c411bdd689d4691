// Unicode simple lower-casing into storage the caller holds, for the name
// and field tests that run once per asset: short ASCII text is lowered on
// the stack, so the common case never allocates.
#ifndef RELEASEDIFF_INTERNAL_TEXT_LOWER_SCRATCH_H_
#define RELEASEDIFF_INTERNAL_TEXT_LOWER_SCRATCH_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "internal/text/ascii.h"
#include "internal/text/unicode_case.h"

namespace text {

// Storage for one lowered text; left uninitialised until LowerInto fills it.
class LowerScratch {
 public:
  static constexpr std::size_t kInlineSize = 256;

 private:
  friend std::string_view LowerInto(std::string_view s, LowerScratch& scratch);

  char inlineBytes[kInlineSize];
  std::string heap;
};

// The simple lower-casing of `s` (invalid bytes become U+FFFD), as a view
// into `scratch` that lives as long as `scratch` is not reused.
inline std::string_view LowerInto(std::string_view s, LowerScratch& scratch) {
  if (s.size() <= LowerScratch::kInlineSize &&
      LowerAsciiInto(s, scratch.inlineBytes)) {
    return std::string_view(scratch.inlineBytes, s.size());
  }
  ToLowerInto(s, scratch.heap);
  return scratch.heap;
}

}  // namespace text

#endif  // RELEASEDIFF_INTERNAL_TEXT_LOWER_SCRATCH_H_
