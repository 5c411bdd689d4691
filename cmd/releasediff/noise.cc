#include "cmd/releasediff/noise.h"

#include "cmd/releasediff/lower_scratch.h"
#include "internal/classify/classify.h"
#include "internal/text/literal_match.h"

namespace {

using text::HasAt;

// Contains -src-, _src., .src., -docs-, -rocm or -jetpack; and whether it
// contains a "." and -linux-. One pass over the name.
struct partsFound {
  bool noise = false;
  bool dot = false;
  bool linux = false;
};

partsFound scanParts(std::string_view n) {
  partsFound found;
  for (std::size_t i = 0; i < n.size(); ++i) {
    switch (n[i]) {
      case '-':
        if (HasAt(n, i, "-src-") || HasAt(n, i, "-docs-") ||
            HasAt(n, i, "-rocm") || HasAt(n, i, "-jetpack")) {
          found.noise = true;
          return found;
        }
        found.linux = found.linux || HasAt(n, i, "-linux-");
        break;
      case '_':
        if (HasAt(n, i, "_src.")) {
          found.noise = true;
          return found;
        }
        break;
      case '.':
        found.dot = true;
        if (HasAt(n, i, ".src.")) {
          found.noise = true;
          return found;
        }
        break;
    }
  }
  return found;
}

}  // namespace

bool isLiveNoise(std::string_view name) {
  // Hot: lowered once; an ASCII name of ordinary length stays on the stack.
  lowerScratch scratch;
  const std::string_view n = lowerInto(name, scratch);
  if (text::EndsWithAny(n, ".deb", ".rpm", ".gpg")) return true;
  if (text::StartsWith(n, "src-")) return true;
  const partsFound parts = scanParts(n);
  if (parts.noise || !parts.dot) return true;
  if (text::StartsWith(n, "fish-") && parts.linux) return true;
  return classify::IsMetaAssetLowered(n);
}
