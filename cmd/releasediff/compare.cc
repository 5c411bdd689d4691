#include "cmd/releasediff/compare.h"

#include "cmd/releasediff/cache.h"

packageDiff compare(const std::string& livePath, const std::string& goPath,
                    const std::string& pkg, bool latestOnly, bool windowed) {
  const std::optional<cacheEntry> live = loadCache(livePath, pkg);
  const std::optional<cacheEntry> goCache = loadCache(goPath, pkg);
  return compareEntries(pkg, live, goCache, latestOnly, windowed);
}

packageDiff compareEntries(const std::string& pkg,
                           const std::optional<cacheEntry>& live,
                           const std::optional<cacheEntry>& goCache, bool,
                           bool) {
  packageDiff d;
  d.Name = pkg;
  d.LiveMissing = !live;
  d.GoMissing = !goCache;
  return d;
}

std::pair<std::string_view, std::string_view> versionWindow(
    const std::vector<std::string>& versions) {
  if (versions.size() > 2) {
    return {versions[1], versions[versions.size() - 2]};
  }
  return {versions.front(), versions.back()};
}
