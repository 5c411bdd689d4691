// The field judgement: each compared field of a matched pair is asked of
// its own equivalence, in the order of kComparedFields, and a disagreement
// goes to the bucket of its field.
//
// The buckets stand in the byte-wise order of the field names, so the
// result needs only a sort by file name within each bucket, not a sort of
// all disagreements by field. Each rule is asked afresh for every pair:
// remembering its last verdict, since neighbouring assets mostly carry the
// same pair of spellings, saved only 0.6-0.9% of the instructions on M and
// 0.6% on skewed.
#include "cmd/releasediff/field_rule.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>

void fieldDisagreements::add(const fieldInfo& field, std::string_view name,
                             std::string_view live, std::string_view go) {
  BySortRank[field.SortRank].push_back(
      fieldDiff{std::string(name), field.Field, std::string(live),
                std::string(go), !live.empty() && !go.empty()});
}

void fieldDisagreements::clear() {
  for (auto& bucket : BySortRank) bucket.clear();
}

std::vector<fieldDiff> fieldDisagreements::takeSorted() {
  std::vector<fieldDiff> out;
  std::size_t total = 0;
  for (const auto& bucket : BySortRank) total += bucket.size();
  out.reserve(total);
  for (auto& bucket : BySortRank) {
    std::sort(bucket.begin(), bucket.end(),
              [](const fieldDiff& a, const fieldDiff& b) {
                return a.Filename < b.Filename;
              });
    std::move(bucket.begin(), bucket.end(), std::back_inserter(out));
    bucket.clear();
  }
  return out;
}
