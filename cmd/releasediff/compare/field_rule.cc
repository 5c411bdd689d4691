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
#include <span>
#include <string>

void fieldDisagreements::clear() {
  for (auto& bucket : BySortRank) bucket.clear();
  Counted = {};
}

namespace {

// The field of each sort rank.
constexpr std::array<comparedField, kFieldCount> fieldsBySortRank() {
  std::array<comparedField, kFieldCount> out{};
  for (const fieldInfo& f : kComparedFields) out[f.SortRank] = f.Field;
  return out;
}
constexpr std::array<comparedField, kFieldCount> kFieldBySortRank =
    fieldsBySortRank();

// The first `limit` of the disagreements of `bucket` with both values set,
// in file-name order, added to `out`; or false where two of them that may
// be among the first share a file name but not their values, whose order
// is then the full sort's (takeSorted). Two that share all three are
// written alike, so either may stand for the other. The first are picked
// with a heap of at most `limit` entries whose top is the greatest name
// picked: each disagreement costs one comparison of its name with the top,
// and only what is shown is sorted. A name shared by two disagreements is
// met wherever one of them may be shown: at the top, when one is turned
// away; as the new top, when one is put out of the heap; or beside the
// other, in the sorted pick.
bool firstBothSet(const std::vector<pendingDiff>& bucket, std::size_t limit,
                  comparedField field,
                  memory::HugePageVector<std::uint32_t>& heap,
                  std::vector<fieldDiff>& out) {
  if (limit == 0) return true;
  constexpr std::size_t kAhead = 8;
  const auto byName = [&bucket](std::uint32_t a, std::uint32_t b) {
    return bucket[a].Name < bucket[b].Name;
  };
  // Whether two of the same name differ in what is written of them.
  const auto valuesDiffer = [&bucket](std::uint32_t a, std::uint32_t b) {
    return bucket[a].Live != bucket[b].Live || bucket[a].Go != bucket[b].Go;
  };
  const auto clash = [&](std::uint32_t a, std::uint32_t b) {
    return bucket[a].Name == bucket[b].Name && valuesDiffer(a, b);
  };
  // Taken from the last where the last name comes before the first, as
  // the one-sided lists are (compare.cc, sortedList).
  const auto n = static_cast<std::uint32_t>(bucket.size());
  const bool fromLast = n > 1 && bucket.back().Name < bucket.front().Name;
  const auto at = [n, fromLast](std::uint32_t j) {
    return fromLast ? n - 1 - j : j;
  };
  heap.clear();
  for (std::uint32_t j = 0; j < n; ++j) {
    if (j + kAhead < n) __builtin_prefetch(bucket[at(j + kAhead)].Name.data());
    const std::uint32_t i = at(j);
    const pendingDiff& d = bucket[i];
    if (d.Live.empty() || d.Go.empty()) continue;
    if (heap.size() < limit) {
      heap.push_back(i);
      std::push_heap(heap.begin(), heap.end(), byName);
      continue;
    }
    const int order = d.Name.compare(bucket[heap.front()].Name);
    if (order > 0) continue;
    if (order == 0) {
      if (valuesDiffer(i, heap.front())) return false;
      continue;
    }
    std::pop_heap(heap.begin(), heap.end(), byName);
    if (clash(heap.back(), heap.front())) return false;
    heap.back() = i;
    std::push_heap(heap.begin(), heap.end(), byName);
  }
  std::sort_heap(heap.begin(), heap.end(), byName);
  for (std::size_t i = 1; i < heap.size(); ++i) {
    if (clash(heap[i], heap[i - 1])) return false;
  }
  for (const std::uint32_t i : heap) {
    const pendingDiff& d = bucket[i];
    out.push_back(fieldDiff{std::string(d.Name), field, std::string(d.Live),
                            std::string(d.Go), true});
  }
  return true;
}

}  // namespace

// Each bucket is sorted by file name, and that sort is not stable: the
// order of one name's disagreements is std::sort's. The buckets are
// sorted as (rank of the name, place) pairs compared by rank alone, where
// a name's rank is its place among the distinct names of the buckets
// sorted together in byte-wise order: every comparison has the outcome a
// comparison of the names would have, so std::sort makes the same moves
// and leaves the same order, while each distinct name is compared only
// once, a word moves instead of a record of three strings, and the
// strings are built once, in their final places. The names' and values'
// bytes lie far apart in files read a while before, so they are asked
// for ahead of their use. With a limit, a bucket is sorted so only where
// firstBothSet cannot pick its first disagreements.
std::vector<fieldDiff> fieldDisagreements::takeSorted(
    std::size_t bothSetPerField) {
  const bool all = bothSetPerField == static_cast<std::size_t>(-1);
  std::vector<fieldDiff> out;
  std::size_t total = 0;
  for (const auto& bucket : BySortRank) total += bucket.size();
  if (total == 0) return out;
  out.reserve(all ? total : std::min(total, kFieldCount * bothSetPerField));
  if (all) {
    rankNames(0, kFieldCount);
    for (std::size_t r = 0; r < kFieldCount; ++r) {
      takeByRank(r, bothSetPerField, out);
    }
  } else {
    for (std::size_t r = 0; r < kFieldCount; ++r) {
      if (firstBothSet(BySortRank[r], bothSetPerField, kFieldBySortRank[r], Ids,
                       out)) {
        continue;
      }
      rankNames(r, r + 1);
      takeByRank(r, bothSetPerField, out);
    }
  }
  clear();
  return out;
}

void fieldDisagreements::rankNames(std::size_t first, std::size_t last) {
  const std::span<const std::vector<pendingDiff>> buckets(BySortRank + first,
                                                          BySortRank + last);
  std::uint32_t idEnd = 0;
  for (const auto& bucket : buckets) {
    for (const pendingDiff& d : bucket) idEnd = std::max(idEnd, d.NameId + 1);
  }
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
  for (const auto& bucket : buckets) {
    for (const pendingDiff& d : bucket) RankOf[d.NameId] = kUnseen;
  }
  Ids.clear();
  for (const auto& bucket : buckets) {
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
}

void fieldDisagreements::takeByRank(std::size_t r, std::size_t bothSetPerField,
                                    std::vector<fieldDiff>& out) {
  const bool all = bothSetPerField == static_cast<std::size_t>(-1);
  constexpr std::size_t kAhead = 8;
  const std::vector<pendingDiff>& bucket = BySortRank[r];
  Order.clear();
  for (std::uint32_t i = 0; i < bucket.size(); ++i) {
    Order.push_back(std::uint64_t{RankOf[bucket[i].NameId]} << 32 | i);
  }
  std::sort(Order.begin(), Order.end(),
            [](std::uint64_t a, std::uint64_t b) { return a >> 32 < b >> 32; });
  const comparedField field = kFieldBySortRank[r];
  std::size_t bothSet = 0;
  for (std::size_t i = 0; i < Order.size() && bothSet < bothSetPerField; ++i) {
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
}

void fieldDisagreements::count(std::int64_t (&bothSet)[kFieldCount],
                               std::int64_t (&oneEmpty)[kFieldCount]) const {
  if (CountOnly) {
    for (std::size_t f = 0; f < kFieldCount; ++f) {
      bothSet[f] += Counted.BothSet[f];
      oneEmpty[f] += Counted.OneEmpty[f];
    }
    return;
  }
  for (std::size_t r = 0; r < kFieldCount; ++r) {
    const std::size_t f = fieldIndex(kFieldBySortRank[r]);
    for (const pendingDiff& d : BySortRank[r]) {
      ++(!d.Live.empty() && !d.Go.empty() ? bothSet : oneEmpty)[f];
    }
  }
}
