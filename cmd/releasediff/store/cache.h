// The cache store: the newest month directory of a root, the packages of two
// month directories, and the loading of one package's cache file.
#ifndef RELEASEDIFF_STORE_CACHE_H_
#define RELEASEDIFF_STORE_CACHE_H_

#include <cstddef>
#include <forward_list>
#include <string>
#include <vector>

#include "reader/json_reader.h"
#include "reader/records.h"
#include "store/fsys.h"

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
  // is not a directory once listed (kChanging).
  fileStatus Status;
  std::string FailedPath;
};

// The newest month of `root` (which may be a link to a directory); none
// when there is none or the root cannot be listed for a reason of its own.
cacheMonth findLatestMonth(const std::string& root);

// The month directory `path` itself, a link to one included, for a
// comparison of single packages; "" is a side without a cache.
cacheMonth openMonth(const std::string& path);

// How each side's listing showed a package's file: a file listed as a
// regular file is opened for reading at once (readRegularFileAt).
struct sidesListed {
  listedType Live = listedType::kOther;
  listedType Go = listedType::kOther;
};

struct discoveredPackage {
  std::string Name;
  sidesListed Listed;
};

struct packageNames {
  std::vector<discoveredPackage> Packages;
  // A failure that ends the run, as in cacheMonth.
  fileStatus Status;
  std::string FailedPath;
};

// The names of the ".json" entries of both month directories without that
// suffix, ascending byte-wise, without duplicates, each with how the two
// listings showed its entries. A side without a cache, or a month that
// cannot be listed for a reason of its own, adds nothing.
packageNames discoverPackages(const cacheMonth& live, const cacheMonth& go);

// Whether one package's cache file from one side is present, and if not,
// why: it could not be read (an empty month path, the side without a cache,
// counts as not found), or its bytes break the reading rules. The run shows
// no reason for the file's own conditions; the others end the run or keep
// it from being a clean one (run_failure.h). The reasons are also for
// tests, fuzzers and whoever debugs.
struct fileOutcome {
  fileFailure Read = fileFailure::kNone;
  int Error = 0;  // the system's error number of a failure of the process
  decodeFailure Decode = decodeFailure::kNone;
  std::size_t Offset = 0;  // where decoding stopped, when Decode says why
  // More releases than the comparison's 32-bit ids and positions can
  // count; those past the bound were not taken.
  bool TooManyReleases = false;

  bool present() const {
    return Read == fileFailure::kNone && Decode == decodeFailure::kNone &&
           !TooManyReleases;
  }
};

// The text of one cache file while its releases are in use: the bytes,
// decoded in place, and the strings that grew when decoded. The releases
// handed out view both, so they last until the next read into the text.
struct cacheText {
  memory::PaddedBuffer Bytes;
  std::forward_list<std::string> Decoded;
};

// `options` with the content rule of cache files added: a cache file is an
// object or null and never holds a NUL byte, so bytes that show otherwise
// end its read.
readOptions withCacheContent(readOptions options);

// Reads `pkg`.json of the month directory `dir`, which its listing showed
// as `listed`, into `text` with `options` (withCacheContent's, for a run)
// and hands its releases to `sink` (`pkg` is a discovered name, so it holds
// no "/"). When the file is not present, the releases handed out are void.
fileOutcome streamCache(const lookupDirectory& dir, const std::string& pkg,
                        cacheText& text, releaseSink& sink,
                        const readOptions& options,
                        listedType listed = listedType::kOther);

#endif  // RELEASEDIFF_STORE_CACHE_H_
