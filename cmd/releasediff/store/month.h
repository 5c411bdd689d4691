// The newest month directory of a cache root, held open so that its
// listing and every file read in it come from the directory that was found.
#ifndef RELEASEDIFF_STORE_MONTH_H_
#define RELEASEDIFF_STORE_MONTH_H_

#include <string>

#include "store/directory.h"
#include "store/failure.h"

// The newest month directory of a root: the greatest name (byte-wise)
// among the root's entries that are directories by their own type, 7
// bytes long, with "-" as fifth byte. It is opened once, from the
// descriptor of the root that was listed, without following a link; the
// listing of its packages and every file looked up in it go through Dir,
// so a month replaced while the run reads it is never read in its new
// form.
struct cacheMonth {
  std::string Path;  // the root joined with the month; "" when it has none
  lookupDirectory Dir;
  // A failure that ends the run, of the directory FailedPath: the root
  // could not be listed (kCannotList, kOutOfMemory), the month could not
  // be opened (kCannotOpen), or the month was replaced by a link or what
  // is not a directory once listed, or the root's text no longer leads to
  // the root that was held (kChanging).
  fileStatus Status;
  std::string FailedPath;
};

// The newest month of `root` (which may be a link to a directory); none
// when there is none or the root cannot be listed for a reason of its own.
// A root that cannot be listed for a reason of the process or the machine
// (EIO, or busy beyond the tries) is a failure, never a root without
// months. The month's file system is asked once for the grain of its file
// times (learnStampGrain).
cacheMonth findLatestMonth(const std::string& root,
                           const readOptions& o = readOptions());

// The month directory `path` itself, a link to one included, for a
// comparison of single packages; "" is a side without a cache.
cacheMonth openMonth(const std::string& path,
                     const readOptions& o = readOptions());

#endif  // RELEASEDIFF_STORE_MONTH_H_
