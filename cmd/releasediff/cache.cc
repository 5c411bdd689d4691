#include "cmd/releasediff/cache.h"

#include <algorithm>
#include <string_view>

#include "cmd/releasediff/fsys.h"
#include "cmd/releasediff/json_reader.h"
#include "cmd/releasediff/path.h"

namespace {

constexpr std::string_view kCacheSuffix = ".json";

bool isMonthName(std::string_view name) {
  return name.size() == 7 && name[4] == '-';
}

}  // namespace

std::string findLatestMonth(const std::string& dir) {
  const auto entries = listDirectory(dir);
  if (!entries) return "";
  std::string latest;
  for (const dirEntry& e : *entries) {
    if (e.IsDir && isMonthName(e.Name) && e.Name > latest) latest = e.Name;
  }
  return latest;
}

std::vector<std::string> discoverPackages(const std::string& livePath,
                                          const std::string& goPath) {
  std::vector<std::string> pkgs;
  for (const std::string* dir : {&livePath, &goPath}) {
    if (dir->empty()) continue;
    const auto entries = listDirectory(*dir);
    if (!entries) continue;
    for (const dirEntry& e : *entries) {
      if (e.Name.size() >= kCacheSuffix.size() &&
          e.Name.ends_with(kCacheSuffix)) {
        pkgs.push_back(e.Name.substr(0, e.Name.size() - kCacheSuffix.size()));
      }
    }
  }
  std::sort(pkgs.begin(), pkgs.end());
  pkgs.erase(std::unique(pkgs.begin(), pkgs.end()), pkgs.end());
  return pkgs;
}

std::optional<cacheEntry> loadCache(const std::string& dir,
                                    const std::string& pkg) {
  if (dir.empty()) return std::nullopt;
  std::string name = pkg;
  name += kCacheSuffix;
  auto file = readRegularFile(joinPath(dir, name));
  if (!file) return std::nullopt;
  return std::move(decodeCacheFile(std::move(*file)).Entry);
}
