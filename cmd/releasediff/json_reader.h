// Strict single-pass decoder from the bytes of a cache file to a cacheEntry.
// Ours because no packaged JSON library applies the cache reading rules.
#ifndef RELEASEDIFF_CMD_RELEASEDIFF_JSON_READER_H_
#define RELEASEDIFF_CMD_RELEASEDIFF_JSON_READER_H_

#include <cstddef>
#include <optional>
#include <vector>

#include "cmd/releasediff/records.h"

// The deepest nesting of arrays and objects a document may have; the
// top-level value counts as level 1.
inline constexpr std::size_t kMaxJsonDepth = 10000;

// Bytes of zero padding that readers append after the data they hand to
// decodeCacheFile, so that scanning can look ahead without bounds checks.
inline constexpr std::size_t kJsonPadding = 64;

// Decodes one cache file. `bytes` holds the file's data followed by
// kJsonPadding zero bytes (not part of the data); the entry takes it over and
// its assets view it. Returns nullopt when the file is not present under the
// reading rules (syntax error, wrong kinds, too deep, ...).
std::optional<cacheEntry> decodeCacheFile(byteBuffer bytes);

// Convenience for tests and tools: copies `data` and adds the padding.
std::optional<cacheEntry> decodeCacheText(std::string_view data);

#endif  // RELEASEDIFF_CMD_RELEASEDIFF_JSON_READER_H_
