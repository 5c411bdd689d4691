// Strict single-pass decoder from the bytes of a cache file to a cacheEntry.
// Ours because no packaged JSON library applies the cache reading rules.
#ifndef RELEASEDIFF_CMD_RELEASEDIFF_JSON_READER_H_
#define RELEASEDIFF_CMD_RELEASEDIFF_JSON_READER_H_

#include <cstddef>
#include <optional>

#include "cmd/releasediff/records.h"
#include "internal/memory/padded_buffer.h"

// The deepest nesting of arrays and objects a document may have; the
// top-level value counts as level 1.
inline constexpr std::size_t kMaxJsonDepth = 10000;

// Decodes one cache file. The entry takes `file` over and its assets view
// it. Returns nullopt when the file is not present under the reading rules
// (syntax error, wrong kinds, too deep, ...).
std::optional<cacheEntry> decodeCacheFile(memory::PaddedBuffer file);

#endif  // RELEASEDIFF_CMD_RELEASEDIFF_JSON_READER_H_
