// The intake: the releases of a package's two files, taken one by one from
// the reader through a sink while their bytes are still in the processor's
// cache.
//
// LIVE's file is read whole first: each asset gets its name and version
// ids, and its compared values are kept. Go's file is read next, and each
// Go asset is matched to the last LIVE asset of the same name and version
// and judged field by field at once, so that nothing of Go's assets but
// their ids needs to be kept. Between the reader and the tables stands a
// small ring (lookahead) that hashes each name and asks for its table slot
// a few releases before the name is looked up.
//
// Reading a "releases" member that replaces an earlier one, or a file that
// turns out not to be present, voids what the side had taken: the sink's
// Restart, or the caller after a failed read, empties the side's tables.
#include "cmd/releasediff/intake.h"

#include "cmd/releasediff/identity.h"
#include "cmd/releasediff/json_reader.h"
#include "internal/hash/hash.h"

void sideAssets::list(std::uint32_t versionId, std::size_t versionCount) {
  if (listed.size() <= versionId) listed.resize(versionCount);
  listed[versionId] = true;
  versions.push_back(versionId);
}

void sideAssets::reset() {
  assets.clear();
  versions.clear();
  listed.clear();
  haveLast = false;
}

void packageState::resetGo() {
  pending.clear();
  go.reset();
  disagreements.clear();
}

void packageState::reset(versionNormalizer norm, std::size_t liveBytes) {
  versions.reset(norm);
  // An asset takes a few hundred bytes, and most of Go's names are LIVE's:
  // so sized, the name index seldom grows while the files are read (empty
  // at first instead: 0.66% more instructions on M). The output does not
  // depend on it: ReadingFilesAgreesWithDecodedEntries (compare_test.cc)
  // checks files read with a size against entries taken without one.
  names.reset(liveBytes / 256);
  live.reset();
  liveValues.clear();
  resetGo();
}

namespace {

// The ids of one asset, which are added to the side's list.
assetRef takeAsset(const pendingRelease& p, sideAssets& side, packageState& s) {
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
  s.liveValues.push_back(fieldsOf(p.release));
}

void takeGo(const pendingRelease& p, packageState& s) {
  const assetRef a = takeAsset(p, s.go, s);
  const std::int64_t l = s.names.findLive(a.nameId, a.versionId);
  if (l >= 0) {
    judgeFields(s.liveValues[static_cast<std::size_t>(l)], p.release, p.name,
                s.disagreements);
  }
}

using takeFn = void (*)(const pendingRelease&, packageState&);

template <takeFn kTake>
void queue(const cacheRelease& r, packageState& s) {
  lookahead& l = s.pending;
  pendingRelease& p = l.ring[l.added % lookahead::kDepth];
  p.release = r;
  p.name = effectiveName(r.Name, r.Filename, r.Download);
  p.hash = hash::HashBytes(p.name);
  s.names.index.Prefetch(p.hash);
  if (++l.added - l.taken == lookahead::kDepth) {
    kTake(l.ring[l.taken++ % lookahead::kDepth], s);
  }
}

// Takes the releases still waiting once the file is read.
template <takeFn kTake>
void flush(packageState& s) {
  lookahead& l = s.pending;
  while (l.taken < l.added) kTake(l.ring[l.taken++ % lookahead::kDepth], s);
  l.clear();
}

// LIVE is read first, so voiding its releases voids everything.
void restartLive(packageState& s) {
  s.reset(s.versions.normVersion, s.liveText.Bytes.Size());
}

// The sink of LIVE's file.
class liveSink final : public releaseSink {
 public:
  explicit liveSink(packageState& s) : s_(s) {}
  void Restart() override { restartLive(s_); }
  void Take(const cacheRelease& r) override { queue<takeLive>(r, s_); }

 private:
  packageState& s_;
};

// The sink of Go's file.
class goSink final : public releaseSink {
 public:
  explicit goSink(packageState& s) : s_(s) {}
  void Restart() override { s_.resetGo(); }
  void Take(const cacheRelease& r) override { queue<takeGo>(r, s_); }

 private:
  packageState& s_;
};

}  // namespace

sideOutcomes readPackage(const lookupDirectory& liveDir,
                         const lookupDirectory& goDir, const std::string& pkg,
                         packageState& s) {
  s.reset(normalizeVersionFunc(pkg), 0);
  sideOutcomes out;
  liveSink toLive(s);
  out.Live = streamCache(liveDir, pkg, s.liveText, toLive);
  if (out.Live.present()) {
    flush<takeLive>(s);
  } else {
    restartLive(s);
  }
  goSink toGo(s);
  out.Go = streamCache(goDir, pkg, s.goText, toGo);
  if (out.Go.present()) {
    flush<takeGo>(s);
  } else {
    s.resetGo();
  }
  return out;
}

void takeEntries(const std::string& pkg, const std::optional<cacheEntry>& live,
                 const std::optional<cacheEntry>& goCache, packageState& s) {
  s.reset(normalizeVersionFunc(pkg), 0);
  if (live) {
    liveSink toLive(s);
    for (const cacheRelease& r : live->Releases) toLive.Take(r);
    flush<takeLive>(s);
  }
  if (goCache) {
    goSink toGo(s);
    for (const cacheRelease& r : goCache->Releases) toGo.Take(r);
    flush<takeGo>(s);
  }
}
