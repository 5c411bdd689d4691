// The comparison of one package's two cache files: the asset names on one
// side only, within a scope, and the field disagreements of matched assets.
#ifndef RELEASEDIFF_CMD_RELEASEDIFF_COMPARE_H_
#define RELEASEDIFF_CMD_RELEASEDIFF_COMPARE_H_

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cmd/releasediff/cache.h"
#include "cmd/releasediff/fsys.h"
#include "cmd/releasediff/records.h"
#include "cmd/releasediff/run_failure.h"

// Which versions the one-sided asset lists cover: every version, the newest
// of each side, or the LIVE window (with the Go versions of the same text).
enum class versionScope { all, latest, windowed };

// The buffers and tables of one package's comparison (compare.cc).
struct packageState;
struct packageStateDeleter {
  void operator()(packageState* s) const;
};

// What a run reuses from package to package: the month directories (an
// empty path is a side without a cache), and the file buffers and tables,
// which keep their memory so that a package does not fault in fresh pages
// (page faults on L 64,000 -> 38,900, on skewed 53,000 -> 30,700, peak RSS
// 104 -> 97 MB and 94 -> 80 MB). Tested by
// CompareEntriesTest.ReadingFilesAgreesWithDecodedEntries.
struct compareWorkspace {
  lookupDirectory LiveDir;
  lookupDirectory GoDir;
  std::string LivePath, GoPath;  // for the failures' log lines
  readOptions Read;
  std::unique_ptr<packageState, packageStateDeleter> State;
  // What ended the last package's comparison, if anything, and its files
  // that kept changing while read (which count as absent).
  runFailure Failure;
  std::vector<runFailure> Changed;
};

// The workspace of the two month directories, taken over from `live` and
// `go`, whose files are read with `read`.
compareWorkspace makeWorkspace(cacheMonth& live, cacheMonth& go,
                               const readOptions& read);

// Loads `pkg` from both month directories of `ws` and compares the two
// files. Packages are compared one after another, each with the whole
// workspace. A failure that ends the run is left in ws.Failure, and the
// result is then of no use; running out of memory is such a failure, not
// an exception.
packageDiff compare(compareWorkspace& ws, const std::string& pkg,
                    versionScope scope);

// The same with a workspace of its own.
packageDiff compare(const std::string& livePath, const std::string& goPath,
                    const std::string& pkg, versionScope scope);

// The same comparison on files already loaded (nullopt for an absent file).
packageDiff compareEntries(const std::string& pkg,
                           const std::optional<cacheEntry>& live,
                           const std::optional<cacheEntry>& goCache,
                           versionScope scope);

#endif  // RELEASEDIFF_CMD_RELEASEDIFF_COMPARE_H_
