/*
 * Finds the cache month to read, lists the packages in it, and feeds one package's file to a sink.
 * A month keeps the directory it was opened as, and both the listing of packages and the reading
 * of files go through that directory. Failures that isOwnCondition accepts are passed over while
 * listing; others stop the step and are returned with the path concerned.
 */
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

// Leaves Status and FailedPath unset whatever the opening gave; its result is in Dir.Status only.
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
    // Names compare byte by byte, so "2026-03" beats "2025-12"; digits are not checked.
    if (e.IsDir && isMonthName(e.Name) && e.Name > latest) latest = e.Name;
  }
  // Path stays empty here, which discoverPackages takes as a side to skip.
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
      // Names already gathered from the first side must not pass for a full list.
      pkgs.clear();
      return found;
    }
    for (const dirEntry& e : listing.Entries) {
      // The entry's type is not looked at; "node.json" gives "node", and ".json" alone gives an
      // empty name.
      if (e.Name.size() >= kCacheSuffix.size() &&
          e.Name.ends_with(kCacheSuffix)) {
        pkgs.push_back(e.Name.substr(0, e.Name.size() - kCacheSuffix.size()));
      }
    }
  }
  // unique drops only neighbouring equals, so the sort must come first; a package on both sides
  // then appears once.
  std::sort(pkgs.begin(), pkgs.end());
  pkgs.erase(std::unique(pkgs.begin(), pkgs.end()), pkgs.end());
  return found;
}

// Works on a copy, replacing both settings whatever the caller chose. streamCache passes its
// options on unaltered, so they must go through here beforehand.
readOptions withCacheContent(readOptions options) {
  options.FirstBytes = "{n";
  options.NoNul = true;
  return options;
}

fileOutcome streamCache(const lookupDirectory& dir, const std::string& pkg,
                        cacheText& text, releaseSink& sink,
                        const readOptions& options) {
  // Drops the previous file's grown strings, so releases from an earlier call with this text must
  // no longer be in use.
  text.Decoded.clear();
  std::string name = pkg;
  name += kCacheSuffix;
  fileOutcome outcome;
  const fileStatus read = readRegularFileAt(dir, name, text.Bytes, options);
  outcome.Read = read.Failure;
  outcome.Error = read.Error;
  if (outcome.Read != fileFailure::kNone) return outcome;
  const decodeStatus status = decodeReleases(text.Bytes, text.Decoded, sink);
  outcome.Decode = status.Failure;
  outcome.Offset = status.Offset;
  return outcome;
}
