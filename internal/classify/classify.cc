#include "internal/classify/classify.h"

#include <string>

#include "internal/text/literal_match.h"
#include "internal/text/unicode_case.h"

namespace classify {
namespace {

using text::HasAt;

bool hasMetaSuffix(std::string_view n) {
  return text::EndsWithAny(
      n, ".txt", ".sha256", ".sha256sum", ".sha512", ".sha512sum", ".md5",
      ".md5sum", ".sig", ".asc", ".pem", ".sbom", ".spdx", ".json.sig",
      ".sigstore", ".minisig", "_src.tar.gz", "_src.tar.xz", "_src.zip",
      "-src.tar.gz", "-src.tar.xz", "-src.zip", ".d.ts", ".pub");
}

// Contains checksums, sha256sum, sha512sum, buildable-artifact, .license or
// .readme: one pass that tests the patterns where their first byte stands.
bool hasMetaPart(std::string_view n) {
  for (std::size_t i = 0; i < n.size(); ++i) {
    switch (n[i]) {
      case 'c':
        if (HasAt(n, i, "checksums")) return true;
        break;
      case 's':
        if (HasAt(n, i, "sha256sum") || HasAt(n, i, "sha512sum")) return true;
        break;
      case 'b':
        if (HasAt(n, i, "buildable-artifact")) return true;
        break;
      case '.':
        if (HasAt(n, i, ".license") || HasAt(n, i, ".readme")) return true;
        break;
    }
  }
  return false;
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
  return IsMetaAssetLowered(text::ToLower(name));
}

}  // namespace classify
