// The comparison of one package's two cache files: the asset names on one
// side only, within a scope, and the field disagreements of matched assets.
#ifndef RELEASEDIFF_COMPARE_COMPARE_H_
#define RELEASEDIFF_COMPARE_COMPARE_H_

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "compare/cache_file.h"
#include "compare/result.h"
#include "internal/hash/hash.h"
#include "store/directory.h"
#include "store/discovery.h"
#include "store/month.h"
#include "store/read_file.h"

// Which versions the one-sided asset lists cover: every version, the newest
// of each side, or the LIVE window (with the Go versions of the same text).
enum class versionScope { kAll, kLatest, kWindowed };

// The buffers and tables of one package's comparison (intake.h).
struct packageState;
struct packageStateDeleter {
  void operator()(packageState* s) const;
};

// What a run reuses from package to package: the month directories (an
// empty path is a side without a cache), and the file buffers and tables,
// which keep their memory so that a package does not fault in fresh pages
// (a third fewer page faults on L and on skewed). Tested by
// CompareEntriesTest.ReadingFilesAgreesWithDecodedEntries.
struct compareWorkspace {
  lookupDirectory LiveDir;
  lookupDirectory GoDir;
  readOptions Read;  // with the content rule of cache files
  std::unique_ptr<packageState, packageStateDeleter> State;
  // Where compare notes the file it is at, for a caller that reports an
  // allocation that failed (which escapes compare) once the workspace is
  // gone; none when null.
  packageSide* At = nullptr;
};

// The workspace of the two month directories, whose descriptors it takes
// over from `live` and `go`; their files are read with `read`. `seed` keys
// the hashes of the name and version tables: the run's secrets.
compareWorkspace makeWorkspace(cacheMonth& live, cacheMonth& go,
                               const readOptions& read, const hash::Seed& seed);

// What a comparison's result holds besides the counts its labels and its
// report are made of: every list (for a sampled report); the lists as a
// report that cuts them shows them: the first kListLimit of each
// one-sided list and of each field's disagreements with both values set,
// and no version lists; or no list at all, for the summary, which prints
// only the labels. Without every list, the one-sided names are not all
// sorted or copied, the field disagreements are copied only where shown,
// and the version lists are sorted only where the scope needs their order.
enum class resultShape { kLists, kShown, kCounts };

// The comparison of one package, and whether each side's file was present
// and why not (the result says only that a side is missing). `Counts` are
// of the lists whether or not `Diff` holds them.
struct packageComparison {
  packageDiff Diff;
  fileOutcome Live;
  fileOutcome Go;
  diffCounts Counts;
};

// Loads `pkg` from both month directories of `ws` and compares the two
// files. Packages are compared one after another, each with the whole
// workspace. A file whose data cannot get the memory it needs is the
// outcome kOutOfMemory of that file, and the result is then of no use; an
// allocation of the tables or the result that fails escapes as
// std::bad_alloc, with the file it was at in `ws.At`. `listed` is how the
// listings of the month directories showed the two files.
packageComparison compare(compareWorkspace& ws, const std::string& pkg,
                          versionScope scope,
                          resultShape shape = resultShape::kLists,
                          sidesListed listed = {});

// The comparison of what `s` has taken of `pkg`'s two files (whether each
// was present), as compare gives it once the files are read: for callers
// that feed `s` themselves (takeEntries).
packageComparison compareTaken(const std::string& pkg, bool livePresent,
                               bool goPresent, packageState& s,
                               versionScope scope, resultShape shape);

#endif  // RELEASEDIFF_COMPARE_COMPARE_H_
