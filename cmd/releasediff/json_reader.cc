/*
 * Moves a file's bytes into an entry's buffer; text is copied first.
 */
#include "cmd/releasediff/json_reader.h"

#include <string_view>

std::optional<cacheEntry> decodeCacheFile(std::vector<char> bytes) {
  cacheEntry e;
  e.buffer = std::move(bytes);
  return e;
}

std::optional<cacheEntry> decodeCacheText(std::string_view data) {
  std::vector<char> bytes(data.begin(), data.end());
  // Zeros follow the text: 5 bytes become 5 + kJsonPadding.
  bytes.resize(data.size() + kJsonPadding, '\0');
  return decodeCacheFile(std::move(bytes));
}
