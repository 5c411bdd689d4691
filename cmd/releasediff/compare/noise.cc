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
// and whether it contains a "." and -linux-.
struct partsFound {
  bool noise = false;
  bool dot = false;
  bool linuxPart = false;
};

static_assert(sizeof classify::kMetaPartAnchors == 3 &&
              classify::kMetaPartAnchors[0] == 'h' &&
              classify::kMetaPartAnchors[1] == '.' &&
              classify::kMetaPartAnchors[2] == '-');

// Whether a noise part opens with the hyphen at byte `i`, followed by
// `next`: each hyphen meets one pattern at most, told by the byte after it.
bool noiseAtHyphen(std::string_view n, std::size_t i, char next) {
  switch (next) {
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
}

// The same for the dot at byte `i`, followed by `next`.
bool noiseAtDot(std::string_view n, std::size_t i, char next) {
  return (next == 's' && HasAt(n, i, ".src.")) || classify::MetaPartAt(n, i);
}

// One pass over a name of any length, the meta parts' anchors included.
partsFound scanParts(std::string_view n) {
  partsFound found;
  auto at = [n, &found](std::size_t i) {
    const char next = i + 1 < n.size() ? n[i + 1] : '\0';
    switch (n[i]) {
      case '-':
        if (next == 'l') {
          found.linuxPart = found.linuxPart || HasAt(n, i, "-linux-");
          return false;
        }
        return noiseAtHyphen(n, i, next);
      case '_':
        return next == 's' && HasAt(n, i, "_src.");
      case '.':
        found.dot = true;
        return noiseAtDot(n, i, next);
      case 'h':
        return classify::MetaPartAt(n, i);
      default:
        return false;
    }
  };
  found.noise = simd::AnyAtBytes(n, at, '-', '_', '.', 'h');
  return found;
}

// The same for a name followed by 16 zero bytes, offered only the pairs
// of bytes that open a part: each part's first byte and the one after it,
// the meta parts' "h" by the byte before it. The dot and -linux- are
// looked for apart, the latter only where it counts.
partsFound scanPartsPadded(std::string_view n) {
  using simd::BytePair;
  partsFound found;
  auto at = [n](std::size_t i) {
    const char next = n.data()[i + 1];
    switch (n[i]) {
      case '-':
        return noiseAtHyphen(n, i, next);
      case '_':
        return HasAt(n, i, "_src.");
      case '.':
        return noiseAtDot(n, i, next);
      default:  // "c" or "s" before an "h"
        return classify::MetaPartAt(n, i + 1);
    }
  };
  // MetaPartAt holds only at an "h" after a "c" or an "s", a "." before an
  // "l" or an "r", and a "-" before an "a".
  found.noise = simd::AnyAtPairsPadded(
      n, at, BytePair{'-', 's'}, BytePair{'-', 'd'}, BytePair{'-', 'r'},
      BytePair{'-', 'j'}, BytePair{'-', 'a'}, BytePair{'_', 's'},
      BytePair{'.', 's'}, BytePair{'.', 'l'}, BytePair{'.', 'r'},
      BytePair{'c', 'h'}, BytePair{'s', 'h'});
  if (found.noise) return found;
  found.dot = simd::FindLastByte(n, '.') != std::string_view::npos;
  found.linuxPart = text::StartsWith(n, "fish-") &&
                    n.find("-linux-") != std::string_view::npos;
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
  const partsFound parts = kPadded ? scanPartsPadded(n) : scanParts(n);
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
