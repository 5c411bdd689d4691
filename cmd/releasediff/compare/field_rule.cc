// The field judgement: each compared field of a matched pair is asked of
// its own equivalence, in the order of kComparedFields, and a disagreement
// goes to the bucket of its field.
//
// The buckets stand in the byte-wise order of the field names, so the
// result needs only a sort by file name within each bucket, not a sort of
// all disagreements by field. Values that agree byte for byte need no
// rule; for the others the last verdict of each field is remembered
// (field_rule.h), since neighbouring assets mostly carry the same pair of
// spellings.
#include "compare/field_rule.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

void fieldDisagreements::clear() {
  for (auto& bucket : BySortRank) bucket.clear();
}

namespace {

// The field of each sort rank.
constexpr std::array<comparedField, kFieldCount> fieldsBySortRank() {
  std::array<comparedField, kFieldCount> out{};
  for (const fieldInfo& f : kComparedFields) out[f.SortRank] = f.Field;
  return out;
}

}  // namespace

// Each bucket is sorted by file name, and that sort is not stable: the
// order of one name's disagreements is std::sort's. The buckets are
// sorted as (rank of the name, place) pairs compared by rank alone, where
// a name's rank is its place among the distinct names of all the
// disagreements in byte-wise order: every comparison has the outcome a
// comparison of the names would have, so std::sort makes the same moves
// and leaves the same order, while each distinct name is compared only
// once, a word moves instead of a record of three strings, and the
// strings are built once, in their final places. The names' and values'
// bytes lie far apart in files read a while before, so they are asked
// for ahead of their use.
std::vector<fieldDiff> fieldDisagreements::takeSorted(
    std::size_t bothSetPerField) {
  const bool all = bothSetPerField == static_cast<std::size_t>(-1);
  static constexpr std::array<comparedField, kFieldCount> kFieldOf =
      fieldsBySortRank();
  constexpr std::size_t kAhead = 8;
  std::vector<fieldDiff> out;
  std::size_t total = 0;
  std::uint32_t idEnd = 0;
  for (const auto& bucket : BySortRank) {
    total += bucket.size();
    for (const pendingDiff& d : bucket) idEnd = std::max(idEnd, d.NameId + 1);
  }
  if (total == 0) return out;
  out.reserve(all ? total : std::min(total, kFieldCount * bothSetPerField));

  // Only the entries of this package's ids are written and then read.
  if (TextOf.size() < idEnd) {
    TextOf.resize(idEnd);
    RankOf.resize(idEnd);
  }
  // The distinct ids, in the order they first come: each id's rank is
  // marked unset, then the first of its entries to find it unset takes it
  // (a sort of all the ids and std::unique instead were 0.2% more
  // instructions of a detail report on dense30). Their order does not
  // matter: they are then sorted by text.
  constexpr std::uint32_t kUnseen = static_cast<std::uint32_t>(-1);
  for (const auto& bucket : BySortRank) {
    for (const pendingDiff& d : bucket) RankOf[d.NameId] = kUnseen;
  }
  Ids.clear();
  for (const auto& bucket : BySortRank) {
    for (const pendingDiff& d : bucket) {
      if (RankOf[d.NameId] != kUnseen) continue;
      RankOf[d.NameId] = 0;
      Ids.push_back(d.NameId);
      TextOf[d.NameId] = d.Name;
    }
  }
  for (const std::uint32_t id : Ids) __builtin_prefetch(TextOf[id].data());
  std::sort(Ids.begin(), Ids.end(), [&](std::uint32_t a, std::uint32_t b) {
    return TextOf[a] < TextOf[b];
  });
  std::uint32_t rank = 0;
  for (std::size_t i = 0; i < Ids.size(); ++i) {
    if (i > 0 && TextOf[Ids[i]] != TextOf[Ids[i - 1]]) ++rank;
    RankOf[Ids[i]] = rank;
  }

  for (std::size_t r = 0; r < kFieldCount; ++r) {
    std::vector<pendingDiff>& bucket = BySortRank[r];
    Order.clear();
    for (std::uint32_t i = 0; i < bucket.size(); ++i) {
      Order.push_back(std::uint64_t{RankOf[bucket[i].NameId]} << 32 | i);
    }
    std::sort(Order.begin(), Order.end(), [](std::uint64_t a, std::uint64_t b) {
      return a >> 32 < b >> 32;
    });
    const comparedField field = kFieldOf[r];
    std::size_t bothSet = 0;
    for (std::size_t i = 0; i < Order.size() && bothSet < bothSetPerField;
         ++i) {
      if (i + kAhead < Order.size()) {
        const pendingDiff& next =
            bucket[static_cast<std::uint32_t>(Order[i + kAhead])];
        __builtin_prefetch(next.Live.data());
        __builtin_prefetch(next.Go.data());
      }
      const pendingDiff& d = bucket[static_cast<std::uint32_t>(Order[i])];
      const bool both = !d.Live.empty() && !d.Go.empty();
      if (!all && !both) continue;
      bothSet += both ? 1 : 0;
      out.push_back(fieldDiff{std::string(d.Name), field, std::string(d.Live),
                              std::string(d.Go), both});
    }
    bucket.clear();
  }
  return out;
}

void fieldDisagreements::count(std::int64_t (&bothSet)[kFieldCount],
                               std::int64_t (&oneEmpty)[kFieldCount]) const {
  static constexpr std::array<comparedField, kFieldCount> kFieldOf =
      fieldsBySortRank();
  for (std::size_t r = 0; r < kFieldCount; ++r) {
    const std::size_t f = fieldIndex(kFieldOf[r]);
    for (const pendingDiff& d : BySortRank[r]) {
      ++(!d.Live.empty() && !d.Go.empty() ? bothSet : oneEmpty)[f];
    }
  }
}
