#include "internal/classify/classify.h"

#include "internal/text/literal_match.h"
#include "internal/text/lower_scratch.h"

namespace classify {
namespace {

using text::HasAt;

// Dispatching on the last byte, so that each name met only the suffixes
// that could end it, saved only 0.5% of the instructions on M and 0.6% on
// skewed.
bool hasMetaSuffix(std::string_view n) {
  return text::EndsWithAny(
      n, ".txt", ".sha256", ".sha512", ".md5", ".sha256sum", ".sha512sum",
      ".md5sum", ".pem", ".sbom", ".sig", ".json.sig", ".minisig", ".asc",
      ".spdx", ".sigstore", "_src.tar.gz", "_src.tar.xz", "-src.tar.gz",
      "-src.tar.xz", "_src.zip", "-src.zip", ".d.ts", ".pub");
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
