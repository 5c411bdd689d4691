#include "cmd/releasediff/cache.h"

#include <algorithm>
#include <string_view>

#include "cmd/releasediff/path.h"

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

cacheLoad loadCache(const std::string& dir, const std::string& pkg) {
  cacheLoad load;
  if (dir.empty()) {
    load.ReadFailure = fileFailure::kNotFound;
    return load;
  }
  std::string name = pkg;
  name += kCacheSuffix;
  fileRead file = readRegularFile(joinPath(dir, name));
  if (file.Failure != fileFailure::kNone) {
    load.ReadFailure = file.Failure;
    return load;
  }
  decodeResult decoded = decodeCacheFile(std::move(file.Bytes));
  load.Entry = std::move(decoded.Entry);
  load.DecodeFailure = decoded.Failure;
  load.DecodeOffset = decoded.Offset;
  return load;
}

bool streamCache(const lookupDirectory& dir, const std::string& pkg,
                 cacheText& text, const releaseSink& sink) {
  text.Grown.clear();
  std::string name = pkg;
  name += kCacheSuffix;
  if (readRegularFileAt(dir, name, text.Bytes) != fileFailure::kNone) {
    return false;
  }
  return decodeReleases(text.Bytes, text.Grown, sink).Failure ==
         decodeFailure::kNone;
}
