// The per-package tables both sides of a comparison share: the distinct
// versions and the distinct asset names, each known by a small id.
#ifndef RELEASEDIFF_CMD_RELEASEDIFF_TABLES_H_
#define RELEASEDIFF_CMD_RELEASEDIFF_TABLES_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cmd/releasediff/identity.h"
#include "internal/hash/hash.h"
#include "internal/hash/slot_index.h"
#include "internal/lexver/lexver.h"
#include "internal/text/literal_match.h"

// The distinct normalised versions of one package, shared by both sides so
// that a version id means the same text on either side. Each raw text is
// normalised once and each normalised text parsed once, when first sorted.
struct versionTable {
  versionNormalizer normVersion = nullptr;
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
        hash::HashBytes(v), pos,
        [&](std::uint32_t p) { return text::SameBytes(raw[p].text, v); });
    if (found != pos) return raw[found].id;
    raw.push_back({v, idOfText(normVersion(v))});
    return raw.back().id;
  }

  std::uint32_t idOfText(std::string n);

  const std::string& text(std::uint32_t id) const { return versions[id].text; }

  const lexver::Version& version(std::uint32_t id);

  // Sorts `ids` into ascending version order, ties between texts that
  // compare equal broken byte-wise so that every run lists them alike.
  void sort(std::vector<std::uint32_t>& ids);

  // The texts of `ids`, in their order.
  std::vector<std::string> texts(const std::vector<std::uint32_t>& ids) const;

  void reset(versionNormalizer norm);
};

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

  // `h` is HashBytes(text).
  std::uint32_t idOf(std::string_view text, std::uint64_t h) {
    const auto id = static_cast<std::uint32_t>(names.size());
    const std::uint32_t found = index.FindOrInsert(h, id, [&](std::uint32_t p) {
      return text::SameBytes(names[p].text, text);
    });
    if (found == id) names.push_back({text, 0, 0, kUnjudged, false});
    return found;
  }

  // Whether the name is LIVE noise (isLiveNoise), which the one-sided
  // lists leave out.
  bool noise(std::uint32_t id) {
    std::uint8_t& verdict = names[id].noise;
    if (verdict == kUnjudged) verdict = judge(names[id].text);
    return verdict == kNoise;
  }

  // Empties the table for about `expected` names.
  void reset(std::size_t expected);

  static std::uint64_t keyOf(std::uint32_t versionId, std::uint32_t nameId) {
    return static_cast<std::uint64_t>(versionId) << 32 | nameId;
  }

  // Records that LIVE's asset `asset` has the name `nameId` and stands under
  // `versionId`; a later LIVE asset of the same pair replaces an earlier one.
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
    return findUnderMany(keyOf(versionId, nameId));
  }

 private:
  static std::uint8_t judge(std::string_view text);
  void setUnderMany(std::uint64_t key, std::uint32_t asset);
  std::int64_t findUnderMany(std::uint64_t key) const;
};

#endif  // RELEASEDIFF_CMD_RELEASEDIFF_TABLES_H_
