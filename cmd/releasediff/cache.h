// The cache store: the newest month directory of a root, the packages of two
// month directories, and the loading of one package's cache file.
#ifndef RELEASEDIFF_CMD_RELEASEDIFF_CACHE_H_
#define RELEASEDIFF_CMD_RELEASEDIFF_CACHE_H_

#include <optional>
#include <string>
#include <vector>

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

// The decoded cache file `dir`/`pkg`.json, or nullopt when `dir` is empty or
// the file is missing, unreadable or not decodable.
std::optional<cacheEntry> loadCache(const std::string& dir,
                                    const std::string& pkg);

#endif  // RELEASEDIFF_CMD_RELEASEDIFF_CACHE_H_
