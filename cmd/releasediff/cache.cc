#include "cmd/releasediff/cache.h"

std::string findLatestMonth(const std::string&) { return ""; }

std::vector<std::string> discoverPackages(const std::string&,
                                          const std::string&) {
  return {};
}

std::optional<cacheEntry> loadCache(const std::string&, const std::string&) {
  return std::nullopt;
}
