// The category labels of one compared package, the vocabulary both reports
// count and print.
#ifndef RELEASEDIFF_COMPARE_CATEGORIZE_H_
#define RELEASEDIFF_COMPARE_CATEGORIZE_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "compare/result.h"

// A source archive as release pages name it: v1.2.3.tar.gz, refs/tags/x.zip.
bool looksLikeSourceArchive(std::string_view name);

// Appends the labels of `d`, whose lists have the counts `c`, to its
// Categories. The lists themselves are not read: a summary's result may
// come without them.
void categorize(packageDiff& d, const diffCounts& c);

// Whether counts `c` hold a name on one side only or a field disagreement.
bool hasDifferences(const diffCounts& c);

// The counted form of labels and of the report's per-field counts:
// "base(n)".
std::string countedLabel(std::string_view base, std::int64_t n);

// The base of a label: "base" of "base(n)", a label without a count whole.
std::string_view labelBase(std::string_view label);

#endif  // RELEASEDIFF_COMPARE_CATEGORIZE_H_
