// The category labels of one compared package, the vocabulary both reports
// count and print.
#ifndef RELEASEDIFF_COMPARE_CATEGORIZE_H_
#define RELEASEDIFF_COMPARE_CATEGORIZE_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "compare/result.h"
#include "internal/hash/hash.h"

// A source archive as release pages name it: v1.2.3.tar.gz, refs/tags/x.zip.
bool looksLikeSourceArchive(std::string_view name);

// The counts of `d`'s lists; `seed` keys the hashes of the version sets.
diffCounts countsOf(const packageDiff& d, const hash::Seed& seed);

// Appends the labels of `d`, whose lists have the counts `c`, to its
// Categories. The lists themselves are not read: a summary's result may
// come without them.
void categorize(packageDiff& d, const diffCounts& c);

// The same with the counts of `d`'s own lists.
void categorize(packageDiff& d, const hash::Seed& seed);

// Whether `d` lists a name on one side only or a field disagreement.
bool hasDifferences(const packageDiff& d);
bool hasDifferences(const diffCounts& c);

// The counted form of labels and of the report's per-field counts:
// "base(n)".
std::string countedLabel(std::string_view base, std::int64_t n);

// The base of a label: "base" of "base(n)", a label without a count whole.
std::string_view labelBase(std::string_view label);

#endif  // RELEASEDIFF_COMPARE_CATEGORIZE_H_
