#include "cmd/releasediff/equiv.h"

#include <span>

#include "cmd/releasediff/lower_scratch.h"

namespace {

struct alias {
  std::string_view variant;
  std::string_view canonical;
};

constexpr alias kOSAliases[] = {
    {"darwin", "darwin"}, {"macos", "darwin"},    {"mac", "darwin"},
    {"osx", "darwin"},    {"windows", "windows"}, {"win", "windows"},
};

constexpr alias kArchAliases[] = {
    {"386", "x86"},       {"x86", "x86"},       {"i386", "x86"},
    {"i686", "x86"},      {"x64", "x86_64"},    {"amd64", "x86_64"},
    {"x86_64", "x86_64"}, {"arm64", "aarch64"}, {"aarch64", "aarch64"},
    {"armv6", "armv6"},   {"armv6l", "armv6"},  {"armv7", "armv7"},
    {"armv7l", "armv7"},
};

// The lowered value mapped through `aliases`; a view into `scratch` or into
// the table, so judging equivalence allocates nothing for short ASCII.
std::string_view canonicalInto(std::string_view s,
                               std::span<const alias> aliases,
                               lowerScratch& scratch) {
  const std::string_view lowered = lowerInto(s, scratch);
  for (const alias& a : aliases) {
    if (lowered == a.variant) return a.canonical;
  }
  return lowered;
}

bool equivBy(std::string_view a, std::string_view b,
             std::span<const alias> aliases) {
  if (a == b) return true;
  lowerScratch scratchA;
  lowerScratch scratchB;
  return canonicalInto(a, aliases, scratchA) ==
         canonicalInto(b, aliases, scratchB);
}

std::string_view canonicalExtView(std::string_view s) {
  if (s.starts_with('.')) s.remove_prefix(1);
  return s == "tgz" ? std::string_view("tar.gz") : s;
}

}  // namespace

bool equivOS(std::string_view a, std::string_view b) {
  return equivBy(a, b, kOSAliases);
}

bool equivArch(std::string_view a, std::string_view b) {
  return equivBy(a, b, kArchAliases);
}

bool equivExt(std::string_view a, std::string_view b) {
  return a == b || canonicalExtView(a) == canonicalExtView(b);
}

std::string canonicalOS(std::string_view s) {
  lowerScratch scratch;
  return std::string(canonicalInto(s, kOSAliases, scratch));
}

std::string canonicalArch(std::string_view s) {
  lowerScratch scratch;
  return std::string(canonicalInto(s, kArchAliases, scratch));
}

std::string canonicalExt(std::string_view s) {
  return std::string(canonicalExtView(s));
}
