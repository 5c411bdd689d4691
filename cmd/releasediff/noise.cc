#include "cmd/releasediff/noise.h"

#include "internal/classify/classify.h"
#include "internal/text/literal_match.h"
#include "internal/text/lower_scratch.h"

namespace {

using text::HasAt;

// Contains -src-, _src., .src., -docs-, -rocm or -jetpack; and whether it
// contains a "." and -linux-. One pass over the name. The hyphen patterns
// are tried one after another: telling them apart by the byte after the
// hyphen saved only 0.2% of the instructions on M and on skewed.
struct partsFound {
  bool noise = false;
  bool dot = false;
  bool linuxPart = false;
};

partsFound scanParts(std::string_view n) {
  partsFound found;
  found.noise = text::AnyAtBytes(
      n,
      [n, &found](std::size_t i) {
        switch (n[i]) {
          case '-':
            found.linuxPart = found.linuxPart || HasAt(n, i, "-linux-");
            return HasAt(n, i, "-src-") || HasAt(n, i, "-docs-") ||
                   HasAt(n, i, "-rocm") || HasAt(n, i, "-jetpack");
          case '_':
            return HasAt(n, i, "_src.");
          case '.':
            found.dot = true;
            return HasAt(n, i, ".src.");
          default:
            return false;
        }
      },
      '-', '_', '.');
  return found;
}

}  // namespace

bool isLiveNoise(std::string_view name) {
  // Lowered once; an ASCII name of ordinary length stays on the stack.
  // Lowering into a string instead is 2.6% more instructions on M and 3.7%
  // on skewed. Both paths are tested by isLiveNoiseTest.Table and
  // isLiveNoiseTest.LongNames.
  text::LowerScratch scratch;
  const std::string_view n = text::LowerInto(name, scratch);
  if (text::EndsWithAny(n, ".deb", ".rpm", ".gpg")) return true;
  if (text::StartsWith(n, "src-")) return true;
  const partsFound parts = scanParts(n);
  if (parts.noise || !parts.dot) return true;
  if (text::StartsWith(n, "fish-") && parts.linuxPart) return true;
  return classify::IsMetaAssetLowered(n);
}
