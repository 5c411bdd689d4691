#include "cmd/releasediff/noise.h"

#include "cmd/releasediff/lower_scratch.h"
#include "internal/classify/classify.h"

namespace {

bool contains(std::string_view s, std::string_view part) {
  return s.find(part) != std::string_view::npos;
}

}  // namespace

bool isLiveNoise(std::string_view name) {
  // Hot: lowered once; an ASCII name of ordinary length stays on the stack.
  lowerScratch scratch;
  const std::string_view n = lowerInto(name, scratch);
  if (classify::IsMetaAssetLowered(n)) return true;
  if (n.ends_with(".deb") || n.ends_with(".rpm") || n.ends_with(".gpg")) {
    return true;
  }
  if (contains(n, "-src-") || contains(n, "_src.") || contains(n, ".src.") ||
      n.starts_with("src-")) {
    return true;
  }
  if (contains(n, "-docs-")) return true;
  if (!contains(n, ".")) return true;
  if (contains(n, "-rocm") || contains(n, "-jetpack")) return true;
  return n.starts_with("fish-") && contains(n, "-linux-");
}
