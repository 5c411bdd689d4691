// The two halves of an asset's identity across the caches: its effective
// file name, and its version after the package's version normaliser.
#ifndef RELEASEDIFF_COMPARE_IDENTITY_H_
#define RELEASEDIFF_COMPARE_IDENTITY_H_

#include <string>
#include <string_view>

// `name` if set, else the last "/" segment of `filename`, else the last "/"
// segment of a `download` that holds a "/"; otherwise "". The result views
// one of the arguments.
std::string_view effectiveName(std::string_view name, std::string_view filename,
                               std::string_view download);

// Maps one version text of a package to the form both caches share.
using versionNormalizer = std::string (*)(std::string_view);

// The normaliser of `pkg` (exact, case-sensitive names: go, git, lf, bun,
// watchexec); the identity for any other package.
versionNormalizer normalizeVersionFunc(std::string_view pkg);

#endif  // RELEASEDIFF_COMPARE_IDENTITY_H_
