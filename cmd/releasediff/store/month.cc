#include "store/month.h"

#include <limits.h>

#include <string_view>

#include "store/path.h"

namespace {

bool isMonthName(std::string_view name) {
  return name.size() == 7 && name[4] == '-';
}

}  // namespace

cacheMonth openMonth(const std::string& path, const readOptions& o) {
  cacheMonth month;
  month.Path = path;
  month.Dir = openLookupDirectory(path, o);
  learnStampGrain(month.Dir, o);
  return month;
}

cacheMonth findLatestMonth(const std::string& root, const readOptions& o) {
  cacheMonth month;
  const lookupDirectory rootDir = openLookupDirectory(root, o);
  const dirListing listing = listDirectory(rootDir, o);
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
    month.Dir = openLookupDirectory(month.Path, o);
    learnStampGrain(month.Dir, o);
    if (month.Dir.Status.Failure == fileFailure::kCannotOpen) {
      month.Status = month.Dir.Status;
      month.FailedPath = month.Path;
    }
    return month;
  }
  month.Dir = openSubdirectory(rootDir, latest, month.Path, o);
  learnStampGrain(month.Dir, o);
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
