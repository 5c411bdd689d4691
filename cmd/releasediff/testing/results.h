// Test support for comparisons and reports: packages compared from paths
// or decoded entries, the counts a result's lists imply, the detail
// report of a whole list of results.
#ifndef RELEASEDIFF_TESTING_RESULTS_H_
#define RELEASEDIFF_TESTING_RESULTS_H_

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "compare/compare.h"
#include "compare/result.h"
#include "reader/release.h"
#include "report/output.h"
#include "report/shown_name.h"
#include "store/read_file.h"

namespace testutil {

// `pkg` compared from the month directories `livePath` and `goPath` ("" is
// a side without a cache), in a workspace of its own whose hashes have a
// fixed seed (the report is the same whatever the seed). By default a file
// is read as it is found, without asking the clock whether it was written
// just before.
packageComparison compareFiles(const std::string& livePath,
                               const std::string& goPath,
                               const std::string& pkg, versionScope scope,
                               const readOptions& read = {});

// The same comparison of files already decoded (nullopt for an absent
// file), with every list.
packageDiff compareEntries(const std::string& pkg,
                           const std::optional<cacheEntry>& live,
                           const std::optional<cacheEntry>& goCache,
                           versionScope scope);

// The counts that the lists of `d` imply, worked out from the lists alone:
// what the comparison's own counts must equal, and the counts of results
// that tests build by hand.
diffCounts countsOf(const packageDiff& d);

// Labels `d` by the counts its lists imply.
void categorizeByLists(packageDiff& d);

// The detail report of `diffs`, whose lists are whole, each package's block
// with the counts its lists imply; `diffsOnly` skips packages whose lists
// show no difference.
void printDetails(const std::vector<packageDiff>& diffs, bool diffsOnly,
                  std::int64_t sampleN, nameStyle names, std::mt19937_64& rng,
                  outputBuffer& out);

}  // namespace testutil

#endif  // RELEASEDIFF_TESTING_RESULTS_H_
