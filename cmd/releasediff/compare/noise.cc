#include "compare/noise.h"

#include <cstddef>
#include <cstring>

#include "internal/classify/classify.h"
#include "internal/text/ascii.h"
#include "internal/text/literal_match.h"
#include "internal/text/lower_scratch.h"

// The scan of a name uses SSE2, which every x86-64 processor has;
// elsewhere, and in builds with RELEASEDIFF_PORTABLE (which the portable
// preset tests), it is the word loop of text::AnyAtBytes.
#if defined(__SSE2__) && !defined(RELEASEDIFF_PORTABLE)
#define RELEASEDIFF_SSE2 1
#include <emmintrin.h>
#endif

namespace {

using text::HasAt;

// Contains -src-, _src., .src., -docs-, -rocm, -jetpack or a meta part;
// and whether it contains a "." and -linux-. One pass over the name, the
// meta parts' anchors included (a pass of their own had been 1.3% of the
// instructions on dense30); a hyphen is told apart by the byte after it,
// so that each meets one pattern at most.
struct partsFound {
  bool noise = false;
  bool dot = false;
  bool linuxPart = false;
};

static_assert(sizeof classify::kMetaPartAnchors == 3 &&
              classify::kMetaPartAnchors[0] == 'h' &&
              classify::kMetaPartAnchors[1] == '.' &&
              classify::kMetaPartAnchors[2] == '-');

// Calls `at(pos)`, in ascending order, for every position of `n` whose
// byte is '-', '_', '.' or 'h'; true as soon as `at` is. Sixteen bytes per
// step; `n` is followed by at least 16 readable bytes, none of them one of
// those four.
#if defined(RELEASEDIFF_SSE2)
template <class At>
bool anyAtPadded(std::string_view n, At at) {
  const __m128i hyphen = _mm_set1_epi8('-');
  const __m128i underscore = _mm_set1_epi8('_');
  const __m128i dot = _mm_set1_epi8('.');
  const __m128i h = _mm_set1_epi8('h');
  for (std::size_t i = 0; i < n.size(); i += 16) {
    const __m128i block =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(n.data() + i));
    const __m128i hits = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(block, hyphen),
                     _mm_cmpeq_epi8(block, underscore)),
        _mm_or_si128(_mm_cmpeq_epi8(block, dot), _mm_cmpeq_epi8(block, h)));
    auto mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
    while (mask != 0) {
      if (at(i + static_cast<std::size_t>(__builtin_ctz(mask)))) return true;
      mask &= mask - 1;
    }
  }
  return false;
}
#endif

template <bool kPadded>
partsFound scanParts(std::string_view n) {
  partsFound found;
  auto at = [n, &found](std::size_t i) {
    const char next = i + 1 < n.size() ? n[i + 1] : '\0';
    switch (n[i]) {
      case '-':
        switch (next) {
          case 'l':
            found.linuxPart = found.linuxPart || HasAt(n, i, "-linux-");
            return false;
          case 's':
            return HasAt(n, i, "-src-");
          case 'd':
            return HasAt(n, i, "-docs-");
          case 'r':
            return HasAt(n, i, "-rocm");
          case 'j':
            return HasAt(n, i, "-jetpack");
          default:
            return classify::MetaPartAt(n, i);
        }
      case '_':
        return next == 's' && HasAt(n, i, "_src.");
      case '.':
        found.dot = true;
        return (next == 's' && HasAt(n, i, ".src.")) ||
               classify::MetaPartAt(n, i);
      case 'h':
        return classify::MetaPartAt(n, i);
      default:
        return false;
    }
  };
#if defined(RELEASEDIFF_SSE2)
  if constexpr (kPadded) {
    found.noise = anyAtPadded(n, at);
    return found;
  }
#endif
  found.noise = text::AnyAtBytes(n, at, '-', '_', '.', 'h');
  return found;
}

// The verdict on a lowered name; kPadded when 16 zero bytes follow it.
template <bool kPadded>
bool judgeLowered(std::string_view n) {
  // The verdict is an "or" of the rules, so the cheap tests come first,
  // and meta assets, which mostly end in a meta suffix (a checksum or a
  // signature), are told without the scan of the name.
  if (text::EndsWithAny(n, ".deb", ".rpm", ".gpg")) return true;
  if (text::StartsWith(n, "src-")) return true;
  if (classify::HasMetaSuffixOrName(n)) return true;
  const partsFound parts = scanParts<kPadded>(n);
  if (parts.noise || !parts.dot) return true;
  return text::StartsWith(n, "fish-") && parts.linuxPart;
}

}  // namespace

bool isLiveNoise(std::string_view name) {
  // Lowered once; an ASCII name of ordinary length stays on the stack, with
  // zero bytes after it for the 16-byte scan (the word loop instead is
  // 1.1% more instructions on dense30). Lowering into a string instead is
  // 2.6% more instructions on M and 3.7% on skewed. Every path is tested
  // by isLiveNoiseTest.Table, AgreesWithTheRuleAsItReads and LongNames.
#if defined(RELEASEDIFF_SSE2)
  constexpr std::size_t kPaddedMax = 240;
  char padded[kPaddedMax + 16];
  if (name.size() <= kPaddedMax && text::LowerAsciiInto(name, padded)) {
    std::memset(padded + name.size(), 0, 16);
    return judgeLowered<true>(std::string_view(padded, name.size()));
  }
#endif
  text::LowerScratch scratch;
  return judgeLowered<false>(text::LowerInto(name, scratch));
}
