#include "store/cache.h"

#include <limits.h>

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>

#include "store/path.h"

namespace {

constexpr std::string_view kCacheSuffix = ".json";

bool isMonthName(std::string_view name) {
  return name.size() == 7 && name[4] == '-';
}

}  // namespace

cacheMonth openMonth(const std::string& path) {
  cacheMonth month;
  month.Path = path;
  month.Dir = openLookupDirectory(path);
  return month;
}

cacheMonth findLatestMonth(const std::string& root) {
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
  if (month.Path.size() >= PATH_MAX) {
    // No file can be opened by a path that long: the month holds nothing.
    month.Dir.Path = month.Path;
    return month;
  }
  if (resolvesDotDot(root)) {
    // The month is read where its path names it. The text resolves ".."
    // against the segment before it, the file system against wherever a
    // link there leads, so the root that was listed may not be the
    // directory the text names: its entry that was found to be a month is
    // not the one opened, and what stands at the path is taken as any
    // directory named by the user, a link to one included.
    month.Dir = openLookupDirectory(month.Path);
    if (month.Dir.Status.Failure == fileFailure::kCannotOpen) {
      month.Status = month.Dir.Status;
      month.FailedPath = month.Path;
    }
    return month;
  }
  month.Dir = openSubdirectory(rootDir, latest, month.Path);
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

namespace {

// A name's first 16 bytes as two numbers that order as the bytes do, padded
// with zeros, and where the name is. Names whose keys differ order as their
// keys (a padding zero stands where the shorter name has ended); only
// those with equal keys need their bytes compared. Sorting the keys instead
// of the names: tiny (195,000 names) 333M -> 136M instructions for the
// discovery.
struct nameKey {
  std::uint64_t High = 0;
  std::uint64_t Low = 0;
  std::uint32_t Index = 0;
};

std::uint64_t bytesKey(std::string_view s, std::size_t from) {
  std::uint64_t k = 0;
  for (std::size_t i = from; i < from + 8; ++i) {
    k = (k << 8) | (i < s.size() ? static_cast<unsigned char>(s[i]) : 0u);
  }
  return k;
}

// `found` ascending by name, without duplicates: a name found in both
// months takes each one's listing.
std::vector<discoveredPackage> sortedUnique(
    std::vector<discoveredPackage> found) {
  std::vector<nameKey> keys(found.size());
  for (std::size_t i = 0; i < found.size(); ++i) {
    keys[i] = {bytesKey(found[i].Name, 0), bytesKey(found[i].Name, 8),
               static_cast<std::uint32_t>(i)};
  }
  const auto less = [&](const nameKey& a, const nameKey& b) {
    if (a.High != b.High) return a.High < b.High;
    if (a.Low != b.Low) return a.Low < b.Low;
    return found[a.Index].Name < found[b.Index].Name;
  };
  std::sort(keys.begin(), keys.end(), less);
  std::vector<discoveredPackage> out;
  out.reserve(found.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    discoveredPackage& p = found[keys[i].Index];
    if (i > 0 && keys[i - 1].High == keys[i].High &&
        keys[i - 1].Low == keys[i].Low && out.back().Name == p.Name) {
      sidesListed& listed = out.back().Listed;
      if (p.Listed.Live != listedType::kOther) listed.Live = p.Listed.Live;
      if (p.Listed.Go != listedType::kOther) listed.Go = p.Listed.Go;
      continue;
    }
    out.push_back(std::move(p));
  }
  return out;
}

}  // namespace

packageNames discoverPackages(const cacheMonth& live, const cacheMonth& go) {
  packageNames found;
  std::vector<discoveredPackage> pkgs;
  for (const cacheMonth* month : {&live, &go}) {
    if (month->Path.empty()) continue;
    dirListing listing = listDirectory(month->Dir);
    if (!isOwnCondition(listing.Status.Failure) &&
        listing.Status.Failure != fileFailure::kNone) {
      found.Status = listing.Status;
      found.FailedPath = month->Path;
      return found;
    }
    // Room for the listing at once rather than by doubling, each step of
    // which faults in fresh pages (tiny: 1,570 faults of 20,345).
    pkgs.reserve(pkgs.size() + listing.Entries.size());
    for (dirEntry& e : listing.Entries) {
      if (e.Name.size() >= kCacheSuffix.size() &&
          e.Name.ends_with(kCacheSuffix)) {
        e.Name.resize(e.Name.size() - kCacheSuffix.size());
        discoveredPackage p{std::move(e.Name), {}};
        (month == &live ? p.Listed.Live : p.Listed.Go) = e.Listed;
        pkgs.push_back(std::move(p));
      }
    }
  }
  found.Packages = sortedUnique(std::move(pkgs));
  return found;
}

readOptions withCacheContent(readOptions options) {
  options.FirstBytes = "{n";
  options.NoNul = true;
  return options;
}

fileOutcome streamCache(const lookupDirectory& dir, const std::string& pkg,
                        cacheText& text, releaseSink& sink,
                        const readOptions& options, listedType listed) {
  text.Decoded.clear();
  std::string name = pkg;
  name += kCacheSuffix;
  fileOutcome outcome;
  const fileStatus read =
      readRegularFileAt(dir, name, text.Bytes, options, listed);
  outcome.Read = read.Failure;
  outcome.Error = read.Error;
  if (outcome.Read != fileFailure::kNone) return outcome;
  const decodeStatus status = decodeReleases(text.Bytes, text.Decoded, sink);
  outcome.Decode = status.Failure;
  outcome.Offset = status.Offset;
  return outcome;
}
