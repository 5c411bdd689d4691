// The intake of one package's comparison: both cache files read into the
// shared tables, each Go asset matched and its fields judged as it is read.
#ifndef RELEASEDIFF_COMPARE_INTAKE_H_
#define RELEASEDIFF_COMPARE_INTAKE_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compare/cache_file.h"
#include "compare/field_rule.h"
#include "compare/tables.h"
#include "internal/memory/huge_pages.h"
#include "internal/text/literal_match.h"
#include "reader/release.h"
#include "store/directory.h"
#include "store/discovery.h"
#include "store/read_file.h"

// One asset of one side as the scopes see it.
struct assetRef {
  std::uint32_t NameId;
  std::uint32_t VersionId;
};

// What one file gives: every asset with its identity, and the ids of the
// versions that list a non-noise asset (sorted once the file is read). The
// per-version name sets are held implicitly: the names of version v are
// those of the non-noise assets whose VersionId is v.
struct sideAssets {
  memory::HugePageVector<assetRef> Assets;
  std::vector<std::uint32_t> Versions;
  // By version id, 1 when listed. Bytes, not std::vector<bool>: every asset
  // asks, and a bit costs shifts and masks (0.65% more instructions on
  // dense0).
  std::vector<std::uint8_t> Listed;
  bool isListed(std::uint32_t versionId) const {
    return versionId < Listed.size() && Listed[versionId] != 0;
  }

  void list(std::uint32_t versionId, std::size_t versionCount);
  void reset();
};

// A release whose name is hashed and whose table slot has been asked for.
struct pendingRelease {
  cacheRelease Release;
  std::string_view Name;  // effective
  std::uint64_t Hash;     // of `Name`
};

// Releases of a file whose name index is large wait a few places after
// their name is hashed, so that the name's slot, far away in the table, is
// fetched from memory while the reader goes on (0.88 of the time on L and
// on skewed against taking each at once); they are taken in the order they
// came. A smaller index stays in the cache, and its releases are taken at
// once (Direct), without the copy into the ring and back. Tested by
// CompareEntriesTest.LongFilesAreTakenWholeInFileOrder, both ways.
struct lookahead {
  static constexpr std::size_t kDepth = 8;
  pendingRelease Ring[kDepth];
  std::size_t Added = 0;
  std::size_t Taken = 0;
  bool Direct = true;

  void clear() { Added = Taken = 0; }
};

// Everything one package's comparison builds while its two files are read.
// Kept from package to package, so that the buffers and tables keep their
// memory.
struct packageState {
  // `seed` keys the tables' hashes.
  explicit packageState(const hash::Seed& seed) {
    Versions.HashSeed = seed;
    Names.HashSeed = seed;
  }

  cacheText LiveText, GoText;
  versionTable Versions;
  nameTable Names;
  sideAssets Live, Go;
  memory::HugePageVector<liveFields> LiveValues;  // by LIVE asset
  fieldDisagreements Disagreements;
  lookahead Pending;
  // The LIVE asset after the one the last Go asset was matched to: the
  // likely match of the next (intake.cc, nameAfterLastMatch).
  std::uint32_t NextLive = 0;
  // The releases taken for the package, across both sides and every
  // restart: every id and position of the tables stays below it, and the
  // tables hold them in 32 bits with one value kept for "none".
  static constexpr std::uint64_t kMaxReleases = 0xFFFFFFFFu;
  std::uint64_t MaxReleases = kMaxReleases;  // lower only to test the bound
  std::uint64_t Releases = 0;
  bool TooManyReleases = false;
  // The largest name index whose releases are taken at once: 2^15 slots
  // (256 KB, files up to 4 MB) and the 16,384 names they point to (512 KB)
  // stay in a core's cache. Against 2^13, 1.0% fewer instructions on
  // service2000 and 1.5% on M, in the same time or less on every shape;
  // 2^16 is a further 0.2% on service2000 and no faster.
  static constexpr std::size_t kDirectSlots = std::size_t{1} << 15;
  std::size_t DirectSlots = kDirectSlots;  // lower only to test the ring

  // The comparison's scratch once both files are read (compare.cc), kept
  // for its memory: taken anew for each package, tiny's comparison is 40%
  // more instructions (3.5% of the run).
  struct scopeScratch {
    std::vector<std::uint8_t> InLive, InGo;  // by version id, 1 in scope
    std::vector<std::uint8_t> Marks;         // by name id
    std::vector<std::uint32_t> Marked;
    std::vector<std::string_view> OnlyLive, OnlyGo;
  };
  scopeScratch Scope;

  // Takes the releases of the file about to be read, `fileBytes` long, at
  // once or through the ring, by the size its names may give the index.
  // The ring must be empty.
  void choosePath(std::size_t fileBytes);

  // Empties the tables of Go's side. Names and versions that only Go
  // added stay: no asset refers to them, so they take part in nothing.
  void resetGo();
  // Empties every table for a package whose LIVE file is `liveBytes` long.
  void reset(versionNormalizer norm, std::size_t liveBytes);
};

// Whether each side's file is present, and why not.
struct sideOutcomes {
  fileOutcome Live;
  fileOutcome Go;
};

// Reads `pkg`'s file from each month directory into `s`, emptied first,
// with `options`: LIVE whole, then Go, matching and judging each Go asset
// as it is read. A side whose file is not present leaves its tables empty.
// A file whose data cannot get the memory it needs is kOutOfMemory; Go's is
// then not read. An allocation of the tables that fails escapes as
// std::bad_alloc, with `at` (when given) holding the side being read.
// `listed` is how the listings showed the two files.
sideOutcomes readPackage(const lookupDirectory& liveDir,
                         const lookupDirectory& goDir, const std::string& pkg,
                         const readOptions& options, packageState& s,
                         sidesListed listed = {}, packageSide* at = nullptr);

// The same with files already decoded (nullopt for an absent file).
void takeEntries(const std::string& pkg, const std::optional<cacheEntry>& live,
                 const std::optional<cacheEntry>& goCache, packageState& s);

#endif  // RELEASEDIFF_COMPARE_INTAKE_H_
