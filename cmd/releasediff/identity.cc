/*
 * Passes names and versions through unchanged, whatever the package.
 */
#include "cmd/releasediff/identity.h"

std::string_view effectiveName(std::string_view name, std::string_view,
                               std::string_view) {
  return name;
}

namespace {
// Returns an owned copy, so the result may outlive v's bytes.
std::string identity(std::string_view v) { return std::string(v); }
}  // namespace

versionNormalizer normalizeVersionFunc(std::string_view) { return identity; }
