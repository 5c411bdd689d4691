#include "compare/noise.h"

#include <cstddef>
#include <cstring>

#include "internal/classify/classify.h"
#include "internal/simd/byte_scan.h"
#include "internal/text/ascii.h"
#include "internal/text/literal_match.h"
#include "internal/text/lower_scratch.h"

namespace {

using text::HasAt;

// Contains -src-, _src., .src., -docs-, -rocm, -jetpack or a meta part;
// and whether it contains a "." and -linux-. One pass over the name, the
// meta parts' anchors included; a hyphen is told apart by the byte after
// it, so that each meets one pattern at most.
struct partsFound {
  bool noise = false;
  bool dot = false;
  bool linuxPart = false;
};

static_assert(sizeof classify::kMetaPartAnchors == 3 &&
              classify::kMetaPartAnchors[0] == 'h' &&
              classify::kMetaPartAnchors[1] == '.' &&
              classify::kMetaPartAnchors[2] == '-');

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
  if constexpr (kPadded) {
    found.noise = simd::AnyAtBytesPadded(n, at, '-', '_', '.', 'h');
  } else {
    found.noise = simd::AnyAtBytes(n, at, '-', '_', '.', 'h');
  }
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
  // zero bytes after it for the padded scan. Lowering into a string instead
  // is 2.6% more instructions on M and 3.7% on skewed. Every path is tested
  // by isLiveNoiseTest.Table, AgreesWithTheRuleAsItReads and LongNames.
  constexpr std::size_t kPaddedMax = 240;
  char padded[kPaddedMax + 16];
  if (name.size() <= kPaddedMax && text::LowerAsciiInto(name, padded)) {
    std::memset(padded + name.size(), 0, 16);
    return judgeLowered<true>(std::string_view(padded, name.size()));
  }
  text::LowerScratch scratch;
  return judgeLowered<false>(text::LowerInto(name, scratch));
}
