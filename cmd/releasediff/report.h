// The two reports: the summary of label counts, and the per-package detail
// report with its cut and sampled lists.
#ifndef RELEASEDIFF_CMD_RELEASEDIFF_REPORT_H_
#define RELEASEDIFF_CMD_RELEASEDIFF_REPORT_H_

#include <cstdint>
#include <random>
#include <string_view>
#include <vector>

#include "cmd/releasediff/output.h"
#include "cmd/releasediff/records.h"
#include "cmd/releasediff/shown_name.h"

// How many entries a list shows when it is cut rather than sampled.
inline constexpr std::int64_t kListLimit = 20;

// Label bases with the number of packages carrying each, then each
// package's labels.
void printSummary(const std::vector<packageDiff>& diffs, nameStyle names,
                  outputBuffer& out);

// One block per package; `diffsOnly` skips packages without differences,
// a `sampleN` above 0 samples long lists, drawing from `rng`.
void printDetails(const std::vector<packageDiff>& diffs, bool diffsOnly,
                  std::int64_t sampleN, nameStyle names, std::mt19937_64& rng,
                  outputBuffer& out);

// The parts of a package's block.
void printAssetList(std::string_view label,
                    const std::vector<std::string>& items, std::int64_t sampleN,
                    nameStyle names, std::mt19937_64& rng, outputBuffer& out);
void printFieldDiffs(const std::vector<fieldDiff>& diffs, std::int64_t sampleN,
                     nameStyle names, std::mt19937_64& rng, outputBuffer& out);

#endif  // RELEASEDIFF_CMD_RELEASEDIFF_REPORT_H_
