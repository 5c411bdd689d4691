// The records a run passes around: one decoded cache file and its assets,
// and the comparison result of one package with its parts.
#ifndef RELEASEDIFF_READER_RECORDS_H_
#define RELEASEDIFF_READER_RECORDS_H_

#include <cstddef>
#include <cstdint>
#include <forward_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "compare/equiv.h"
#include "internal/memory/padded_buffer.h"
#include "internal/text/literal_match.h"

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

// The compared fields, in their fixed order.
enum class comparedField : std::uint8_t { kOS, kArch, kLibc, kExt, kChannel };

// What a compared field is called, its place in the byte-wise order of the
// names, which FieldDiffs is sorted by, where an asset holds it, and when
// two of its values agree.
struct fieldInfo {
  comparedField Field;
  std::string_view Name;
  std::size_t SortRank;
  std::string_view cacheRelease::*Member;
  bool (*Equivalent)(std::string_view, std::string_view);
};

// Every compared field in the fixed order: the one table both orders, every
// printed field name and the judgement of a matched pair come from.
inline constexpr fieldInfo kComparedFields[] = {
    {comparedField::kOS, "os", 4, &cacheRelease::OS, equivOS},
    {comparedField::kArch, "arch", 0, &cacheRelease::Arch, equivArch},
    {comparedField::kLibc, "libc", 3, &cacheRelease::Libc, text::SameBytes},
    {comparedField::kExt, "ext", 2, &cacheRelease::Ext, equivExt},
    {comparedField::kChannel, "channel", 1, &cacheRelease::Channel,
     text::SameBytes},
};
inline constexpr std::size_t kFieldCount = std::size(kComparedFields);
static_assert(kFieldCount ==
              static_cast<std::size_t>(comparedField::kChannel) + 1);

// The place of a field in the fixed order.
constexpr std::size_t fieldIndex(comparedField f) {
  return static_cast<std::size_t>(f);
}

// Each field stands at its own place, and the sort ranks follow the
// byte-wise order of the names.
constexpr bool fieldTableIsConsistent() {
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    if (fieldIndex(kComparedFields[i].Field) != i) return false;
    if (kComparedFields[i].SortRank >= kFieldCount) return false;
    for (std::size_t j = 0; j < kFieldCount; ++j) {
      const bool namesBefore =
          kComparedFields[i].Name < kComparedFields[j].Name;
      const bool ranksBefore =
          kComparedFields[i].SortRank < kComparedFields[j].SortRank;
      if (namesBefore != ranksBefore) return false;
    }
  }
  return true;
}
static_assert(fieldTableIsConsistent());

constexpr const fieldInfo& infoOf(comparedField f) {
  return kComparedFields[fieldIndex(f)];
}

// How many entries the detail report shows of a list it cuts rather than
// samples.
inline constexpr std::int64_t kListLimit = 20;

// One disagreement in one field of an asset that both caches list.
struct fieldDiff {
  std::string Filename;
  comparedField Field = comparedField::kOS;
  std::string Live;  // as stored in the LIVE file
  std::string Go;    // as stored in the Go file
  bool BothSet = false;
};

// What a package's labels and its block of the detail report are made of:
// the sizes of its one-sided lists, the source archives among Go's, the
// versions each side lists, and those the other does not, and the field
// disagreements per field, with both values set or one empty (by
// fieldIndex).
struct diffCounts {
  std::int64_t VersionsLive = 0;
  std::int64_t VersionsGo = 0;
  std::int64_t OnlyInLive = 0;
  std::int64_t OnlyInGo = 0;
  std::int64_t SourceArchivesOnlyInGo = 0;
  std::int64_t GoExtraVersions = 0;
  std::int64_t LiveExtraVersions = 0;
  std::int64_t BothSet[kFieldCount] = {};
  std::int64_t OneEmpty[kFieldCount] = {};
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

#endif  // RELEASEDIFF_READER_RECORDS_H_
