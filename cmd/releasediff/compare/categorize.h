// The category labels of one compared package, the vocabulary both reports
// count and print.
#ifndef RELEASEDIFF_COMPARE_CATEGORIZE_H_
#define RELEASEDIFF_COMPARE_CATEGORIZE_H_

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "compare/fields.h"
#include "compare/result.h"

// A source archive as release pages name it: v1.2.3.tar.gz, refs/tags/x.zip.
bool looksLikeSourceArchive(std::string_view name);

// Every base a label has, in the order a package's labels come: the one
// label of a missing side or a match, then "fields-only", the counts of
// versions and names, and two a field in field order ("diff-", then
// "fill-").
inline constexpr std::string_view kLabelBases[] = {
    "go-missing",
    "live-missing",
    "match",
    "fields-only",
    "go-extra-versions",
    "live-extra-versions",
    "go-has-source-tarballs",
    "live-extra-assets",
    "go-extra-assets",
    "diff-os",
    "fill-os",
    "diff-arch",
    "fill-arch",
    "diff-libc",
    "fill-libc",
    "diff-ext",
    "fill-ext",
    "diff-channel",
    "fill-channel",
};
inline constexpr std::size_t kLabelBaseCount = std::size(kLabelBases);
inline constexpr std::uint8_t kFirstFieldBase = 9;

// The field labels' bases are the field names, in field order.
constexpr bool fieldBasesFollowFields() {
  if (kLabelBaseCount != kFirstFieldBase + 2 * kFieldCount) return false;
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    const std::string_view diff = kLabelBases[kFirstFieldBase + 2 * i];
    const std::string_view fill = kLabelBases[kFirstFieldBase + 2 * i + 1];
    const std::string_view name = kComparedFields[i].Name;
    if (!diff.starts_with("diff-") || diff.substr(5) != name) return false;
    if (!fill.starts_with("fill-") || fill.substr(5) != name) return false;
  }
  return true;
}
static_assert(fieldBasesFollowFields());

// One label: its base, by its place in kLabelBases, and its count, or -1
// for the four labels written without one ("go-missing", "live-missing",
// "match", "fields-only").
struct packageLabel {
  std::uint8_t Base;
  std::int64_t Count;
};

// A package's labels in their order: at most "fields-only", five counts of
// versions and names, and two a field.
struct packageLabels {
  static constexpr std::size_t kMax = kLabelBaseCount - 3;
  packageLabel Items[kMax];  // the first Size are set
  std::size_t Size = 0;
};

// The labels of a package whose sides are missing or not as `goMissing`
// and `liveMissing` say, and whose lists have the counts `c`.
packageLabels labelsOf(bool goMissing, bool liveMissing, const diffCounts& c);

// The most bytes a label takes: the longest base, "(", 19 digits and ")".
inline constexpr std::size_t kLabelMaxSize = 22 + 1 + 19 + 1;
constexpr bool basesFitLabelMaxSize() {
  for (const std::string_view base : kLabelBases) {
    if (base.size() > 22) return false;
  }
  return true;
}
static_assert(basesFitLabelMaxSize());

// Writes `l` as reports write it, "base" or "base(n)", at `at`, which has
// room for kLabelMaxSize bytes; returns the end of what it wrote.
char* writeLabel(char* at, const packageLabel& l);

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
