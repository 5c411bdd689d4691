#include "cmd/releasediff/noise.h"

#include "internal/classify/classify.h"
#include "internal/text/literal_match.h"
#include "internal/text/lower_scratch.h"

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
  found.noise = text::AnyAtBytes(
      n,
      [n, &found](std::size_t i) {
        switch (n[i]) {
          case '-':
            // Dispatch on the byte after the hyphen: one pattern each.
            switch (i + 1 < n.size() ? n[i + 1] : '\0') {
              case 's':
                return HasAt(n, i, "-src-");
              case 'd':
                return HasAt(n, i, "-docs-");
              case 'r':
                return HasAt(n, i, "-rocm");
              case 'j':
                return HasAt(n, i, "-jetpack");
              case 'l':
                found.linux = found.linux || HasAt(n, i, "-linux-");
                return false;
              default:
                return false;
            }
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
  // Hot: lowered once; an ASCII name of ordinary length stays on the stack.
  text::LowerScratch scratch;
  const std::string_view n = text::LowerInto(name, scratch);
  if (text::EndsWithAny(n, ".deb", ".rpm", ".gpg")) return true;
  if (text::StartsWith(n, "src-")) return true;
  const partsFound parts = scanParts(n);
  if (parts.noise || !parts.dot) return true;
  if (text::StartsWith(n, "fish-") && parts.linux) return true;
  return classify::IsMetaAssetLowered(n);
}
