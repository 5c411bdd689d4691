// The two reports: the summary of label counts, and the per-package detail
// report with its cut and sampled lists.
#ifndef RELEASEDIFF_CMD_RELEASEDIFF_REPORT_H_
#define RELEASEDIFF_CMD_RELEASEDIFF_REPORT_H_

#include <cstdint>
#include <string_view>
#include <vector>

#include "cmd/releasediff/output.h"
#include "cmd/releasediff/records.h"

void printSummary(const std::vector<packageDiff>& diffs, outputBuffer& out);

void printDetails(const std::vector<packageDiff>& diffs, bool diffsOnly,
                  std::int64_t sampleN, outputBuffer& out);

#endif  // RELEASEDIFF_CMD_RELEASEDIFF_REPORT_H_
