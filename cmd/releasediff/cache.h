// The cache store: the newest month directory of a root, the packages of two
// month directories, and the loading of one package's cache file.
#ifndef RELEASEDIFF_CMD_RELEASEDIFF_CACHE_H_
#define RELEASEDIFF_CMD_RELEASEDIFF_CACHE_H_

#include <cstddef>
#include <forward_list>
#include <optional>
#include <string>
#include <vector>

#include "cmd/releasediff/fsys.h"
#include "cmd/releasediff/json_reader.h"
#include "cmd/releasediff/records.h"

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
cacheMonth openLatestMonth(const std::string& root);

// The month directory `path` itself, a link to one included, for a
// comparison of single packages; "" is a side without a cache.
cacheMonth openMonth(const std::string& path);

struct packageNames {
  std::vector<std::string> Names;
  // A failure that ends the run, as in cacheMonth.
  fileStatus Status;
  std::string FailedPath;
};

// The names of the ".json" entries of both month directories without that
// suffix, ascending byte-wise, without duplicates. A side without a cache,
// or a month that cannot be listed for a reason of its own, adds nothing.
packageNames discoverPackages(const cacheMonth& live, const cacheMonth& go);

// One package's cache file from one side, or why it is absent: it could not
// be read (an empty month path, the side without a cache, counts as not
// found), or its bytes break the reading rules.
struct cacheLoad {
  std::optional<cacheEntry> Entry;
  fileStatus Read;
  decodeFailure DecodeFailure = decodeFailure::kNone;
  std::size_t DecodeOffset = 0;  // where decoding stopped
};

// The decoded cache file `dir`/`pkg`.json, read with `options` and the
// content rule of cache files.
cacheLoad loadCache(const std::string& dir, const std::string& pkg,
                    const readOptions& options);

// The text of one cache file while its releases are in use: the bytes,
// decoded in place, and the strings that grew when decoded.
struct cacheText {
  memory::PaddedBuffer Bytes;
  std::forward_list<std::string> Grown;
};

// Whether one file's releases were handed out whole, and why not: how the
// read ended (kNone also when the bytes break the reading rules).
struct streamResult {
  bool Present = false;
  fileStatus Read;
};

// Reads `pkg`.json of the month directory `dir` into `text` with `options`
// and the content rule of cache files, and hands its releases to `sink`,
// as loadCache would decode them (`pkg` is a discovered name, so it holds
// no "/"). When the file is absent the releases handed out are void.
streamResult streamCache(const lookupDirectory& dir, const std::string& pkg,
                         cacheText& text, const releaseSink& sink,
                         const readOptions& options);

#endif  // RELEASEDIFF_CMD_RELEASEDIFF_CACHE_H_
