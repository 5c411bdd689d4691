// The two reports: the summary of label counts, and the per-package detail
// report with its cut and sampled lists.
#ifndef RELEASEDIFF_REPORT_REPORT_H_
#define RELEASEDIFF_REPORT_REPORT_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "compare/categorize.h"
#include "compare/result.h"
#include "report/output.h"
#include "report/shown_name.h"

// The summary of the packages compared so far, taken one by one as each
// is compared, so that a run keeps no package's result until the end: the
// label bases with the number of packages carrying each (byte-wise), and
// each package's line, in the order they came.
struct summaryTally {
  std::map<std::string, std::int64_t, std::less<>> Counts;
  std::int64_t Packages = 0;
  outputBuffer Lines;  // kept in memory

  // The counts of the bases met so far, found by a hash of the base's
  // length and a few of its bytes, so that a label seldom searches
  // `Counts` (the search was half of a tiny package's tally). A slot that
  // two bases share is the last one's; the other searches again. Each
  // points into `Counts`, whose entries stay where they are: the tally is
  // moved, never copied. Tested by SummaryTest.EveryBaseCountedInAnyOrder.
  struct knownBase {
    std::string_view Base;
    std::int64_t* Count = nullptr;
  };
  static constexpr std::size_t kKnown = 64;
  knownBase Known[kKnown];
  // The same, by the base's place in kLabelBases, for labels taken as
  // packageLabels.
  std::int64_t* ByLabelBase[kLabelBaseCount] = {};

  summaryTally() = default;
  summaryTally(summaryTally&&) = default;
  summaryTally& operator=(summaryTally&&) = default;
  summaryTally(const summaryTally&) = delete;
  summaryTally& operator=(const summaryTally&) = delete;
};

// Adds `d`, whose labels are set, to `t`, its name shown as `names` says.
void addToSummary(summaryTally& t, const packageDiff& d, nameStyle names);

// The same for the package `name` with `labels`, which a run takes from
// the counts without making the labels' texts.
void addToSummary(summaryTally& t, std::string_view name,
                  const packageLabels& labels, nameStyle names);

// Label bases with the number of packages carrying each, then each
// package's labels.
void printSummary(const summaryTally& t, outputBuffer& out);

// The same for a list of results.
void printSummary(const std::vector<packageDiff>& diffs, nameStyle names,
                  outputBuffer& out);

// The block of one package, whose lists have the counts `c`. With a
// `sampleN` of 0 the lists need hold only what the block shows of them
// (resultShape::kShown); sampled, they are whole.
void printPackage(const packageDiff& d, const diffCounts& c,
                  std::int64_t sampleN, nameStyle names, std::mt19937_64& rng,
                  outputBuffer& out);

// The parts of a package's block: a list of `total` names, of which `items`
// holds every one, or (unsampled) at least the first kListLimit; and the
// field disagreements, of which `diffs` holds every one, or (unsampled) at
// least the first kListLimit with both values set of each field.
void printAssetList(std::string_view label,
                    const std::vector<std::string>& items, std::int64_t total,
                    std::int64_t sampleN, nameStyle names, std::mt19937_64& rng,
                    outputBuffer& out);
void printFieldDiffs(const std::vector<fieldDiff>& diffs, const diffCounts& c,
                     std::int64_t sampleN, nameStyle names,
                     std::mt19937_64& rng, outputBuffer& out);

#endif  // RELEASEDIFF_REPORT_REPORT_H_
