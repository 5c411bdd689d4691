// The rules of one package's comparison, once its files are read.
//
// The whole algorithm, for one package:
//  1. Read LIVE's file, then Go's (intake.cc). Every asset gets a name id
//     (its effective name, shared by both sides) and a version id (its
//     normalised version text, shared too). A side lists a version when an
//     asset of it is not LIVE noise. Each Go asset is matched at once to the
//     last LIVE asset of the same name under the same version, and the two
//     are judged field by field (field_rule.h); the disagreements wait in
//     one bucket per field.
//  2. Here: sort each side's listed versions into version order; they are
//     the result's version lists.
//  3. Pick, per side, the versions the one-sided lists look at (the
//     scope): all of them, the newest of each side, or the LIVE window
//     (from LIVE's 2nd to its 2nd-to-last version, or first to last when it
//     lists two or fewer), with Go's versions admitted by their exact text;
//     without a LIVE version, every version.
//  4. Mark each name with the sides whose scoped versions list it, noise
//     included; a name marked by one side only, and not noise, goes to that
//     side's one-sided list, sorted byte-wise.
//  5. When both files are present, the field disagreements are the buckets
//     in field order, each sorted by file name.
// The counts of these lists come from the tables, and a result holds only
// as much of the lists as its report reads (resultShape, compare.h): a
// list that is not held is not sorted or copied, and a cut one is only
// sorted as far as it is kept. The tables and buffers are the
// workspace's, reused from package to package.
#include "compare/compare.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <functional>
#include <iterator>
#include <optional>
#include <utility>

#include "compare/categorize.h"
#include "compare/intake.h"
#include "internal/lexver/lexver.h"

void packageStateDeleter::operator()(packageState* s) const { delete s; }

namespace {

constexpr std::uint8_t kInLive = 1;
constexpr std::uint8_t kInGo = 2;

// Marks, per name id, the sides whose scope lists the name, noise or not:
// a name both sides list is in neither one-sided list either way.
// With `every` set, each version is in scope and `inScope` is not read.
void markScoped(const sideAssets& side, bool every,
                const std::vector<std::uint8_t>& inScope, std::uint8_t bit,
                std::vector<std::uint8_t>& marks) {
  if (every) {
    for (const assetRef& a : side.Assets) marks[a.NameId] |= bit;
    return;
  }
  for (const assetRef& a : side.Assets) {
    if (inScope[a.VersionId]) marks[a.NameId] |= bit;
  }
}

// The names marked by one side only that are not noise, in id order,
// into that side's list; `marked` is scratch. The names' bytes lie far
// apart in files read a while before, and a verdict reads them all: they
// are asked for a few names ahead, so that their loads overlap (the noise
// rule took 4.0% of the time of a -summary run on dense30 without, 2.0%
// with), at both ends, since a name of forty bytes lies across two cache
// lines more often than not (1% less time for a -summary run on dense100
// and dense90).
void onlyIn(const std::vector<std::uint8_t>& marks, nameTable& names,
            std::vector<std::uint32_t>& marked,
            std::vector<std::string_view>& onlyLive,
            std::vector<std::string_view>& onlyGo) {
  constexpr std::size_t kAhead = 8;
  marked.clear();
  for (std::uint32_t id = 0; id < marks.size(); ++id) {
    if (marks[id] == kInLive || marks[id] == kInGo) marked.push_back(id);
  }
  onlyLive.clear();
  onlyGo.clear();
  for (std::size_t i = 0; i < marked.size(); ++i) {
    if (i + kAhead < marked.size()) {
      const std::string_view ahead = names.Names[marked[i + kAhead]].Text;
      __builtin_prefetch(ahead.data());
      __builtin_prefetch(ahead.data() + ahead.size());
    }
    const std::uint32_t id = marked[i];
    if (names.noise(id)) continue;
    (marks[id] == kInLive ? onlyLive : onlyGo).push_back(names.Names[id].Text);
  }
}

// The first `keep` of the names of `only` in byte-wise order, sorted. The
// names are distinct, so any sort gives the same list; where all are kept,
// std::sort sorts them (std::partial_sort of the whole range is a heap
// sort). Otherwise std::partial_sort keeps a heap of the least names met so
// far, and a name costs one comparison unless it comes before the greatest
// of them; in names that come in descending order, as a file that lists
// its newest release first mostly gives them, each one does, and costs a
// pop and a push of the heap. Where the last name comes before the first,
// the names are taken from the last (the detail report on dense100 seed 2:
// 2.0% fewer instructions, dense90 seed 8 1.6%).
std::vector<std::string> sortedList(std::vector<std::string_view>& only,
                                    std::size_t keep) {
  if (keep >= only.size()) {
    std::sort(only.begin(), only.end());
    return std::vector<std::string>(only.begin(), only.end());
  }
  const auto k = static_cast<std::ptrdiff_t>(keep);
  if (only.back() < only.front()) {
    std::partial_sort(only.rbegin(), only.rbegin() + k, only.rend());
    return std::vector<std::string>(only.rbegin(), only.rbegin() + k);
  }
  std::partial_sort(only.begin(), only.begin() + k, only.end());
  return std::vector<std::string>(only.begin(), only.begin() + k);
}

// The versions of `ids` that `other` does not list.
std::int64_t notListedBy(const std::vector<std::uint32_t>& ids,
                         const sideAssets& other) {
  std::int64_t n = 0;
  for (const std::uint32_t id : ids) n += other.isListed(id) ? 0 : 1;
  return n;
}

// The guarantees of a comparison result, checked in debug builds: sorted,
// distinct and disjoint one-sided lists, version lists in version order,
// field disagreements that really disagree, nothing for a missing side.
void checkInvariants([[maybe_unused]] const packageDiff& d) {
#ifndef NDEBUG
  for (const auto* list : {&d.OnlyInLive, &d.OnlyInGo}) {
    assert(std::adjacent_find(list->begin(), list->end(),
                              std::greater_equal<>()) == list->end());
  }
  std::vector<std::string> shared;
  std::set_intersection(d.OnlyInLive.begin(), d.OnlyInLive.end(),
                        d.OnlyInGo.begin(), d.OnlyInGo.end(),
                        std::back_inserter(shared));
  assert(shared.empty());
  for (const auto* versions : {&d.VersionsLive, &d.VersionsGo}) {
    for (std::size_t i = 1; i < versions->size(); ++i) {
      assert(lexver::Compare(lexver::Parse((*versions)[i - 1]),
                             lexver::Parse((*versions)[i])) <= 0);
      assert((*versions)[i - 1] != (*versions)[i]);
    }
  }
  for (std::size_t i = 0; i < d.FieldDiffs.size(); ++i) {
    const fieldDiff& fd = d.FieldDiffs[i];
    assert(fd.Live != fd.Go);
    assert(fd.BothSet == (!fd.Live.empty() && !fd.Go.empty()));
    if (i > 0) {
      const fieldDiff& prev = d.FieldDiffs[i - 1];
      const std::size_t prevRank = infoOf(prev.Field).SortRank;
      const std::size_t rank = infoOf(fd.Field).SortRank;
      assert(prevRank < rank ||
             (prevRank == rank && prev.Filename <= fd.Filename));
    }
  }
  if (d.LiveMissing) assert(d.VersionsLive.empty() && d.LiveCount == 0);
  if (d.GoMissing) assert(d.VersionsGo.empty() && d.GoCount == 0);
  if (d.LiveMissing || d.GoMissing) assert(d.FieldDiffs.empty());
  assert(d.Categories.empty());
#endif
}

// Which version ids each side's scope admits, 1 by id in `in.InLive` and
// `in.InGo`; true, with neither set, when it admits every version. Without
// a LIVE version there is no window, and the windowed scope admits every
// version. The window is bounded by the 2nd and
// 2nd-to-last of LIVE's versions when it lists more than 2, else by the
// first and the last. The sides' version lists are sorted where the scope
// reads them: LIVE's for the window, both for the newest.
bool selectScope(versionScope scope, packageState& s,
                 packageState::scopeScratch& in) {
  const std::size_t ids = s.Versions.Versions.size();
  const std::vector<std::uint32_t>& live = s.Live.Versions;
  const bool every = scope == versionScope::kAll ||
                     (scope == versionScope::kWindowed && live.empty());
  if (every) return true;
  in.InLive.assign(ids, 0);
  in.InGo.assign(ids, 0);
  if (scope == versionScope::kLatest) {
    if (!live.empty()) in.InLive[live.back()] = 1;
    if (!s.Go.Versions.empty()) in.InGo[s.Go.Versions.back()] = 1;
  } else {
    const bool inner = live.size() > 2;
    const lexver::Version& lowV =
        s.Versions.version(inner ? live[1] : live.front());
    const lexver::Version& highV =
        s.Versions.version(inner ? live[live.size() - 2] : live.back());
    for (std::uint32_t id : live) {
      const lexver::Version& v = s.Versions.version(id);
      if (lexver::Compare(v, lowV) >= 0 && lexver::Compare(v, highV) <= 0) {
        in.InLive[id] = 1;
      }
    }
    // Go versions are admitted by their exact text being in the window.
    for (std::uint32_t id : s.Go.Versions) in.InGo[id] = in.InLive[id];
  }
  return false;
}

// The comparison once both files are read (or found absent), into the
// empty `d`, and the counts of its lists. Of the version lists, only those
// the result or the scope needs are sorted.
void finish(const std::string& pkg, bool livePresent, bool goPresent,
            packageState& s, versionScope scope, resultShape shape,
            packageDiff& d, diffCounts& c) {
  const bool lists = shape == resultShape::kLists;
  const bool counts = shape == resultShape::kCounts;
  d.Name = pkg;
  d.LiveMissing = !livePresent;
  d.GoMissing = !goPresent;
  if (livePresent) {
    if (lists || scope != versionScope::kAll) s.Versions.sort(s.Live.Versions);
    if (lists) d.VersionsLive = s.Versions.texts(s.Live.Versions);
    d.LiveCount = static_cast<std::int64_t>(s.Live.Assets.size());
  }
  if (goPresent) {
    if (lists || scope == versionScope::kLatest) s.Versions.sort(s.Go.Versions);
    if (lists) d.VersionsGo = s.Versions.texts(s.Go.Versions);
    d.GoCount = static_cast<std::int64_t>(s.Go.Assets.size());
  }
  c.VersionsLive = static_cast<std::int64_t>(s.Live.Versions.size());
  c.VersionsGo = static_cast<std::int64_t>(s.Go.Versions.size());
  c.GoExtraVersions = notListedBy(s.Go.Versions, s.Live);
  c.LiveExtraVersions = notListedBy(s.Live.Versions, s.Go);

  packageState::scopeScratch& in = s.Scope;
  const bool every = selectScope(scope, s, in);
  // The names each side's scope lists, as marks per name.
  in.Marks.assign(s.Names.Names.size(), 0);
  markScoped(s.Live, every, in.InLive, kInLive, in.Marks);
  markScoped(s.Go, every, in.InGo, kInGo, in.Marks);
  std::vector<std::string_view>& onlyLive = in.OnlyLive;
  std::vector<std::string_view>& onlyGo = in.OnlyGo;
  onlyIn(in.Marks, s.Names, in.Marked, onlyLive, onlyGo);
  c.OnlyInLive = static_cast<std::int64_t>(onlyLive.size());
  c.OnlyInGo = static_cast<std::int64_t>(onlyGo.size());
  for (const std::string_view name : onlyGo) {
    if (looksLikeSourceArchive(name)) ++c.SourceArchivesOnlyInGo;
  }
  if (!counts) {
    const std::size_t keep = lists ? static_cast<std::size_t>(-1) : kListLimit;
    d.OnlyInLive = sortedList(onlyLive, keep);
    d.OnlyInGo = sortedList(onlyGo, keep);
  }

  if (livePresent && goPresent) {
    s.Disagreements.count(c.BothSet, c.OneEmpty);
    if (lists) {
      d.FieldDiffs = s.Disagreements.takeSorted();
    } else if (!counts) {
      d.FieldDiffs = s.Disagreements.takeSorted(kListLimit);
    }
  }
  checkInvariants(d);
}

}  // namespace

compareWorkspace makeWorkspace(cacheMonth& live, cacheMonth& go,
                               const readOptions& read,
                               const hash::Seed& seed) {
  compareWorkspace ws;
  ws.LiveDir = std::move(live.Dir);
  ws.GoDir = std::move(go.Dir);
  ws.Read = withCacheContent(read);
  ws.State.reset(new packageState(seed));
  return ws;
}

packageComparison compare(compareWorkspace& ws, const std::string& pkg,
                          versionScope scope, resultShape shape,
                          sidesListed listed) {
  packageState& s = *ws.State;
  s.Disagreements.CountOnly = shape == resultShape::kCounts;
  const sideOutcomes read =
      readPackage(ws.LiveDir, ws.GoDir, pkg, ws.Read, s, listed, ws.At);
  packageComparison c{{}, read.Live, read.Go, {}};
  if (read.Live.Read != fileFailure::kOutOfMemory &&
      read.Go.Read != fileFailure::kOutOfMemory) {
    finish(pkg, read.Live.present(), read.Go.present(), s, scope, shape, c.Diff,
           c.Counts);
  }
  if (ws.At != nullptr) *ws.At = packageSide::kNone;
  return c;
}

packageComparison compareTaken(const std::string& pkg, bool livePresent,
                               bool goPresent, packageState& s,
                               versionScope scope, resultShape shape) {
  packageComparison c;
  finish(pkg, livePresent, goPresent, s, scope, shape, c.Diff, c.Counts);
  return c;
}
