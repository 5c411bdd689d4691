// The records a run passes around: one decoded cache file and its assets,
// and the comparison result of one package with its parts.
#ifndef RELEASEDIFF_CMD_RELEASEDIFF_RECORDS_H_
#define RELEASEDIFF_CMD_RELEASEDIFF_RECORDS_H_

#include <cstdint>
#include <forward_list>
#include <string>
#include <string_view>
#include <vector>

#include "internal/memory/padded_buffer.h"

// One release asset. The fields view text owned by the cacheEntry that
// holds the asset, so an asset never outlives its entry.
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

// One decoded cache file. Move-only: its assets view `Bytes` (the file's
// bytes, strings decoded in place) and `Decoded` (strings that grew when
// decoded); neither moving the entry nor adding to `Decoded` moves their
// bytes. A list, since an empty one costs no allocation.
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

// One disagreement in one field of an asset that both caches list.
struct fieldDiff {
  std::string Filename;
  std::string Field;  // "os", "arch", "libc", "ext" or "channel"
  std::string Live;   // as stored in the LIVE file
  std::string Go;     // as stored in the Go file
  bool BothSet = false;
};

// The comparison result of one package.
struct packageDiff {
  std::string Name;
  std::int64_t LiveCount = 0;
  std::int64_t GoCount = 0;
  std::vector<std::string> OnlyInLive;
  std::vector<std::string> OnlyInGo;
  std::vector<fieldDiff> FieldDiffs;
  std::vector<std::string> VersionsLive;
  std::vector<std::string> VersionsGo;
  bool GoMissing = false;
  bool LiveMissing = false;
  std::vector<std::string> Categories;
};

// The identity under which a LIVE asset is matched with a Go asset. It
// lives only inside one package's comparison, so it views that call's text.
struct assetKey {
  std::string_view version;   // normalised version
  std::string_view filename;  // effective name

  bool operator==(const assetKey&) const = default;
};

// Per-field counters of categorisation.
struct fieldCount {
  std::int64_t bothSet = 0;
  std::int64_t oneEmpty = 0;
};

// The compared fields, always in this order.
inline constexpr std::string_view kComparedFields[] = {"os", "arch", "libc",
                                                       "ext", "channel"};

#endif  // RELEASEDIFF_CMD_RELEASEDIFF_RECORDS_H_
