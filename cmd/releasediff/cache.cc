#include "cmd/releasediff/cache.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr std::string_view kCacheSuffix = ".json";

bool isMonthName(std::string_view name) {
  return name.size() == 7 && name[4] == '-';
}

}  // namespace

std::string findLatestMonth(const std::string& dir) {
  const dirListing listing = listDirectory(dir);
  std::string latest;
  for (const dirEntry& e : listing.Entries) {
    if (e.IsDir && isMonthName(e.Name) && e.Name > latest) latest = e.Name;
  }
  return latest;
}

std::vector<std::string> discoverPackages(const std::string& livePath,
                                          const std::string& goPath) {
  std::vector<std::string> pkgs;
  for (const std::string* dir : {&livePath, &goPath}) {
    if (dir->empty()) continue;
    const dirListing listing = listDirectory(*dir);
    for (const dirEntry& e : listing.Entries) {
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

fileOutcome streamCache(const lookupDirectory& dir, const std::string& pkg,
                        cacheText& text, releaseSink& sink) {
  text.Decoded.clear();
  std::string name = pkg;
  name += kCacheSuffix;
  fileOutcome outcome;
  outcome.Read = readRegularFileAt(dir, name, text.Bytes);
  if (outcome.Read != fileFailure::kNone) return outcome;
  const decodeStatus status = decodeReleases(text.Bytes, text.Decoded, sink);
  outcome.Decode = status.Failure;
  outcome.Offset = status.Offset;
  return outcome;
}
