// The field judgement of a matched pair of assets: which compared fields
// disagree, collected in the order a package's result lists them.
#ifndef RELEASEDIFF_COMPARE_FIELD_RULE_H_
#define RELEASEDIFF_COMPARE_FIELD_RULE_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "compare/fields.h"
#include "compare/result.h"
#include "internal/memory/huge_pages.h"
#include "internal/simd/words.h"
#include "internal/text/literal_match.h"
#include "reader/release.h"

// The compared values of a LIVE asset, kept for the Go assets matching it,
// in the order of kComparedFields.
struct liveFields {
  std::string_view Values[kFieldCount];
};

inline liveFields fieldsOf(const cacheRelease& r) {
  liveFields l;
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    l.Values[i] = r.*kComparedFields[i].Member;
  }
  return l;
}

// A disagreement as it is found: the file name's id (equal ids, equal
// names) and views of the name and both values, which stay valid until
// the package's result is taken. Kept small, so that the sort moves
// little and strings are built only for the result.
struct pendingDiff {
  std::uint32_t NameId;
  std::string_view Name, Live, Go;
};

// The disagreements of one package so far, one bucket per field, the
// buckets in the order FieldDiffs is sorted by.
struct fieldDisagreements {
  std::vector<pendingDiff> BySortRank[kFieldCount];
  // Set where the result needs only how many disagreements each field has:
  // they are then counted as they are found, by fieldIndex, instead of
  // kept, 56 bytes each, written and faulted in for nothing (a -summary
  // run on dense100 took 1,708 page faults instead of 1,450). Tested by
  // CompareEntriesTest.CountsAgreeWithTheLists.
  bool CountOnly = false;
  struct counts {
    std::int64_t BothSet[kFieldCount] = {};
    std::int64_t OneEmpty[kFieldCount] = {};
  };
  counts Counted;
  // Scratch of takeSorted, kept for its memory: the distinct name ids (or,
  // while a field's first disagreements are picked, the heap of their
  // places), and by name id each one's text and its rank among them.
  memory::HugePageVector<std::uint32_t> Ids;
  memory::HugePageVector<std::string_view> TextOf;
  memory::HugePageVector<std::uint32_t> RankOf;
  memory::HugePageVector<std::uint64_t> Order;
  // By field, pairs of values that differ byte for byte and the verdict of
  // the field's spelling check on them: where the two caches spell a value
  // differently, they mostly do so for asset after asset (amd64 and
  // x86_64), and the check, which lowers and looks up both, is then asked
  // once. A pair is kept by its bytes, not by views of the files, so that
  // it holds from package to package and costs nothing to empty, and at an
  // entry chosen by those bytes, so that the spellings of a package's
  // architectures keep an entry each while their assets alternate (one
  // pair a field, kept by views and emptied for each package: 7 more
  // instructions a release on service2000, 18 on tiny and on M). Values
  // longer than eight bytes, which the caches hardly write, are checked
  // each time.
  // Tested by JudgeFieldsTest.RememberedSpellingsAgree.
  struct spelledPair {
    std::uint64_t Live = 0;
    std::uint64_t Go = 0;
    std::uint32_t Sizes = kNoSizes;  // the live size << 8 | the Go size
    bool Same = false;
  };
  static constexpr std::uint32_t kNoSizes = 0xFFFFFFFFu;
  static constexpr unsigned kSpelledBits = 5;
  spelledPair Spelled[kFieldCount][std::size_t{1} << kSpelledBits];

  // Whether `live` and `go`, which differ byte for byte, are one value of
  // the field at `index`, as `spelling` says.
  bool sameSpelling(std::size_t index, std::string_view live,
                    std::string_view go,
                    bool (*spelling)(std::string_view, std::string_view)) {
    if (live.size() > 8 || go.size() > 8) return spelling(live, go);
    const std::uint64_t l = simd::LoadShort(live.data(), live.size());
    const std::uint64_t g = simd::LoadShort(go.data(), go.size());
    const auto sizes = static_cast<std::uint32_t>(live.size() << 8 | go.size());
    const std::uint64_t mixed =
        (l ^ std::rotl(g, 29) ^ sizes) * 0x9E3779B97F4A7C15ULL;
    spelledPair& e = Spelled[index][mixed >> (64 - kSpelledBits)];
    if (e.Live != l || e.Go != g || e.Sizes != sizes) {
      e = {l, g, sizes, spelling(live, go)};
    }
    return e.Same;
  }

  void add(const fieldInfo& field, std::uint32_t nameId, std::string_view name,
           std::string_view live, std::string_view go) {
    if (CountOnly) {
      const bool both = !live.empty() && !go.empty();
      ++(both ? Counted.BothSet : Counted.OneEmpty)[fieldIndex(field.Field)];
      return;
    }
    BySortRank[field.SortRank].push_back({nameId, name, live, go});
  }
  // Empties the buckets and the counts; CountOnly stays as it is.
  void clear();
  // Every disagreement, by field sort rank and then by file name; the
  // buckets are left empty. With a `bothSetPerField` limit, only the first
  // that many of each field's disagreements with both values set, in that
  // order.
  std::vector<fieldDiff> takeSorted(
      std::size_t bothSetPerField = static_cast<std::size_t>(-1));
  // takeSorted's full sort: the ranks of the names of the buckets of sort
  // ranks first to last (not included) in RankOf, then one bucket's
  // disagreements in the order of those ranks, added to `out`.
  void rankNames(std::size_t first, std::size_t last);
  void takeByRank(std::size_t r, std::size_t bothSetPerField,
                  std::vector<fieldDiff>& out);
  // How many disagreements each field has (by fieldIndex) with both values
  // set, and with one of them empty, kept or counted, added to `bothSet`
  // and `oneEmpty`.
  void count(std::int64_t (&bothSet)[kFieldCount],
             std::int64_t (&oneEmpty)[kFieldCount]) const;
};

// Adds to `out` the field kComparedFields[I] when the LIVE values `l` and
// the Go asset `g`, of the effective name `name` (of id `nameId`),
// disagree in it: the field's Equivalent, with its spelling check asked
// through out.sameSpelling.
template <std::size_t I>
inline void judgeField(const liveFields& l, const cacheRelease& g,
                       std::uint32_t nameId, std::string_view name,
                       fieldDisagreements& out) {
  constexpr const fieldInfo& kField = kComparedFields[I];
  const std::string_view live = l.Values[I];
  const std::string_view go = g.*kField.Member;
  if (text::SameBytes(live, go)) return;
  if (kField.Spelling != nullptr) {  // folded: kField is a constant
    if (out.sameSpelling(I, live, go, kField.Spelling)) return;
  }
  out.add(kField, nameId, name, live, go);
}

// Each field of kComparedFields, in its order, judged as judgeField does.
// Hot: runs for every matched Go asset while its file is read. Unrolled at
// compile time, so each check is a direct call (and SameBytes inline): a
// loop over the table with its checks called through their pointers is
// 1.6% more instructions on M.
inline void judgeFields(const liveFields& l, const cacheRelease& g,
                        std::uint32_t nameId, std::string_view name,
                        fieldDisagreements& out) {
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (judgeField<I>(l, g, nameId, name, out), ...);
  }
  (std::make_index_sequence<kFieldCount>());
}

#endif  // RELEASEDIFF_COMPARE_FIELD_RULE_H_
