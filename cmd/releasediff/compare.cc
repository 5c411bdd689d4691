#include "cmd/releasediff/compare.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <functional>
#include <iterator>
#include <optional>

#include "cmd/releasediff/cache.h"
#include "cmd/releasediff/equiv.h"
#include "cmd/releasediff/identity.h"
#include "cmd/releasediff/noise.h"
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
};

// The distinct effective names of one package, shared by both sides, each
// hashed once and judged noise once however often the two files list it.
struct nameTable {
  struct name {
    std::string_view text;
    bool noise;
  };
  std::vector<name> names;
  hash::SlotIndex index;

  // Most names of one side recur on the other, so the distinct names of a
  // package are about as many as one side's assets.
  explicit nameTable(std::size_t expected) : index(expected) {
    names.reserve(expected);
  }

  // `h` is HashBytes(text).
  template <class Filter>
  std::uint32_t idOf(std::string_view text, std::uint64_t h, Filter filter) {
    const auto id = static_cast<std::uint32_t>(names.size());
    const std::uint32_t found = index.FindOrInsert(h, id, [&](std::uint32_t p) {
      return text::SameBytes(names[p].text, text);
    });
    if (found == id) names.push_back({text, !filter(text)});
    return found;
  }

  bool noise(std::uint32_t id) const { return names[id].noise; }
};

// One asset of one side as the comparison sees it.
struct assetRef {
  std::uint32_t nameId;
  std::uint32_t versionId;
};

// What collectVersionFiles gathers from one file: every asset with its
// identity, and the sorted ids of the versions that list a non-noise asset.
// The per-version name sets are held implicitly: the names of version v are
// those of the non-noise assets whose versionId is v.
struct sideFiles {
  std::vector<assetRef> assets;
  std::vector<std::uint32_t> versions;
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

template <class Filter>
sideFiles collectVersionFiles(const cacheEntry& ce, Filter filter,
                              versionTable& versions, nameTable& names) {
  const std::size_t n = ce.Releases.size();
  sideFiles side;
  side.assets.reserve(n);
  // The names and their hashes first, so that the table slot of a name can
  // be fetched from memory a few assets before it is needed.
  std::vector<std::string_view> assetNames(n);
  std::vector<std::uint64_t> nameHashes(n);
  constexpr std::size_t kAhead = 16;
  for (std::size_t i = 0; i < n; ++i) {
    // The file was decoded a while ago: fetch the bytes of names ahead.
    if (i + kAhead < n) __builtin_prefetch(ce.Releases[i + kAhead].Name.data());
    const cacheRelease& r = ce.Releases[i];
    assetNames[i] = effectiveName(r.Name, r.Filename, r.Download);
    nameHashes[i] = HashBytes(assetNames[i]);
  }
  std::vector<bool> listed;
  std::string_view lastRaw;
  std::uint32_t lastId = 0;
  bool haveLast = false;
  for (std::size_t i = 0; i < n; ++i) {
    const cacheRelease& r = ce.Releases[i];
    if (i + kAhead < n) names.index.Prefetch(nameHashes[i + kAhead]);
    assetRef a;
    a.nameId = names.idOf(assetNames[i], nameHashes[i], filter);
    // Neighbouring assets mostly share their version text.
    if (!haveLast || !text::SameBytes(r.Version, lastRaw)) {
      lastId = versions.idOfRaw(r.Version);
      lastRaw = r.Version;
      haveLast = true;
    }
    a.versionId = lastId;
    if (!names.noise(a.nameId)) {
      if (listed.size() <= a.versionId) listed.resize(versions.versions.size());
      if (!listed[a.versionId]) {
        listed[a.versionId] = true;
        side.versions.push_back(a.versionId);
      }
    }
    side.assets.push_back(a);
  }
  sortVersions(side.versions, versions);
  return side;
}

bool notNoise(std::string_view name) { return !isLiveNoise(name); }

std::vector<std::string> versionTexts(const std::vector<std::uint32_t>& ids,
                                      const versionTable& table) {
  std::vector<std::string> out;
  out.reserve(ids.size());
  for (std::uint32_t id : ids) out.push_back(table.text(id));
  return out;
}

constexpr std::uint8_t kInLive = 1;
constexpr std::uint8_t kInGo = 2;

// Marks, per name id, the sides whose scope lists the name (non-noise).
void markScoped(const sideFiles& side, const std::vector<bool>& inScope,
                const nameTable& names, std::uint8_t bit,
                std::vector<std::uint8_t>& marks) {
  for (const assetRef& a : side.assets) {
    if (inScope[a.versionId] && !names.noise(a.nameId)) marks[a.nameId] |= bit;
  }
}

// The names marked with exactly `bit`, sorted byte-wise.
std::vector<std::string> onlyIn(std::uint8_t bit,
                                const std::vector<std::uint8_t>& marks,
                                const nameTable& names) {
  std::vector<std::string_view> only;
  for (std::size_t id = 0; id < marks.size(); ++id) {
    if (marks[id] == bit) only.push_back(names.names[id].text);
  }
  std::sort(only.begin(), only.end());
  return std::vector<std::string>(only.begin(), only.end());
}

// The last pair of values one equivalence rule judged, and its verdict:
// neighbouring assets mostly carry the same pair of spellings.
struct lastVerdict {
  std::string_view live, go;
  bool equivalent = false;
  bool valid = false;

  bool judge(std::string_view l, std::string_view g,
             bool (*rule)(std::string_view, std::string_view)) {
    if (text::SameBytes(l, g)) return true;
    if (valid && text::SameBytes(l, live) && text::SameBytes(g, go)) {
      return equivalent;
    }
    live = l;
    go = g;
    equivalent = rule(l, g);
    valid = true;
    return equivalent;
  }
};

struct fieldVerdicts {
  lastVerdict os, arch, ext;
};

// Appends the disagreements of a matched pair to the buckets of their
// fields, which stand in the order FieldDiffs is sorted by.
void judgeFields(const cacheRelease& l, const cacheRelease& g,
                 std::string_view name, fieldVerdicts& verdicts,
                 std::vector<fieldDiff> (&bySortRank)[kFieldCount]) {
  auto add = [&](comparedField field, std::string_view lv,
                 std::string_view gv) {
    bySortRank[infoOf(field).SortRank].push_back(
        fieldDiff{std::string(name), field, std::string(lv), std::string(gv),
                  !lv.empty() && !gv.empty()});
  };
  if (!verdicts.os.judge(l.OS, g.OS, equivOS)) {
    add(comparedField::os, l.OS, g.OS);
  }
  if (!verdicts.arch.judge(l.Arch, g.Arch, equivArch)) {
    add(comparedField::arch, l.Arch, g.Arch);
  }
  if (!text::SameBytes(l.Libc, g.Libc)) {
    add(comparedField::libc, l.Libc, g.Libc);
  }
  if (!verdicts.ext.judge(l.Ext, g.Ext, equivExt)) {
    add(comparedField::ext, l.Ext, g.Ext);
  }
  if (!text::SameBytes(l.Channel, g.Channel)) {
    add(comparedField::channel, l.Channel, g.Channel);
  }
}

// The identity under which a LIVE asset is matched with a Go asset: its
// normalised version and its effective name. Both sides share the two
// tables, so the pair of ids says the same as the pair of texts, and it
// fits one integer.
using assetKey = std::uint64_t;

assetKey assetKeyOf(const assetRef& a) {
  return static_cast<assetKey>(a.versionId) << 32 | a.nameId;
}

std::vector<fieldDiff> compareFields(const cacheEntry& live,
                                     const sideFiles& liveSide,
                                     const cacheEntry& goCache,
                                     const sideFiles& goSide,
                                     const nameTable& names) {
  // liveByKey: each key to the last LIVE asset listed under it.
  struct keyed {
    assetKey key;
    std::uint32_t asset;
  };
  const std::size_t n = liveSide.assets.size();
  std::vector<keyed> keys;
  keys.reserve(n);
  hash::SlotIndex liveByKey(n);
  for (std::uint32_t i = 0; i < n; ++i) {
    const assetKey key = assetKeyOf(liveSide.assets[i]);
    const auto pos = static_cast<std::uint32_t>(keys.size());
    const std::uint32_t found = liveByKey.FindOrInsert(
        hash::HashWord(key), pos,
        [&](std::uint32_t p) { return keys[p].key == key; });
    if (found == pos) {
      keys.push_back({key, i});
    } else {
      keys[found].asset = i;  // a later LIVE entry replaces the earlier one
    }
  }

  std::vector<fieldDiff> bySortRank[kFieldCount];
  fieldVerdicts verdicts;
  for (std::size_t j = 0; j < goSide.assets.size(); ++j) {
    const assetKey key = assetKeyOf(goSide.assets[j]);
    const std::int64_t found =
        liveByKey.Find(hash::HashWord(key),
                       [&](std::uint32_t p) { return keys[p].key == key; });
    if (found < 0) continue;
    judgeFields(live.Releases[keys[found].asset], goCache.Releases[j],
                names.names[goSide.assets[j].nameId].text, verdicts,
                bySortRank);
  }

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

}  // namespace

std::pair<std::string_view, std::string_view> versionWindow(
    const std::vector<std::string>& versions) {
  if (versions.size() > 2) {
    return {versions[1], versions[versions.size() - 2]};
  }
  return {versions.front(), versions.back()};
}

packageDiff compare(const std::string& livePath, const std::string& goPath,
                    const std::string& pkg, versionScope scope) {
  const std::optional<cacheEntry> live = loadCache(livePath, pkg);
  const std::optional<cacheEntry> goCache = loadCache(goPath, pkg);
  return compareEntries(pkg, live, goCache, scope);
}

packageDiff compareEntries(const std::string& pkg,
                           const std::optional<cacheEntry>& live,
                           const std::optional<cacheEntry>& goCache,
                           versionScope scope) {
  packageDiff d;
  d.Name = pkg;
  d.LiveMissing = !live;
  d.GoMissing = !goCache;
  if (!live && !goCache) return d;

  versionTable table;
  table.normVersion = normalizeVersionFunc(pkg);
  nameTable names((live ? live->Releases.size() : 0) +
                  (goCache ? goCache->Releases.size() / 4 : 0));
  sideFiles liveSide, goSide;
  if (live) {
    liveSide = collectVersionFiles(*live, notNoise, table, names);
    d.VersionsLive = versionTexts(liveSide.versions, table);
    d.LiveCount = static_cast<std::int64_t>(live->Releases.size());
  }
  if (goCache) {
    goSide = collectVersionFiles(*goCache, notNoise, table, names);
    d.VersionsGo = versionTexts(goSide.versions, table);
    d.GoCount = static_cast<std::int64_t>(goCache->Releases.size());
  }

  // Which version ids each side's scope admits.
  const std::size_t ids = table.versions.size();
  std::vector<bool> liveScope(ids, false), goScope(ids, false);
  if (scope == versionScope::latest) {
    if (!liveSide.versions.empty()) liveScope[liveSide.versions.back()] = true;
    if (!goSide.versions.empty()) goScope[goSide.versions.back()] = true;
  } else if (scope == versionScope::windowed && live &&
             !liveSide.versions.empty()) {
    const auto [low, high] = versionWindow(d.VersionsLive);
    const lexver::Version lowV = lexver::Parse(low);
    const lexver::Version highV = lexver::Parse(high);
    for (std::uint32_t id : liveSide.versions) {
      const lexver::Version& v = table.version(id);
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
  std::vector<std::uint8_t> marks(names.names.size(), 0);
  markScoped(liveSide, liveScope, names, kInLive, marks);
  markScoped(goSide, goScope, names, kInGo, marks);
  d.OnlyInLive = onlyIn(kInLive, marks, names);
  d.OnlyInGo = onlyIn(kInGo, marks, names);

  if (live && goCache) {
    d.FieldDiffs = compareFields(*live, liveSide, *goCache, goSide, names);
  }
  checkInvariants(d);
  return d;
}
