// The category labels of one compared package, the vocabulary both reports
// count and print.
#ifndef RELEASEDIFF_CMD_RELEASEDIFF_CATEGORIZE_H_
#define RELEASEDIFF_CMD_RELEASEDIFF_CATEGORIZE_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "cmd/releasediff/records.h"
#include "internal/hash/hash.h"

// Appends the labels of `d` to its Categories; `seed` keys the hashes of
// the version sets.
void categorize(packageDiff& d, const hash::Seed& seed);

// Whether `d` lists a name on one side only or a field disagreement.
bool hasDifferences(const packageDiff& d);

// The counted form of labels and of the report's per-field counts:
// "base(n)".
std::string countedLabel(std::string_view base, std::int64_t n);

// The base of a label: "base" of "base(n)", a label without a count whole.
std::string_view labelBase(std::string_view label);

#endif  // RELEASEDIFF_CMD_RELEASEDIFF_CATEGORIZE_H_
