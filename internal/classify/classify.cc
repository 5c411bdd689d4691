#include "internal/classify/classify.h"

#include "internal/text/literal_match.h"
#include "internal/text/lower_scratch.h"

namespace classify {
namespace {

using text::HasAt;

// Dispatches on the last byte, so each name meets only the suffixes that
// could end it.
bool hasMetaSuffix(std::string_view n) {
  if (n.empty()) return false;
  using text::EndsWith;
  using text::EndsWithAny;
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
      return EndsWithAny(n, ".sha256sum", ".sha512sum", ".md5sum", ".pem",
                         ".sbom");
    case 'g':
      return EndsWithAny(n, ".sig", ".json.sig", ".minisig");
    case 'c':
      return EndsWith(n, ".asc");
    case 'x':
      return EndsWith(n, ".spdx");
    case 'e':
      return EndsWith(n, ".sigstore");
    case 'z':
      return EndsWithAny(n, "_src.tar.gz", "_src.tar.xz", "-src.tar.gz",
                         "-src.tar.xz");
    case 'p':
      return EndsWithAny(n, "_src.zip", "-src.zip");
    case 's':
      return EndsWith(n, ".d.ts");
    case 'b':
      return EndsWith(n, ".pub");
    default:
      return false;
  }
}

// Contains checksums, sha256sum, sha512sum, buildable-artifact, .license or
// .readme: the patterns are tested only where their first byte stands.
bool hasMetaPart(std::string_view n) {
  return text::AnyAtBytes(
      n,
      [n](std::size_t i) {
        switch (n[i]) {
          case 'c':
            return HasAt(n, i, "checksums");
          case 's':
            return HasAt(n, i, "sha") &&
                   (HasAt(n, i, "sha256sum") || HasAt(n, i, "sha512sum"));
          case 'b':
            return HasAt(n, i, "buildable-artifact");
          case '.':
            return i + 1 < n.size() &&
                   ((n[i + 1] == 'l' && HasAt(n, i, ".license")) ||
                    (n[i + 1] == 'r' && HasAt(n, i, ".readme")));
          default:
            return false;
        }
      },
      'c', 's', 'b', '.');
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
