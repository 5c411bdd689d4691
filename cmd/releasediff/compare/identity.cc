/*
 * Turns a package's version texts into a common form, so that different spellings of one version
 * compare equal. normalizeVersionFunc picks a plain function by package name, and the caller then
 * applies it to each version text. Each normaliser returns a string of its own, so the result
 * doesn't depend on the argument's memory. Except for go, text without the expected prefix or
 * marker comes back unchanged.
 */
#include "compare/identity.h"

#include <algorithm>

namespace {

std::string withoutPrefix(std::string_view v, std::string_view prefix) {
  if (v.starts_with(prefix)) v.remove_prefix(prefix.size());
  return std::string(v);
}

// 2.41.0.windows.1 is 2.41.0; a later Windows build keeps its number, so
// 2.41.0.windows.2 is 2.41.0.2.
std::string normalizeGit(std::string_view v) {
  constexpr std::string_view kMarker = ".windows.";
  const std::size_t at = v.find(kMarker);
  if (at == std::string_view::npos) return std::string(v);
  const std::string_view base = v.substr(0, at);
  const std::string_view suffix = v.substr(at + kMarker.size());
  // The suffix is compared whole: "10" is not "1", so 2.41.0.windows.10 becomes 2.41.0.10.
  if (suffix == "1") return std::string(base);
  std::string out;
  out.reserve(base.size() + 1 + suffix.size());
  out.append(base).append(".").append(suffix);
  return out;
}

// r31 is 0.31.0.
std::string normalizeLf(std::string_view v) {
  if (!v.starts_with('r')) return std::string(v);
  std::string out = "0.";
  out.append(v.substr(1)).append(".0");
  return out;
}

std::string normalizeBun(std::string_view v) {
  return withoutPrefix(v, "bun-");
}

std::string normalizeWatchexec(std::string_view v) {
  return withoutPrefix(v, "cli-");
}

// go1.22 is 1.22.0: up to three dotted pieces, missing ones filled with 0.
std::string normalizeGo(std::string_view v) {
  if (v.starts_with("go")) v.remove_prefix(2);
  const auto dots =
      std::min<std::ptrdiff_t>(std::count(v.begin(), v.end(), '.'), 2);
  std::string out(v);
  for (std::ptrdiff_t i = dots; i < 2; ++i) out.append(".0");
  return out;
}

}  // namespace

versionNormalizer normalizeVersionFunc(std::string_view pkg) {
  if (pkg == "git") return normalizeGit;
  if (pkg == "lf") return normalizeLf;
  if (pkg == "bun") return normalizeBun;
  if (pkg == "watchexec") return normalizeWatchexec;
  if (pkg == "go") return normalizeGo;
  return keepVersion;
}

std::string keepVersion(std::string_view v) { return std::string(v); }
