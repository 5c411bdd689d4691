// The two halves of an asset's identity across the caches: its effective
// file name, and its version after the package's version normaliser.
#ifndef RELEASEDIFF_COMPARE_IDENTITY_H_
#define RELEASEDIFF_COMPARE_IDENTITY_H_

#include <string>
#include <string_view>

#include "internal/simd/byte_scan.h"

// `name` if set, else the last "/" segment of `filename`, else the last "/"
// segment of a `download` that holds a "/"; otherwise "". The result views
// one of the arguments. Inline, for the intake asks it of every release
// without a name (a call of its own is 0.45% more instructions on
// service2000, where a third of LIVE's releases have none).
inline std::string_view effectiveName(std::string_view name,
                                      std::string_view filename,
                                      std::string_view download) {
  if (!name.empty()) return name;
  const std::string_view path = !filename.empty() ? filename : download;
  const std::size_t slash = simd::FindLastByte(path, '/');
  if (slash != std::string_view::npos) return path.substr(slash + 1);
  return !filename.empty() ? filename : std::string_view();
}

// Maps one version text of a package to the form both caches share.
using versionNormalizer = std::string (*)(std::string_view);

// The normaliser of `pkg` (exact, case-sensitive names: go, git, lf, bun,
// watchexec); keepVersion, the identity, for any other package.
versionNormalizer normalizeVersionFunc(std::string_view pkg);

// The version text unchanged: the normaliser of most packages.
std::string keepVersion(std::string_view v);

#endif  // RELEASEDIFF_COMPARE_IDENTITY_H_
