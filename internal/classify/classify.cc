#include "internal/classify/classify.h"

#include <string>

#include "internal/text/unicode_case.h"

namespace classify {
namespace {

constexpr std::string_view kSuffixes[] = {
    ".txt",        ".sha256",     ".sha256sum", ".sha512",     ".sha512sum",
    ".md5",        ".md5sum",     ".sig",       ".asc",        ".pem",
    ".sbom",       ".spdx",       ".json.sig",  ".sigstore",   ".minisig",
    "_src.tar.gz", "_src.tar.xz", "_src.zip",   "-src.tar.gz", "-src.tar.xz",
    "-src.zip",    ".d.ts",       ".pub",
};

constexpr std::string_view kSubstrings[] = {
    "checksums",          "sha256sum", "sha512sum",
    "buildable-artifact", ".license",  ".readme",
};

constexpr std::string_view kExactNames[] = {
    "install.sh", "install.ps1", "compat.json", "b3sums", "dist-manifest.json",
};

}  // namespace

bool IsMetaAssetLowered(std::string_view lowered) {
  for (std::string_view suffix : kSuffixes) {
    if (lowered.ends_with(suffix)) return true;
  }
  for (std::string_view part : kSubstrings) {
    if (lowered.find(part) != std::string_view::npos) return true;
  }
  for (std::string_view exact : kExactNames) {
    if (lowered == exact) return true;
  }
  return false;
}

bool IsMetaAsset(std::string_view name) {
  return IsMetaAssetLowered(text::ToLower(name));
}

}  // namespace classify
