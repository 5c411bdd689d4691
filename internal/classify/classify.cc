#include "internal/classify/classify.h"

#include <cstddef>

#include "internal/simd/byte_scan.h"
#include "internal/text/literal_match.h"
#include "internal/text/lower_scratch.h"

namespace classify {
namespace {

using text::EndsWith;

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

bool isMetaName(std::string_view n) {
  return text::EqualsAny(n, "install.sh", "install.ps1", "compat.json",
                         "b3sums", "dist-manifest.json");
}

}  // namespace

bool HasMetaSuffixOrName(std::string_view lowered) {
  return hasMetaSuffix(lowered) || isMetaName(lowered);
}

bool IsMetaAssetLowered(std::string_view lowered) {
  return HasMetaSuffixOrName(lowered) ||
         simd::AnyAtBytes(
             lowered,
             [lowered](std::size_t i) { return MetaPartAt(lowered, i); },
             kMetaPartAnchors[0], kMetaPartAnchors[1], kMetaPartAnchors[2]);
}

bool IsMetaAsset(std::string_view name) {
  text::LowerScratch scratch;
  return IsMetaAssetLowered(text::LowerInto(name, scratch));
}

}  // namespace classify
