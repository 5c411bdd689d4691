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

// The greatest name (byte-wise) among the entries of `dir` that are
// directories by their own type, 7 bytes long, with "-" as fifth byte; ""
// when there is none or `dir` cannot be listed.
std::string findLatestMonth(const std::string& dir);

// The names of the ".json" entries of both month directories without that
// suffix, ascending byte-wise, without duplicates. An empty path, or one that
// cannot be listed, adds nothing.
std::vector<std::string> discoverPackages(const std::string& livePath,
                                          const std::string& goPath);

// One package's cache file from one side, or why it is absent: it could not
// be read (an empty month path, the side without a cache, counts as not
// found), or its bytes break the reading rules.
struct cacheLoad {
  std::optional<cacheEntry> Entry;
  fileFailure ReadFailure = fileFailure::kNone;
  decodeFailure DecodeFailure = decodeFailure::kNone;
  std::size_t DecodeOffset = 0;  // where decoding stopped
};

// The decoded cache file `dir`/`pkg`.json.
cacheLoad loadCache(const std::string& dir, const std::string& pkg);

// The text of one cache file while its releases are in use: the bytes,
// decoded in place, and the strings that grew when decoded.
struct cacheText {
  memory::PaddedBuffer Bytes;
  std::forward_list<std::string> Grown;
};

// Reads `pkg`.json of the month directory `dir` into `text` and hands its
// releases to `sink`, as loadCache would decode them (`pkg` is a discovered
// name, so it holds no "/"). False when the file is absent; the releases
// handed out are then void.
bool streamCache(const lookupDirectory& dir, const std::string& pkg,
                 cacheText& text, const releaseSink& sink);

#endif  // RELEASEDIFF_CMD_RELEASEDIFF_CACHE_H_
