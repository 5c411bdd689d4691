// The category labels of one compared package, the vocabulary both reports
// count and print.
#ifndef RELEASEDIFF_CMD_RELEASEDIFF_CATEGORIZE_H_
#define RELEASEDIFF_CMD_RELEASEDIFF_CATEGORIZE_H_

#include "cmd/releasediff/records.h"
#include "internal/hash/hash.h"

// Appends the labels of `d` to its Categories; `seed` keys the hashes of
// the version sets.
void categorize(packageDiff& d, const hash::Seed& seed);

#endif  // RELEASEDIFF_CMD_RELEASEDIFF_CATEGORIZE_H_
