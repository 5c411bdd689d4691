// The comparison result of one package: its one-sided lists, its field
// disagreements, its versions, the counts its labels are made of.
#ifndef RELEASEDIFF_COMPARE_RESULT_H_
#define RELEASEDIFF_COMPARE_RESULT_H_

#include <cstdint>
#include <string>
#include <vector>

#include "compare/fields.h"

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

#endif  // RELEASEDIFF_COMPARE_RESULT_H_
