#include "cmd/releasediff/cache.h"

#include <algorithm>
#include <new>
#include <string_view>

#include "cmd/releasediff/path.h"

namespace {

constexpr std::string_view kCacheSuffix = ".json";

bool isMonthName(std::string_view name) {
  return name.size() == 7 && name[4] == '-';
}

// A cache file is an object or null, and never holds a NUL byte: bytes
// that show otherwise end its read.
readOptions withCacheContent(const readOptions& options) {
  readOptions o = options;
  o.FirstBytes = "{n";
  o.NoNul = true;
  return o;
}

}  // namespace

cacheMonth openMonth(const std::string& path) {
  cacheMonth month;
  month.Path = path;
  month.Dir = openLookupDirectory(path);
  return month;
}

cacheMonth openLatestMonth(const std::string& root) {
  cacheMonth month;
  const lookupDirectory rootDir = openLookupDirectory(root);
  const dirListing listing = listDirectory(rootDir);
  if (!isOwnCondition(listing.Status.Failure) &&
      listing.Status.Failure != fileFailure::kNone) {
    // The root is opened to be listed: its opening is part of the listing.
    month.Status = listing.Status;
    if (month.Status.Failure == fileFailure::kCannotOpen) {
      month.Status.Failure = fileFailure::kCannotList;
    }
    month.FailedPath = root;
    return month;
  }
  std::string latest;
  for (const dirEntry& e : listing.Entries) {
    if (e.IsDir && isMonthName(e.Name) && e.Name > latest) latest = e.Name;
  }
  if (latest.empty()) return month;
  month.Path = joinPath(root, latest);
  month.Dir = openSubdirectory(rootDir, latest);
  switch (month.Dir.Status.Failure) {
    case fileFailure::kNotDirectory:
      // Listed as a directory, it is a link or something else by now.
      month.Status = {fileFailure::kChanging, 0};
      month.FailedPath = month.Path;
      break;
    case fileFailure::kCannotOpen:
      month.Status = month.Dir.Status;
      month.FailedPath = month.Path;
      break;
    default:
      // Gone or out of reach: its files are not found, as before.
      break;
  }
  return month;
}

packageNames discoverPackages(const cacheMonth& live, const cacheMonth& go) {
  packageNames found;
  std::vector<std::string>& pkgs = found.Names;
  for (const cacheMonth* month : {&live, &go}) {
    if (month->Path.empty()) continue;
    const dirListing listing = listDirectory(month->Dir);
    if (!isOwnCondition(listing.Status.Failure) &&
        listing.Status.Failure != fileFailure::kNone) {
      found.Status = listing.Status;
      found.FailedPath = month->Path;
      pkgs.clear();
      return found;
    }
    for (const dirEntry& e : listing.Entries) {
      if (e.Name.size() >= kCacheSuffix.size() &&
          e.Name.ends_with(kCacheSuffix)) {
        pkgs.push_back(e.Name.substr(0, e.Name.size() - kCacheSuffix.size()));
      }
    }
  }
  std::sort(pkgs.begin(), pkgs.end());
  pkgs.erase(std::unique(pkgs.begin(), pkgs.end()), pkgs.end());
  return found;
}

cacheLoad loadCache(const std::string& dir, const std::string& pkg,
                    const readOptions& options) {
  cacheLoad load;
  if (dir.empty()) {
    load.Read = {fileFailure::kNotFound, 0};
    return load;
  }
  std::string name = pkg;
  name += kCacheSuffix;
  fileRead file =
      readRegularFile(joinPath(dir, name), withCacheContent(options));
  if (file.Status.Failure != fileFailure::kNone) {
    load.Read = file.Status;
    return load;
  }
  decodeResult decoded = decodeCacheFile(std::move(file.Bytes));
  load.Entry = std::move(decoded.Entry);
  load.DecodeFailure = decoded.Failure;
  load.DecodeOffset = decoded.Offset;
  return load;
}

streamResult streamCache(const lookupDirectory& dir, const std::string& pkg,
                         cacheText& text, const releaseSink& sink,
                         const readOptions& options) {
  streamResult result;
  text.Grown.clear();
  std::string name = pkg;
  name += kCacheSuffix;
  result.Read =
      readRegularFileAt(dir, name, text.Bytes, withCacheContent(options));
  if (result.Read.Failure != fileFailure::kNone) return result;
  result.Present = decodeReleases(text.Bytes, text.Grown, sink).Failure ==
                   decodeFailure::kNone;
  return result;
}
