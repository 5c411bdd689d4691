// A release asset as a cache file gives it, and one decoded cache file that
// owns the text its assets view.
#ifndef RELEASEDIFF_READER_RELEASE_H_
#define RELEASEDIFF_READER_RELEASE_H_

#include <forward_list>
#include <string>
#include <string_view>
#include <vector>

#include "internal/memory/padded_buffer.h"

// One release asset. The fields view the text of the file it was read from
// (a cacheEntry's, or the cacheText a file is streamed into), so an asset
// never outlives that text.
struct cacheRelease {
  std::string_view Name;
  std::string_view Filename;
  std::string_view Version;
  std::string_view Download;
  std::string_view Channel;
  std::string_view OS;
  std::string_view Arch;
  std::string_view Libc;
  std::string_view Ext;
};

// One decoded cache file, which owns the text its assets view. Move-only:
// its assets view `Bytes` (the file's bytes, strings decoded in place) and
// `Decoded` (strings that grew when decoded); neither moving the entry nor
// adding to `Decoded` moves their bytes. A list, since an empty one costs no
// allocation.
struct cacheEntry {
  std::vector<cacheRelease> Releases;
  memory::PaddedBuffer Bytes;
  std::forward_list<std::string> Decoded;

  cacheEntry() = default;
  cacheEntry(cacheEntry&&) = default;
  cacheEntry& operator=(cacheEntry&&) = default;
  cacheEntry(const cacheEntry&) = delete;
  cacheEntry& operator=(const cacheEntry&) = delete;
};

#endif  // RELEASEDIFF_READER_RELEASE_H_
