// The version and name tables of one package's comparison.
//
// Both sides share one table of each, so that an id means the same text on
// either side and the comparison works on ids, not strings. The lookups a
// release makes (its name, its raw version) stay in the header, where the
// intake's loop can inline them; what runs once per distinct text, or once
// per package, is here. The tables keep their memory from package to
// package (reset empties them without freeing), as the workspace expects.
#include "compare/tables.h"

#include <algorithm>
#include <utility>

#include "compare/noise.h"

std::uint32_t versionTable::idOfText(std::string n) {
  const auto id = static_cast<std::uint32_t>(Versions.size());
  const std::uint32_t found = TextIndex.FindOrInsert(
      hash::HashBytes(n, HashSeed), id,
      [&](std::uint32_t p) { return Versions[p].Text == n; });
  if (found == id) Versions.push_back({std::move(n)});
  return found;
}

const lexver::Version& versionTable::version(std::uint32_t id) {
  std::uint32_t& at = Versions[id].ParsedAt;
  if (at == kUnparsed) {
    at = static_cast<std::uint32_t>(Parsed.size());
    Parsed.push_back(lexver::Parse(Versions[id].Text));
  }
  return Parsed[at];
}

void versionTable::sort(std::vector<std::uint32_t>& ids) {
  // One version has its order without being parsed: tiny, whose packages
  // mostly have one, spent 5.7% of its instructions parsing them.
  if (ids.size() < 2) return;
  for (std::uint32_t id : ids) version(id);
  std::sort(ids.begin(), ids.end(), [&](std::uint32_t a, std::uint32_t b) {
    const int c = lexver::Compare(Parsed[Versions[a].ParsedAt],
                                  Parsed[Versions[b].ParsedAt]);
    return c != 0 ? c < 0 : text(a) < text(b);
  });
}

std::vector<std::string> versionTable::texts(
    const std::vector<std::uint32_t>& ids) const {
  std::vector<std::string> out;
  out.reserve(ids.size());
  for (std::uint32_t id : ids) out.push_back(text(id));
  return out;
}

void versionTable::reset(versionNormalizer norm) {
  NormVersion = norm;
  if (++Epoch == 0) {  // every entry of Recent is old: none may match
    for (recentRaw& r : Recent) r = {};
    Epoch = 1;
  }
  Raw.clear();
  RawIndex.Reset(0);
  Versions.clear();
  if (!Parsed.empty()) Parsed.clear();
  TextIndex.Reset(0);
}

std::uint8_t nameTable::judge(std::string_view text) {
  return isLiveNoise(text) ? kNoise : kKept;
}

void nameTable::reset(std::size_t expected) {
  Names.clear();
  Index.Reset(expected);
  UnderMany.clear();
  UnderManyIndex.Reset(0);
  UnderManyNext = 0;
}

void nameTable::setUnderMany(std::uint64_t key, std::uint32_t asset) {
  const auto pos = static_cast<std::uint32_t>(UnderMany.size());
  const std::uint32_t found = UnderManyIndex.FindOrInsert(
      hash::HashWord(key, HashSeed), pos,
      [&](std::uint32_t p) { return UnderMany[p].Key == key; });
  if (found == pos) {
    UnderMany.push_back({key, asset});
  } else {
    UnderMany[found].Asset = asset;
  }
}

// Go mostly lists LIVE's assets in LIVE's order, and the pairs went into
// UnderMany in about that order, so the few entries after the one found
// last are tried before the index, whose slots lie far apart in a large
// package. Keys are distinct, so an entry of the key is the one the index
// would give.
std::int64_t nameTable::findUnderMany(std::uint64_t key) {
  constexpr std::size_t kAhead = 4;
  const std::size_t end = std::min(UnderMany.size(), UnderManyNext + kAhead);
  std::size_t at = UnderManyNext;
  while (at < end && UnderMany[at].Key != key) ++at;
  if (at >= end) {
    const std::int64_t found = UnderManyIndex.Find(
        hash::HashWord(key, HashSeed),
        [&](std::uint32_t p) { return UnderMany[p].Key == key; });
    if (found < 0) return -1;
    at = static_cast<std::size_t>(found);
  }
  UnderManyNext = at + 1;
  return UnderMany[at].Asset;
}
