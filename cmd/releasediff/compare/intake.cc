// The intake: the releases of a package's two files, taken one by one from
// the reader through a sink while their bytes are still in the processor's
// cache.
//
// LIVE's file is read whole first: each asset gets its name and version
// ids, and its compared values are kept. Go's file is read next, and each
// Go asset is matched to the last LIVE asset of the same name and version
// and judged field by field at once, so that nothing of Go's assets but
// their ids needs to be kept. Each name is hashed as its release comes;
// where the name index is too large for the cache, a small ring
// (lookahead) stands between the reader and the tables and asks for the
// name's table slot a few releases before the name is looked up.
//
// Reading a "releases" member that replaces an earlier one, or a file that
// turns out not to be present, voids what the side had taken: the sink's
// restart, or the caller after a failed read, empties the side's tables.
#include "compare/intake.h"

#include <algorithm>
#include <cerrno>
#include <new>

#include "compare/identity.h"
#include "internal/hash/hash.h"
#include "internal/text/literal_match.h"
#include "reader/json_reader.h"

void sideAssets::list(std::uint32_t versionId, std::size_t versionCount) {
  if (Listed.size() <= versionId) Listed.resize(versionCount);
  Listed[versionId] = 1;
  Versions.push_back(versionId);
}

void sideAssets::reset() {
  Assets.clear();
  Versions.clear();
  Listed.clear();
}

void packageState::resetGo() {
  Pending.clear();
  NextLive = 0;
  Go.reset();
  Disagreements.clear();
}

namespace {

// An asset takes a few hundred bytes of its file.
constexpr std::size_t kBytesPerName = 256;

}  // namespace

void packageState::reset(versionNormalizer norm, std::size_t liveBytes) {
  Releases = 0;
  Versions.reset(norm);
  // Most of Go's names are LIVE's: so sized, the name index seldom grows
  // while the files are read (empty at first instead: 0.66% more
  // instructions on M). The output does not depend on it:
  // ReadingFilesAgreesWithDecodedEntries (compare_test.cc) checks files
  // read with a size against entries taken without one.
  Names.reset(liveBytes / kBytesPerName);
  Live.reset();
  LiveValues.clear();
  resetGo();
  choosePath(liveBytes);
}

void packageState::choosePath(std::size_t fileBytes) {
  // The index is at most half full.
  const std::size_t slots =
      std::max(Names.Index.Slots(), fileBytes / kBytesPerName * 2);
  Pending.Direct = slots <= DirectSlots;
}

namespace {

// The ids of one asset whose effective name has the id `nameId`, which are
// added to the side's list. Always inlined into each side's take, which
// then shares its registers (as a call of its own, 7 more instructions a
// release on service2000).
[[gnu::always_inline]] inline assetRef takeAsset(const cacheRelease& r,
                                                 std::uint32_t nameId,
                                                 sideAssets& side,
                                                 packageState& s) {
  const assetRef a{nameId, s.Versions.idOf(r.Version)};
  // A version is listed by its first asset that is not noise; the names of
  // the assets after it need no verdict for that.
  if (!side.isListed(a.VersionId) && !s.Names.noise(a.NameId)) {
    side.list(a.VersionId, s.Versions.Versions.size());
  }
  side.Assets.push_back(a);
  return a;
}

inline void takeLive(const cacheRelease& r, std::string_view name,
                     std::uint64_t h, packageState& s) {
  const auto asset = static_cast<std::uint32_t>(s.Live.Assets.size());
  const assetRef a = takeAsset(r, s.Names.idOf(name, h), s.Live, s);
  s.Names.addLive(a.NameId, a.VersionId, asset);
  s.LiveValues.push_back(fieldsOf(r));
}

// A Go asset of effective name `name`, whose id is `nameId`.
[[gnu::always_inline]] inline void takeGoNamed(const cacheRelease& r,
                                               std::string_view name,
                                               std::uint32_t nameId,
                                               packageState& s) {
  const assetRef a = takeAsset(r, nameId, s.Go, s);
  const std::int64_t l = s.Names.findLive(a.NameId, a.VersionId);
  if (l >= 0) {
    judgeFields(s.LiveValues[static_cast<std::size_t>(l)], r, a.NameId, name,
                s.Disagreements);
    s.NextLive = static_cast<std::uint32_t>(l) + 1;
  }
}

// The name id of a Go asset of effective name `name` when it is the name of
// the LIVE asset after the one the last Go asset matched, or -1. Go mostly
// lists the assets LIVE lists, in LIVE's order: the name is then found
// with one comparison of its bytes, without its hash and a probe of the
// index (94% of the Go assets of M's files, 48% of service2000's: 15 fewer
// instructions a release on service2000, 16 on tiny). Asked as a release
// is queued where the releases are taken at once, and so before its hash;
// through the ring, as the release is taken, when the last match is no
// longer some releases behind: its hash is then paid for, and only the
// probe is saved (0.9% fewer instructions on L, 1.1% on huge). Tested by
// CompareEntriesTest.GoInLiveOrderOrNot.
inline std::int64_t nameAfterLastMatch(std::string_view name,
                                       const packageState& s) {
  const std::uint32_t next = s.NextLive;
  if (next >= s.Live.Assets.size()) return -1;
  const std::uint32_t id = s.Live.Assets[next].NameId;
  if (!text::SameBytes(s.Names.Names[id].Text, name)) return -1;
  return id;
}

// A Go asset whose name is first tried as the guess above; `hash()` gives
// the name's hash where the guess fails.
template <class Hash>
[[gnu::always_inline]] inline void takeGoGuessed(const cacheRelease& r,
                                                 std::string_view name,
                                                 Hash hash, packageState& s) {
  const std::int64_t id = nameAfterLastMatch(name, s);
  takeGoNamed(
      r, name,
      id >= 0 ? static_cast<std::uint32_t>(id) : s.Names.idOf(name, hash()), s);
}

// A Go asset taken from the ring, its name hashed as it was queued.
inline void takeGo(const cacheRelease& r, std::string_view name,
                   std::uint64_t h, packageState& s) {
  takeGoGuessed(
      r, name, [h] { return h; }, s);
}

using takeFn = void (*)(const cacheRelease&, std::string_view, std::uint64_t,
                        packageState&);

template <takeFn kTake>
inline void takePending(const pendingRelease& p, packageState& s) {
  kTake(p.Release, p.Name, p.Hash, s);
}

// Always inlined into the sink's take, as the name's lookup is into it
// (left to the compiler, both became calls of their own once Go's guess
// of its match was added: 34 more instructions a release on M).
template <takeFn kTake>
[[gnu::always_inline]] inline void queue(const cacheRelease& r,
                                         packageState& s) {
  if (s.Releases == s.MaxReleases) {
    s.TooManyReleases = true;
    return;
  }
  ++s.Releases;
  // Most releases have a name, which is then the effective name: asked
  // first, the inlined search of a path stays off their way (leaving it to
  // effectiveName is 0.3% more instructions on M and on tiny).
  const std::string_view name =
      !r.Name.empty() ? r.Name : effectiveName(r.Name, r.Filename, r.Download);
  lookahead& l = s.Pending;
  if constexpr (kTake == takeGo) {
    if (l.Direct) {
      takeGoGuessed(
          r, name, [&] { return s.Names.hashOf(name); }, s);
      return;
    }
  }
  const std::uint64_t h = s.Names.hashOf(name);
  if (l.Direct) {
    kTake(r, name, h, s);
    return;
  }
  s.Names.Index.Prefetch(h);
  pendingRelease& p = l.Ring[l.Added % lookahead::kDepth];
  p.Release = r;
  p.Name = name;
  p.Hash = h;
  if (++l.Added - l.Taken == lookahead::kDepth) {
    takePending<kTake>(l.Ring[l.Taken++ % lookahead::kDepth], s);
  }
}

// Takes the releases still waiting once the file is read.
template <takeFn kTake>
void flush(packageState& s) {
  lookahead& l = s.Pending;
  while (l.Taken < l.Added) {
    takePending<kTake>(l.Ring[l.Taken++ % lookahead::kDepth], s);
  }
  l.clear();
}

// Sizes a table of LIVE's assets or names for the `expected` of a file
// that starts. Grown by doubling from the last package's size instead, a
// file larger than any before moves the table into fresh memory at each
// step, page by page; reserved, only what is written is faulted in
// (dense90 and dense100: about 2% of a -summary run). The guess may be
// high, and a table whose memory could hold the file's assets would then
// move for nothing: it is reserved only where the guess is twice what it
// holds.
template <class Table>
void reserveFor(Table& table, std::size_t expected) {
  if (expected / 2 > table.capacity()) table.reserve(expected);
}

// LIVE is read first, so voiding its releases voids everything. Every
// file's first "releases" member restarts its side; until a release is
// taken the tables are as the package's reset left them, and only the name
// index is sized for the file (a whole reset again is 30 instructions a
// release on tiny). Tested by
// CompareEntriesTest.ReadingFilesAgreesWithDecodedEntries.
void restartLive(packageState& s) {
  if (s.Releases == 0) {
    const std::size_t expected = s.LiveText.Bytes.Size() / kBytesPerName;
    s.Names.reset(expected);
    reserveFor(s.LiveValues, expected);
    reserveFor(s.Names.Names, expected);
    s.choosePath(s.LiveText.Bytes.Size());
    return;
  }
  s.reset(s.Versions.NormVersion, s.LiveText.Bytes.Size());
}

// Go's side likewise: nothing taken of it, nothing to empty.
void restartGo(packageState& s) {
  if (!s.Go.Assets.empty() || s.Pending.Added != 0) s.resetGo();
  s.choosePath(s.GoText.Bytes.Size());
}

// The sink of LIVE's file.
class liveSink final : public releaseSink {
 public:
  explicit liveSink(packageState& s) : state(s) {}
  void restart() override { restartLive(state); }
  void take(const cacheRelease& r) override { queue<takeLive>(r, state); }

 private:
  packageState& state;
};

// The sink of Go's file.
class goSink final : public releaseSink {
 public:
  explicit goSink(packageState& s) : state(s) {}
  void restart() override { restartGo(state); }
  void take(const cacheRelease& r) override { queue<takeGo>(r, state); }

 private:
  packageState& state;
};

}  // namespace

namespace {

// Streams one side's file into `s` through `sink`, then takes what waits
// in the ring, or voids the side's releases when the file is not present.
template <takeFn kTake>
fileOutcome readSide(const lookupDirectory& dir, const std::string& pkg,
                     listedType listed, const readOptions& options,
                     cacheText& text, releaseSink& sink, packageState& s) {
  s.TooManyReleases = false;
  fileOutcome out = streamCache(dir, pkg, text, sink, options, listed);
  out.TooManyReleases = s.TooManyReleases;
  if (out.present()) {
    flush<kTake>(s);
  } else {
    sink.restart();
  }
  return out;
}

}  // namespace

sideOutcomes readPackage(const lookupDirectory& liveDir,
                         const lookupDirectory& goDir, const std::string& pkg,
                         const readOptions& options, packageState& s,
                         sidesListed listed, packageSide* at) {
  const auto note = [at](packageSide side) {
    if (at != nullptr) *at = side;
  };
  note(packageSide::kLive);
  s.reset(normalizeVersionFunc(pkg), 0);
  sideOutcomes out;
  liveSink toLive(s);
  out.Live = readSide<takeLive>(liveDir, pkg, listed.Live, options, s.LiveText,
                                toLive, s);
  if (out.Live.Read == fileFailure::kOutOfMemory) return out;
  note(packageSide::kGo);
  goSink toGo(s);
  out.Go = readSide<takeGo>(goDir, pkg, listed.Go, options, s.GoText, toGo, s);
  return out;
}

void takeEntries(const std::string& pkg, const std::optional<cacheEntry>& live,
                 const std::optional<cacheEntry>& goCache, packageState& s) {
  s.reset(normalizeVersionFunc(pkg), 0);
  // The result may then be asked in any shape: every disagreement is kept.
  s.Disagreements.CountOnly = false;
  if (live) {
    liveSink toLive(s);
    for (const cacheRelease& r : live->Releases) toLive.take(r);
    flush<takeLive>(s);
  }
  if (goCache) {
    goSink toGo(s);
    for (const cacheRelease& r : goCache->Releases) toGo.take(r);
    flush<takeGo>(s);
  }
}
