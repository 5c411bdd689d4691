#include "internal/classify/classify.h"

#include <cstddef>

#include "internal/text/literal_match.h"
#include "internal/text/lower_scratch.h"

namespace classify {
namespace {

using text::EndsWith;
using text::HasAt;

// The suffix rule, dispatched on the last byte so that a name meets only
// the suffixes that could end it: a name ending in "z" (.tar.gz), for one,
// meets two tests instead of 23. A source archive's suffix is "src.tar.gz",
// "src.tar.xz" or "src.zip" after "-" or "_".
bool hasMetaSuffix(std::string_view n) {
  if (n.empty()) return false;
  auto afterSeparator = [n](std::size_t suffixSize) {
    return n.size() > suffixSize && (n[n.size() - suffixSize - 1] == '-' ||
                                     n[n.size() - suffixSize - 1] == '_');
  };
  switch (n.back()) {
    case 't':
      return EndsWith(n, ".txt");
    case '6':
      return EndsWith(n, ".sha256");
    case '2':
      return EndsWith(n, ".sha512");
    case '5':
      return EndsWith(n, ".md5");
    case 'm':
      return EndsWith(n, ".sha256sum") || EndsWith(n, ".sha512sum") ||
             EndsWith(n, ".md5sum") || EndsWith(n, ".pem") ||
             EndsWith(n, ".sbom");
    case 'g':  // .json.sig ends in .sig
      return EndsWith(n, ".sig") || EndsWith(n, ".minisig");
    case 'c':
      return EndsWith(n, ".asc");
    case 'x':
      return EndsWith(n, ".spdx");
    case 'e':
      return EndsWith(n, ".sigstore");
    case 'z':
      return (EndsWith(n, "src.tar.gz") || EndsWith(n, "src.tar.xz")) &&
             afterSeparator(10);
    case 'p':
      return EndsWith(n, "src.zip") && afterSeparator(7);
    case 's':
      return EndsWith(n, ".d.ts");
    case 'b':
      return EndsWith(n, ".pub");
    default:
      return false;
  }
}

// Contains checksums, sha256sum, sha512sum, buildable-artifact, .license or
// .readme. The scan stops only at "h", "." and "-": "checksums" and the
// "sha" parts have their "h" second, "buildable-artifact" is told by the
// "a" after its "-", the others by the byte after their ".".
bool hasMetaPart(std::string_view n) {
  return text::AnyAtBytes(
      n,
      [n](std::size_t i) {
        switch (n[i]) {
          case 'h':
            if (i == 0) return false;
            if (n[i - 1] == 'c') return HasAt(n, i - 1, "checksums");
            return n[i - 1] == 's' && (HasAt(n, i - 1, "sha256sum") ||
                                       HasAt(n, i - 1, "sha512sum"));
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
      },
      'h', '.', '-');
}

bool isMetaName(std::string_view n) {
  return text::EqualsAny(n, "install.sh", "install.ps1", "compat.json",
                         "b3sums", "dist-manifest.json");
}

}  // namespace

bool IsMetaAssetLowered(std::string_view lowered) {
  return hasMetaSuffix(lowered) || isMetaName(lowered) || hasMetaPart(lowered);
}

bool IsMetaAsset(std::string_view name) {
  text::LowerScratch scratch;
  return IsMetaAssetLowered(text::LowerInto(name, scratch));
}

}  // namespace classify
