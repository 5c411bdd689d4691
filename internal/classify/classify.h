// Recognises meta assets (checksums, signatures, licences, installer
// scripts, manifests) from a release asset's file name alone.
#ifndef RELEASEDIFF_INTERNAL_CLASSIFY_CLASSIFY_H_
#define RELEASEDIFF_INTERNAL_CLASSIFY_CLASSIFY_H_

#include <cstddef>
#include <string_view>

#include "internal/text/literal_match.h"

namespace classify {

// Ignores letter case (Unicode simple lower-casing).
bool IsMetaAsset(std::string_view name);

// The same test on a name that is already lower-cased, so a caller that
// runs further tests lower-cases once.
bool IsMetaAssetLowered(std::string_view lowered);

// IsMetaAssetLowered in two parts, for a caller that scans the name for
// tests of its own and so needs one pass, not two: the tests of the name's
// end and of the whole name, and the test of a part at byte `i`, asked at
// every byte of the name that is one of kMetaPartAnchors (and may be asked
// at others).
bool HasMetaSuffixOrName(std::string_view lowered);

inline constexpr char kMetaPartAnchors[] = {'h', '.', '-'};

// Contains checksums, sha256sum, sha512sum, buildable-artifact, .license or
// .readme: "checksums" and the "sha" parts have their "h" second,
// "buildable-artifact" is told by the "a" after its "-", the others by the
// byte after their ".".
inline bool MetaPartAt(std::string_view lowered, std::size_t i) {
  using text::HasAt;
  const std::string_view n = lowered;
  switch (n[i]) {
    case 'h':
      if (i == 0) return false;
      if (n[i - 1] == 'c') return HasAt(n, i - 1, "checksums");
      return n[i - 1] == 's' &&
             (HasAt(n, i - 1, "sha256sum") || HasAt(n, i - 1, "sha512sum"));
    case '.':
      return i + 1 < n.size() &&
             ((n[i + 1] == 'l' && HasAt(n, i, ".license")) ||
              (n[i + 1] == 'r' && HasAt(n, i, ".readme")));
    case '-':
      return i >= 9 && i + 1 < n.size() && n[i + 1] == 'a' &&
             HasAt(n, i - 9, "buildable-artifact");
    default:
      return false;
  }
}

}  // namespace classify

#endif  // RELEASEDIFF_INTERNAL_CLASSIFY_CLASSIFY_H_
