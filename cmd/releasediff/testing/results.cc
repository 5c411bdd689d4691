/*
 * Compares packages for tests, from month directories or from decoded entries, and recounts a
 * finished result from its lists alone. That recount decides the label and the printed detail, so
 * hand-built results can be labelled and printed without a comparison having run. The hash seeds
 * are the constant 0.
 */
#include "testing/results.h"

#include <string_view>

#include "compare/categorize.h"
#include "compare/intake.h"
#include "internal/hash/hash.h"
#include "internal/hash/string_set.h"
#include "report/report.h"
#include "store/month.h"

namespace testutil {

namespace {

// Counts entries of `versions`, not distinct names: {a, a, b} against {b} gives 2. An empty
// `other` gives versions.size().
std::int64_t countMissingFrom(const std::vector<std::string>& versions,
                              const std::vector<std::string>& other) {
  hash::StringSet set(hash::SeedFrom(0), other.size());
  for (const std::string& s : other) set.Insert(s);
  std::int64_t n = 0;
  for (const std::string& v : versions) {
    if (!set.Contains(v)) ++n;
  }
  return n;
}

}  // namespace

packageComparison compareFiles(const std::string& livePath,
                               const std::string& goPath,
                               const std::string& pkg, versionScope scope,
                               const readOptions& read) {
  cacheMonth live = openMonth(livePath);
  cacheMonth go = openMonth(goPath);
  compareWorkspace ws = makeWorkspace(live, go, read, hash::SeedFrom(0));
  return compare(ws, pkg, scope);
}

packageDiff compareEntries(const std::string& pkg,
                           const std::optional<cacheEntry>& live,
                           const std::optional<cacheEntry>& goCache,
                           versionScope scope) {
  packageState s(hash::SeedFrom(0));
  takeEntries(pkg, live, goCache, s);
  // Presence is passed apart from the taken state, since nullopt means an absent file and not one
  // without releases.
  return compareTaken(pkg, live.has_value(), goCache.has_value(), s, scope,
                      resultShape::kLists)
      .Diff;
}

diffCounts countsOf(const packageDiff& d) {
  diffCounts c;
  c.VersionsLive = static_cast<std::int64_t>(d.VersionsLive.size());
  c.VersionsGo = static_cast<std::int64_t>(d.VersionsGo.size());
  c.OnlyInLive = static_cast<std::int64_t>(d.OnlyInLive.size());
  c.OnlyInGo = static_cast<std::int64_t>(d.OnlyInGo.size());
  for (const std::string& name : d.OnlyInGo) {
    if (looksLikeSourceArchive(name)) ++c.SourceArchivesOnlyInGo;
  }
  // The first argument is the side whose extras are counted, so swapping the two would swap the
  // results' meaning.
  c.GoExtraVersions = countMissingFrom(d.VersionsGo, d.VersionsLive);
  c.LiveExtraVersions = countMissingFrom(d.VersionsLive, d.VersionsGo);
  for (const fieldDiff& fd : d.FieldDiffs) {
    // Each field difference adds to exactly one counter: BothSet picks the array, the field picks
    // the slot.
    ++(fd.BothSet ? c.BothSet : c.OneEmpty)[fieldIndex(fd.Field)];
  }
  return c;
}

void categorizeByLists(packageDiff& d) { categorize(d, countsOf(d)); }

void printDetails(const std::vector<packageDiff>& diffs, bool diffsOnly,
                  std::int64_t sampleN, nameStyle names, std::mt19937_64& rng,
                  outputBuffer& out) {
  for (const packageDiff& d : diffs) {
    if (out.Error != 0) return;  // nothing more would reach the output
    // The same counts decide the skip and are printed. A skipped package takes no draw from `rng`.
    const diffCounts c = countsOf(d);
    if (diffsOnly && !hasDifferences(c)) continue;
    printPackage(d, c, sampleN, names, rng, out);
  }
}

}  // namespace testutil
