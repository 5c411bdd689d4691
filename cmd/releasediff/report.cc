#include "cmd/releasediff/report.h"

void printSummary(const std::vector<packageDiff>&, outputBuffer&) {}

void printDetails(const std::vector<packageDiff>&, bool, std::int64_t,
                  outputBuffer&) {}
