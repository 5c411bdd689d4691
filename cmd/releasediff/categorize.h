// The category labels of one compared package, the vocabulary both reports
// count and print.
#ifndef RELEASEDIFF_CMD_RELEASEDIFF_CATEGORIZE_H_
#define RELEASEDIFF_CMD_RELEASEDIFF_CATEGORIZE_H_

#include "cmd/releasediff/records.h"

// Appends the labels of `d` to its Categories.
void categorize(packageDiff& d);

#endif  // RELEASEDIFF_CMD_RELEASEDIFF_CATEGORIZE_H_
