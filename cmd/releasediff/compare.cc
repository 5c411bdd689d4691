#include "cmd/releasediff/compare.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <iterator>
#include <new>
#include <optional>
#include <tuple>

#include "cmd/releasediff/cache.h"
#include "cmd/releasediff/equiv.h"
#include "cmd/releasediff/identity.h"
#include "cmd/releasediff/noise.h"
#include "cmd/releasediff/path.h"
#include "internal/hash/hash.h"
#include "internal/hash/slot_index.h"
#include "internal/lexver/lexver.h"
#include "internal/text/literal_match.h"

namespace {

using hash::HashBytes;

// The distinct normalised versions of one package, shared by both sides so
// that a version id means the same text on either side. Each raw text is
// normalised once and each normalised text parsed once, when first sorted.
struct versionTable {
  versionNormalizer normVersion;
  struct rawText {
    std::string_view text;
    std::uint32_t id;  // of its normalised text
  };
  struct normalised {
    std::string text;
    std::optional<lexver::Version> parsed;
  };
  std::vector<rawText> raw;
  hash::SlotIndex rawIndex;
  std::vector<normalised> versions;  // by id
  hash::SlotIndex textIndex;

  std::uint32_t idOfRaw(std::string_view v) {
    const auto pos = static_cast<std::uint32_t>(raw.size());
    const std::uint32_t found = rawIndex.FindOrInsert(
        HashBytes(v), pos,
        [&](std::uint32_t p) { return text::SameBytes(raw[p].text, v); });
    if (found != pos) return raw[found].id;
    raw.push_back({v, idOfText(normVersion(v))});
    return raw.back().id;
  }

  std::uint32_t idOfText(std::string n) {
    const auto id = static_cast<std::uint32_t>(versions.size());
    const std::uint32_t found = textIndex.FindOrInsert(
        HashBytes(n), id,
        [&](std::uint32_t p) { return versions[p].text == n; });
    if (found == id) versions.push_back({std::move(n), std::nullopt});
    return found;
  }

  const std::string& text(std::uint32_t id) const { return versions[id].text; }

  const lexver::Version& version(std::uint32_t id) {
    std::optional<lexver::Version>& parsed = versions[id].parsed;
    if (!parsed) parsed = lexver::Parse(versions[id].text);
    return *parsed;
  }

  void reset(versionNormalizer norm) {
    normVersion = norm;
    raw.clear();
    rawIndex.Reset(0);
    versions.clear();
    textIndex.Reset(0);
  }
};

bool notNoise(std::string_view name) { return !isLiveNoise(name); }

// The distinct effective names of one package, shared by both sides, each
// hashed once however often the two files list it, and judged noise at
// most once, when it is first asked: only the first assets of a version
// and the names that end up on one side only need the verdict. Judging
// every name had been a sixth of all instructions; asking lazily is 17%
// fewer instructions on M and 0.91 of the time on L. Tested by
// CompareEntriesTest.NoiseLeftOutOfListsButComparedInFields.
// A name also says where LIVE lists it, so that a Go asset finds its LIVE
// match through the name it has just looked up: most names stand under one
// version only, and the few listed under several (checksum files, install
// scripts) are matched through `underMany`.
struct nameTable {
  struct name {
    std::string_view text;
    std::uint32_t lastLive = 0;  // 1 + the last LIVE asset of the name, or 0
    std::uint32_t lastLiveVersion = 0;
    std::uint8_t noise = kUnjudged;
    bool liveUnderMany = false;  // LIVE lists it under two versions or more
  };
  static constexpr std::uint8_t kUnjudged = 0;
  static constexpr std::uint8_t kNoise = 1;
  static constexpr std::uint8_t kKept = 2;
  std::vector<name> names;
  hash::SlotIndex index;

  // Each (version, name) of the names LIVE lists under several versions,
  // to the last LIVE asset listed under it.
  struct keyed {
    std::uint64_t key;
    std::uint32_t asset;
  };
  std::vector<keyed> underMany;
  hash::SlotIndex underManyIndex;

  // The names the comparison keeps: notNoise.
  bool (*keep)(std::string_view) = nullptr;

  // `h` is HashBytes(text).
  std::uint32_t idOf(std::string_view text, std::uint64_t h) {
    const auto id = static_cast<std::uint32_t>(names.size());
    const std::uint32_t found = index.FindOrInsert(h, id, [&](std::uint32_t p) {
      return text::SameBytes(names[p].text, text);
    });
    if (found == id) names.push_back({text, 0, 0, kUnjudged, false});
    return found;
  }

  bool noise(std::uint32_t id) {
    std::uint8_t& verdict = names[id].noise;
    if (verdict == kUnjudged) verdict = keep(names[id].text) ? kKept : kNoise;
    return verdict == kNoise;
  }

  void reset(std::size_t expected) {
    keep = notNoise;
    names.clear();
    index.Reset(expected);
    underMany.clear();
    underManyIndex.Reset(0);
  }

  static std::uint64_t keyOf(std::uint32_t versionId, std::uint32_t nameId) {
    return static_cast<std::uint64_t>(versionId) << 32 | nameId;
  }

  // A later LIVE asset of the same key replaces the earlier one.
  void setUnderMany(std::uint64_t key, std::uint32_t asset) {
    const auto pos = static_cast<std::uint32_t>(underMany.size());
    const std::uint32_t found = underManyIndex.FindOrInsert(
        hash::HashWord(key), pos,
        [&](std::uint32_t p) { return underMany[p].key == key; });
    if (found == pos) {
      underMany.push_back({key, asset});
    } else {
      underMany[found].asset = asset;
    }
  }

  void addLive(std::uint32_t nameId, std::uint32_t versionId,
               std::uint32_t asset) {
    name& n = names[nameId];
    if (n.lastLive != 0 && n.lastLiveVersion != versionId && !n.liveUnderMany) {
      n.liveUnderMany = true;
      setUnderMany(keyOf(n.lastLiveVersion, nameId), n.lastLive - 1);
    }
    if (n.liveUnderMany) setUnderMany(keyOf(versionId, nameId), asset);
    n.lastLive = asset + 1;
    n.lastLiveVersion = versionId;
  }

  // The last LIVE asset listed under (versionId, nameId), or -1.
  std::int64_t findLive(std::uint32_t nameId, std::uint32_t versionId) const {
    const name& n = names[nameId];
    if (n.lastLive == 0) return -1;
    if (n.lastLiveVersion == versionId) return n.lastLive - 1;
    if (!n.liveUnderMany) return -1;
    const std::uint64_t key = keyOf(versionId, nameId);
    const std::int64_t found = underManyIndex.Find(
        hash::HashWord(key),
        [&](std::uint32_t p) { return underMany[p].key == key; });
    if (found < 0) return -1;
    return underMany[static_cast<std::size_t>(found)].asset;
  }
};

// One asset of one side as the scopes see it.
struct assetRef {
  std::uint32_t nameId;
  std::uint32_t versionId;
};

// What one file gives: every asset with its identity, and the ids of the
// versions that list a non-noise asset (sorted once the file is read). The
// per-version name sets are held implicitly: the names of version v are
// those of the non-noise assets whose versionId is v.
struct sideFiles {
  std::vector<assetRef> assets;
  std::vector<std::uint32_t> versions;
  std::vector<bool> listed;  // by version id
  // Neighbouring assets mostly share their version text: looking every
  // version up instead is 4.0% more instructions on M. Tested by
  // CompareEntriesTest.NormalisedVersionsMatch and VersionListsInVersionOrder.
  std::string_view lastRaw;
  std::uint32_t lastId = 0;
  bool haveLast = false;

  std::uint32_t versionIdOf(std::string_view raw, versionTable& table) {
    if (!haveLast || !text::SameBytes(raw, lastRaw)) {
      lastId = table.idOfRaw(raw);
      lastRaw = raw;
      haveLast = true;
    }
    return lastId;
  }

  void reset() {
    assets.clear();
    versions.clear();
    listed.clear();
    haveLast = false;
  }

  bool isListed(std::uint32_t versionId) const {
    return versionId < listed.size() && listed[versionId];
  }

  void list(std::uint32_t versionId, std::size_t versionCount) {
    if (listed.size() <= versionId) listed.resize(versionCount);
    listed[versionId] = true;
    versions.push_back(versionId);
  }
};

// Ascending version order, ties between texts that compare equal broken
// byte-wise so that every run lists them alike.
void sortVersions(std::vector<std::uint32_t>& ids, versionTable& table) {
  for (std::uint32_t id : ids) table.version(id);
  std::sort(ids.begin(), ids.end(), [&](std::uint32_t a, std::uint32_t b) {
    const int c =
        lexver::Compare(*table.versions[a].parsed, *table.versions[b].parsed);
    return c != 0 ? c < 0 : table.text(a) < table.text(b);
  });
}

std::vector<std::string> versionTexts(const std::vector<std::uint32_t>& ids,
                                      const versionTable& table) {
  std::vector<std::string> out;
  out.reserve(ids.size());
  for (std::uint32_t id : ids) out.push_back(table.text(id));
  return out;
}

constexpr std::uint8_t kInLive = 1;
constexpr std::uint8_t kInGo = 2;

// Marks, per name id, the sides whose scope lists the name, noise or not:
// a name both sides list is in neither one-sided list either way.
void markScoped(const sideFiles& side, const std::vector<bool>& inScope,
                std::uint8_t bit, std::vector<std::uint8_t>& marks) {
  for (const assetRef& a : side.assets) {
    if (inScope[a.versionId]) marks[a.nameId] |= bit;
  }
}

// The names marked with exactly `bit` that are not noise, sorted byte-wise.
std::vector<std::string> onlyIn(std::uint8_t bit,
                                const std::vector<std::uint8_t>& marks,
                                nameTable& names) {
  std::vector<std::string_view> only;
  for (std::uint32_t id = 0; id < marks.size(); ++id) {
    if (marks[id] == bit && !names.noise(id)) {
      only.push_back(names.names[id].text);
    }
  }
  std::sort(only.begin(), only.end());
  return std::vector<std::string>(only.begin(), only.end());
}

// The compared fields of a LIVE asset, kept for the Go assets matching it.
struct comparedValues {
  std::string_view os, arch, libc, ext, channel;
};

// Appends the disagreements of a matched pair to the buckets of their
// fields, which stand in the order FieldDiffs is sorted by.
// Each rule is asked afresh: remembering its last verdict, since
// neighbouring assets mostly carry the same pair of spellings, saved only
// 0.6-0.9% of the instructions on M and 0.6% on skewed.
void judgeFields(const comparedValues& l, const cacheRelease& g,
                 std::string_view name,
                 std::vector<fieldDiff> (&bySortRank)[kFieldCount]) {
  auto add = [&](comparedField field, std::string_view lv,
                 std::string_view gv) {
    bySortRank[infoOf(field).SortRank].push_back(
        fieldDiff{std::string(name), field, std::string(lv), std::string(gv),
                  !lv.empty() && !gv.empty()});
  };
  if (!equivOS(l.os, g.OS)) {
    add(comparedField::os, l.os, g.OS);
  }
  if (!equivArch(l.arch, g.Arch)) {
    add(comparedField::arch, l.arch, g.Arch);
  }
  if (!text::SameBytes(l.libc, g.Libc)) {
    add(comparedField::libc, l.libc, g.Libc);
  }
  if (!equivExt(l.ext, g.Ext)) {
    add(comparedField::ext, l.ext, g.Ext);
  }
  if (!text::SameBytes(l.channel, g.Channel)) {
    add(comparedField::channel, l.channel, g.Channel);
  }
}

// A release whose name is hashed and whose table slot has been asked for.
struct pendingRelease {
  cacheRelease release;
  std::string_view name;  // effective
  std::uint64_t hash;     // of `name`
};

// Releases wait a few places after their name is hashed, so that the
// name's slot, far away in a large table, is fetched from memory while the
// reader goes on; they are taken in the order they came. The slot load had
// been four fifths of the asset intake: 0.88 of the time on L and on
// skewed (depth 4 does as well, 16 a little worse). Tested by
// CompareEntriesTest.LongFilesAreTakenWholeInFileOrder.
struct lookahead {
  static constexpr std::size_t kDepth = 8;
  pendingRelease ring[kDepth];
  std::size_t added = 0;
  std::size_t taken = 0;

  void clear() { added = taken = 0; }
};

}  // namespace

// Everything one package's comparison builds while its two files are read.
// The LIVE file is read whole first; each Go asset is then matched and its
// fields judged as soon as it is read. Kept from package to package, so
// that the buffers and tables keep their memory.
struct packageState {
  cacheText liveText, goText;
  versionTable versions;
  nameTable names;
  sideFiles live, go;
  std::vector<comparedValues> liveValues;  // by LIVE asset
  std::vector<fieldDiff> bySortRank[kFieldCount];
  lookahead pending;
  // The releases taken for the package, across both sides and every
  // restart: each id and position of its tables stays below it, and the
  // tables hold them in 32 bits with one value kept for "none".
  static constexpr std::uint64_t kMaxReleases = 0xFFFFFFFFu;
  std::uint64_t taken = 0;
  bool tooMany = false;

  // Empties the tables of Go's side. Names and versions that only Go
  // added stay: no asset refers to them, so they take part in nothing.
  void resetGo() {
    pending.clear();
    go.reset();
    for (auto& bucket : bySortRank) bucket.clear();
  }

  // Empties every table for a package whose LIVE file is `liveBytes` long.
  void reset(versionNormalizer norm, std::size_t liveBytes) {
    taken = 0;
    versions.reset(norm);
    // An asset takes a few hundred bytes, and most of Go's names are LIVE's.
    names.reset(liveBytes / 256);
    live.reset();
    liveValues.clear();
    resetGo();
  }
};

void packageStateDeleter::operator()(packageState* s) const { delete s; }

namespace {

// The ids of one asset, which are added to the side's list.
assetRef takeAsset(const pendingRelease& p, sideFiles& side, packageState& s) {
  assetRef a;
  a.nameId = s.names.idOf(p.name, p.hash);
  a.versionId = side.versionIdOf(p.release.Version, s.versions);
  // A version is listed by its first asset that is not noise; the names of
  // the assets after it need no verdict for that.
  if (!side.isListed(a.versionId) && !s.names.noise(a.nameId)) {
    side.list(a.versionId, s.versions.versions.size());
  }
  side.assets.push_back(a);
  return a;
}

void takeLive(const pendingRelease& p, packageState& s) {
  const auto asset = static_cast<std::uint32_t>(s.live.assets.size());
  const assetRef a = takeAsset(p, s.live, s);
  s.names.addLive(a.nameId, a.versionId, asset);
  const cacheRelease& r = p.release;
  s.liveValues.push_back({r.OS, r.Arch, r.Libc, r.Ext, r.Channel});
}

void takeGo(const pendingRelease& p, packageState& s) {
  const assetRef a = takeAsset(p, s.go, s);
  const std::int64_t l = s.names.findLive(a.nameId, a.versionId);
  if (l >= 0) {
    judgeFields(s.liveValues[static_cast<std::size_t>(l)], p.release, p.name,
                s.bySortRank);
  }
}

using takeFn = void (*)(const pendingRelease&, packageState&);

template <takeFn kTake>
void queue(void* state, const cacheRelease& r) {
  packageState& s = *static_cast<packageState*>(state);
  if (s.taken == packageState::kMaxReleases) {
    s.tooMany = true;
    return;
  }
  ++s.taken;
  lookahead& l = s.pending;
  pendingRelease& p = l.ring[l.added % lookahead::kDepth];
  p.release = r;
  p.name = effectiveName(r.Name, r.Filename, r.Download);
  p.hash = HashBytes(p.name);
  s.names.index.Prefetch(p.hash);
  if (++l.added - l.taken == lookahead::kDepth) {
    kTake(l.ring[l.taken++ % lookahead::kDepth], s);
  }
}

// Takes the releases still waiting once the file is read.
void flush(packageState& s, takeFn take) {
  lookahead& l = s.pending;
  while (l.taken < l.added) take(l.ring[l.taken++ % lookahead::kDepth], s);
  l.clear();
}

// LIVE is read first, so voiding its releases voids everything.
void restartLive(void* state) {
  packageState& s = *static_cast<packageState*>(state);
  s.reset(s.versions.normVersion, s.liveText.Bytes.Size());
}

void restartGo(void* state) { static_cast<packageState*>(state)->resetGo(); }

const releaseSink liveSink(packageState& s) {
  return {&s, restartLive, queue<takeLive>};
}

const releaseSink goSink(packageState& s) {
  return {&s, restartGo, queue<takeGo>};
}

std::vector<fieldDiff> sortedFieldDiffs(
    std::vector<fieldDiff> (&bySortRank)[kFieldCount]) {
  std::vector<fieldDiff> out;
  std::size_t total = 0;
  for (const auto& bucket : bySortRank) total += bucket.size();
  out.reserve(total);
  for (auto& bucket : bySortRank) {
    std::sort(bucket.begin(), bucket.end(),
              [](const fieldDiff& a, const fieldDiff& b) {
                return a.Filename < b.Filename;
              });
    std::move(bucket.begin(), bucket.end(), std::back_inserter(out));
  }
  return out;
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

// The bounds of the version window of a sorted, non-empty version list: the
// 2nd and 2nd-to-last entries when there are more than 2, else the first and
// the last.
std::pair<std::string_view, std::string_view> versionWindow(
    const std::vector<std::string>& versions) {
  if (versions.size() > 2) {
    return {versions[1], versions[versions.size() - 2]};
  }
  return {versions.front(), versions.back()};
}

// The comparison once both files are read (or found absent).
packageDiff finish(const std::string& pkg, bool livePresent, bool goPresent,
                   packageState& s, versionScope scope) {
  packageDiff d;
  d.Name = pkg;
  d.LiveMissing = !livePresent;
  d.GoMissing = !goPresent;
  if (livePresent) {
    sortVersions(s.live.versions, s.versions);
    d.VersionsLive = versionTexts(s.live.versions, s.versions);
    d.LiveCount = static_cast<std::int64_t>(s.live.assets.size());
  }
  if (goPresent) {
    sortVersions(s.go.versions, s.versions);
    d.VersionsGo = versionTexts(s.go.versions, s.versions);
    d.GoCount = static_cast<std::int64_t>(s.go.assets.size());
  }
  const sideFiles& liveSide = s.live;
  const sideFiles& goSide = s.go;

  // Which version ids each side's scope admits.
  const std::size_t ids = s.versions.versions.size();
  std::vector<bool> liveScope(ids, false), goScope(ids, false);
  if (scope == versionScope::latest) {
    if (!liveSide.versions.empty()) liveScope[liveSide.versions.back()] = true;
    if (!goSide.versions.empty()) goScope[goSide.versions.back()] = true;
  } else if (scope == versionScope::windowed && livePresent &&
             !liveSide.versions.empty()) {
    const auto [low, high] = versionWindow(d.VersionsLive);
    const lexver::Version lowV = lexver::Parse(low);
    const lexver::Version highV = lexver::Parse(high);
    for (std::uint32_t id : liveSide.versions) {
      const lexver::Version& v = s.versions.version(id);
      if (lexver::Compare(v, lowV) >= 0 && lexver::Compare(v, highV) <= 0) {
        liveScope[id] = true;  // inWindow
      }
    }
    // Go versions are admitted by their exact text being in the window.
    for (std::uint32_t id : goSide.versions) goScope[id] = liveScope[id];
  } else {
    liveScope.assign(ids, true);
    goScope.assign(ids, true);
  }

  // liveFiles and goFiles, as marks per name.
  std::vector<std::uint8_t> marks(s.names.names.size(), 0);
  markScoped(liveSide, liveScope, kInLive, marks);
  markScoped(goSide, goScope, kInGo, marks);
  d.OnlyInLive = onlyIn(kInLive, marks, s.names);
  d.OnlyInGo = onlyIn(kInGo, marks, s.names);

  if (livePresent && goPresent) d.FieldDiffs = sortedFieldDiffs(s.bySortRank);
  checkInvariants(d);
  return d;
}

}  // namespace

compareWorkspace makeWorkspace(cacheMonth& live, cacheMonth& go,
                               const readOptions& read) {
  compareWorkspace ws;
  ws.LiveDir = std::move(live.Dir);
  ws.GoDir = std::move(go.Dir);
  ws.LivePath = live.Path;
  ws.GoPath = go.Path;
  ws.Read = read;
  ws.State.reset(new packageState);
  return ws;
}

namespace {

std::string cachePath(const std::string& month, const std::string& pkg) {
  std::string name = pkg;
  name += ".json";
  return joinPath(month, name);
}

// Reads one side's file into `s` through `sink`; false, with ws.Failure
// set, when the run must end.
bool readSide(compareWorkspace& ws, const lookupDirectory& dir,
              const std::string& month, const std::string& pkg, cacheText& text,
              const releaseSink& sink, bool& present) {
  packageState& s = *ws.State;
  const streamResult r = streamCache(dir, pkg, text, sink, ws.Read);
  present = r.Present && !s.tooMany;
  if (s.tooMany) {
    ws.Failure = {runFailureKind::kTooManyReleases, cachePath(month, pkg), 0};
    return false;
  }
  runFailure f = fileRunFailure(r.Read, cachePath(month, pkg));
  if (f.Kind == runFailureKind::kFileChanged) {
    ws.Changed.push_back(std::move(f));
  } else if (f.Kind != runFailureKind::kNone) {
    ws.Failure = std::move(f);
    return false;
  }
  return true;
}

packageDiff compareInWorkspace(compareWorkspace& ws, const std::string& pkg,
                               versionScope scope, const std::string*& file) {
  packageState& s = *ws.State;
  s.tooMany = false;
  s.reset(normalizeVersionFunc(pkg), 0);
  bool livePresent = false;
  file = &ws.LivePath;
  if (!readSide(ws, ws.LiveDir, ws.LivePath, pkg, s.liveText, liveSink(s),
                livePresent)) {
    return {};
  }
  if (livePresent) {
    flush(s, takeLive);
  } else {
    restartLive(&s);
  }
  bool goPresent = false;
  file = &ws.GoPath;
  if (!readSide(ws, ws.GoDir, ws.GoPath, pkg, s.goText, goSink(s), goPresent)) {
    return {};
  }
  if (goPresent) {
    flush(s, takeGo);
  } else {
    restartGo(&s);
  }
  return finish(pkg, livePresent, goPresent, s, scope);
}

}  // namespace

packageDiff compare(compareWorkspace& ws, const std::string& pkg,
                    versionScope scope) {
  ws.Failure = {};
  ws.Changed.clear();
  const std::string* file = &ws.LivePath;
  try {
    return compareInWorkspace(ws, pkg, scope, file);
  } catch (const std::bad_alloc&) {
    // The tables of a file grow as its releases are taken; the one being
    // read, or compared last, is the one named.
    ws.Failure = {runFailureKind::kOutOfMemoryReading, cachePath(*file, pkg),
                  ENOMEM};
    return {};
  }
}

packageDiff compare(const std::string& livePath, const std::string& goPath,
                    const std::string& pkg, versionScope scope) {
  cacheMonth live = openMonth(livePath);
  cacheMonth go = openMonth(goPath);
  compareWorkspace ws = makeWorkspace(live, go, systemReadOptions());
  return compare(ws, pkg, scope);
}

packageDiff compareEntries(const std::string& pkg,
                           const std::optional<cacheEntry>& live,
                           const std::optional<cacheEntry>& goCache,
                           versionScope scope) {
  packageState s;
  s.reset(normalizeVersionFunc(pkg), 0);
  for (const auto& [entry, sink, take] :
       {std::tuple(&live, liveSink(s), takeFn{takeLive}),
        std::tuple(&goCache, goSink(s), takeFn{takeGo})}) {
    if (!*entry) continue;
    for (const cacheRelease& r : (*entry)->Releases) sink.Take(&s, r);
    flush(s, take);
  }
  return finish(pkg, live.has_value(), goCache.has_value(), s, scope);
}
