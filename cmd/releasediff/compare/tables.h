// The per-package tables both sides of a comparison share: the distinct
// versions and the distinct asset names, each known by a small id.
#ifndef RELEASEDIFF_COMPARE_TABLES_H_
#define RELEASEDIFF_COMPARE_TABLES_H_

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "compare/identity.h"
#include "internal/hash/hash.h"
#include "internal/hash/slot_index.h"
#include "internal/lexver/lexver.h"
#include "internal/memory/huge_pages.h"
#include "internal/simd/words.h"
#include "internal/text/literal_match.h"

// The distinct normalised versions of one package, shared by both sides so
// that a version id means the same text on either side. Each raw text is
// normalised once and each normalised text parsed once, when first sorted.
struct versionTable {
  hash::Seed HashSeed;  // the run's secrets, which key the indexes
  versionNormalizer NormVersion = nullptr;
  struct rawText {
    std::string_view Text;
    std::uint32_t Id;  // of its normalised text
  };
  struct normalised {
    std::string Text;
    std::uint32_t ParsedAt = kUnparsed;  // its place in Parsed
  };
  static constexpr std::uint32_t kUnparsed = 0xFFFFFFFFu;
  memory::HugePageVector<rawText> Raw;
  hash::SlotIndex RawIndex;
  std::vector<normalised> Versions;  // by id
  // The parsed versions, in the order they were first asked for. Kept
  // apart from the texts: a -summary run parses none, and with its parsed
  // form beside it an entry of Versions took 216 bytes instead of 40, all
  // faulted in page by page as the table first grew (a -summary run on L
  // took 3,885 page faults instead of 1,831). A deque, so that a version
  // asked for stays where it is while others are parsed.
  std::deque<lexver::Version> Parsed;
  hash::SlotIndex TextIndex;

  // The raw texts looked up lately, so that most assets find their version
  // without a hash and a probe: the one looked up last, since neighbouring
  // assets mostly share it (looking every version up is 4.0% more
  // instructions on M), then a small table by the text's last bytes, since
  // a version's assets may come in several runs between other versions'
  // (idOfRaw for every asset the last misses is 1.3% more on service2000).
  // An entry holds for the package whose Epoch it has; a miss of both only
  // costs the lookup it saves. Tested by
  // VersionTableTest.RecentTextsKeepTheirIds.
  struct recentRaw {
    std::string_view Text;
    std::uint32_t Id = 0;
    std::uint32_t Epoch = 0;
  };
  static constexpr std::size_t kRecent = 64;
  recentRaw Recent[kRecent];
  std::size_t LastRecent = 0;
  std::uint32_t Epoch = 1;

  // The id of the normalised form of the raw text `v`. The test of the
  // last text is always inlined into the intake's loop, the rest is a call
  // (as one call, 10 more instructions a release on service2000).
  [[gnu::always_inline]] std::uint32_t idOf(std::string_view v) {
    const recentRaw& last = Recent[LastRecent];
    if (last.Epoch == Epoch && text::SameBytes(last.Text, v)) return last.Id;
    return idOfNotLast(v);
  }

  // idOf for a text that is not the last one looked up. A text of Recent
  // is found without the registers the index needs, so the lookup in the
  // index is a call of its own (inlined here, 19 more instructions a call
  // on service2000).
  std::uint32_t idOfNotLast(std::string_view v) {
    LastRecent = recentSlot(v);
    const recentRaw& r = Recent[LastRecent];
    if (r.Epoch == Epoch && text::SameBytes(r.Text, v)) return r.Id;
    return rememberRaw(v);
  }

  // The id of `v`, which Recent lacks, kept at its entry of Recent.
  [[gnu::noinline]] std::uint32_t rememberRaw(std::string_view v) {
    recentRaw& r = Recent[LastRecent];
    r = {v, idOfRaw(v), Epoch};
    return r.Id;
  }

  // The entry of Recent for `v`, by its length and last four bytes.
  static std::size_t recentSlot(std::string_view v) {
    const std::size_t n = v.size();
    auto w = static_cast<std::uint32_t>(n);
    if (n >= 4) {
      w ^= simd::Load32(v.data() + n - 4);
    } else if (n > 0) {
      w ^= static_cast<std::uint32_t>(static_cast<unsigned char>(v[n - 1]))
           << 8;
    }
    return (w * 0x9E3779B1u) >> 26;
  }
  static_assert(kRecent == 64);

  std::uint32_t idOfRaw(std::string_view v) {
    const auto pos = static_cast<std::uint32_t>(Raw.size());
    const std::uint32_t found = RawIndex.FindOrInsert(
        hash::HashBytes(v, HashSeed), pos,
        [&](std::uint32_t p) { return text::SameBytes(Raw[p].Text, v); });
    if (found != pos) return Raw[found].Id;
    Raw.push_back({v, NormVersion == keepVersion ? newText(v)
                                                 : idOfText(NormVersion(v))});
    return Raw.back().Id;
  }

  // The id of `v` as a new normalised text. Where the package keeps its
  // versions as they are written, distinct raw texts are distinct
  // normalised ones, so the raw index alone finds them.
  std::uint32_t newText(std::string_view v) {
    const auto id = static_cast<std::uint32_t>(Versions.size());
    Versions.emplace_back().Text = v;
    return id;
  }

  std::uint32_t idOfText(std::string n);

  const std::string& text(std::uint32_t id) const { return Versions[id].Text; }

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
// and the names that end up on one side only need the verdict (17% fewer
// instructions on M than judging every name). Tested by
// CompareEntriesTest.NoiseLeftOutOfListsButComparedInFields.
// A name also says where LIVE lists it, so that a Go asset finds its LIVE
// match through the name it has just looked up: most names stand under one
// version only, and the few listed under several (checksum files, install
// scripts) are matched through `UnderMany`.
struct nameTable {
  struct name {
    std::string_view Text;
    std::uint32_t LastLive = 0;  // 1 + the last LIVE asset of the name, or 0
    std::uint32_t LastLiveVersion = 0;
    std::uint8_t Noise = kUnjudged;
    bool LiveUnderMany = false;  // LIVE lists it under two versions or more
  };
  static constexpr std::uint8_t kUnjudged = 0;
  static constexpr std::uint8_t kNoise = 1;
  static constexpr std::uint8_t kKept = 2;
  hash::Seed HashSeed;  // the run's secrets, which key the indexes
  memory::HugePageVector<name> Names;
  hash::SlotIndex Index;

  // Each (version, name) of the names LIVE lists under several versions,
  // to the last LIVE asset listed under it; the pair of the name's last
  // asset is the name's own (addLive).
  struct keyed {
    std::uint64_t Key;
    std::uint32_t Asset;
  };
  memory::HugePageVector<keyed> UnderMany;
  hash::SlotIndex UnderManyIndex;
  // The entry after the one findUnderMany found last.
  std::size_t UnderManyNext = 0;

  std::uint64_t hashOf(std::string_view text) const {
    return hash::HashBytes(text, HashSeed);
  }

  // `h` is hashOf(text). Always inlined (intake.cc's queue says why).
  [[gnu::always_inline]] std::uint32_t idOf(std::string_view text,
                                            std::uint64_t h) {
    const auto id = static_cast<std::uint32_t>(Names.size());
    const std::uint32_t found = Index.FindOrInsert(h, id, [&](std::uint32_t p) {
      return text::SameBytes(Names[p].Text, text);
    });
    if (found == id) Names.push_back({text, 0, 0, kUnjudged, false});
    return found;
  }

  // Whether the name is LIVE noise (isLiveNoise), which the one-sided
  // lists leave out.
  bool noise(std::uint32_t id) {
    std::uint8_t& verdict = Names[id].Noise;
    if (verdict == kUnjudged) verdict = judge(Names[id].Text);
    return verdict == kNoise;
  }

  // Empties the table for about `expected` names.
  void reset(std::size_t expected);

  static std::uint64_t keyOf(std::uint32_t versionId, std::uint32_t nameId) {
    return static_cast<std::uint64_t>(versionId) << 32 | nameId;
  }

  // Records that LIVE's asset `asset` has the name `nameId` and stands under
  // `versionId`; a later LIVE asset of the same pair replaces an earlier one.
  // The pair of the name's last asset is in the name itself: a pair goes
  // into UnderMany only when the name's next asset stands under another
  // version, which leaves out each name's last version and the repeats
  // within a run of one version.
  void addLive(std::uint32_t nameId, std::uint32_t versionId,
               std::uint32_t asset) {
    name& n = Names[nameId];
    if (n.LastLive != 0 && n.LastLiveVersion != versionId) {
      n.LiveUnderMany = true;
      setUnderMany(keyOf(n.LastLiveVersion, nameId), n.LastLive - 1);
    }
    n.LastLive = asset + 1;
    n.LastLiveVersion = versionId;
  }

  // The last LIVE asset listed under (versionId, nameId), or -1.
  std::int64_t findLive(std::uint32_t nameId, std::uint32_t versionId) {
    const name& n = Names[nameId];
    if (n.LastLive == 0) return -1;
    if (n.LastLiveVersion == versionId) return n.LastLive - 1;
    if (!n.LiveUnderMany) return -1;
    return findUnderMany(keyOf(versionId, nameId));
  }

 private:
  static std::uint8_t judge(std::string_view text);
  void setUnderMany(std::uint64_t key, std::uint32_t asset);
  std::int64_t findUnderMany(std::uint64_t key);
};

#endif  // RELEASEDIFF_COMPARE_TABLES_H_
