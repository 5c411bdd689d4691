// The cache store: the newest month directory of a root, the packages of two
// month directories, and the loading of one package's cache file.
#ifndef RELEASEDIFF_CMD_RELEASEDIFF_CACHE_H_
#define RELEASEDIFF_CMD_RELEASEDIFF_CACHE_H_

#include <cstddef>
#include <forward_list>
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

// Whether one package's cache file from one side is present, and if not,
// why: it could not be read (an empty month path, the side without a cache,
// counts as not found), or its bytes break the reading rules. The run shows
// no reason; it is for tests, fuzzers and whoever debugs, and lets the run
// tell a failure of the process from one of the file.
struct fileOutcome {
  fileFailure Read = fileFailure::kNone;
  decodeFailure Decode = decodeFailure::kNone;
  std::size_t Offset = 0;  // where decoding stopped, when Decode says why

  bool present() const {
    return Read == fileFailure::kNone && Decode == decodeFailure::kNone;
  }
};

// The text of one cache file while its releases are in use: the bytes,
// decoded in place, and the strings that grew when decoded. The releases
// handed out view both, so they last until the next read into the text.
struct cacheText {
  memory::PaddedBuffer Bytes;
  std::forward_list<std::string> Decoded;
};

// Reads `pkg`.json of the month directory `dir` into `text` and hands its
// releases to `sink` (`pkg` is a discovered name, so it holds no "/"). When
// the file is not present, the releases handed out are void.
fileOutcome streamCache(const lookupDirectory& dir, const std::string& pkg,
                        cacheText& text, releaseSink& sink);

#endif  // RELEASEDIFF_CMD_RELEASEDIFF_CACHE_H_
