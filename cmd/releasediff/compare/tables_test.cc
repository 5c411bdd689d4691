#include "compare/tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

std::string identity(std::string_view v) { return std::string(v); }
std::string dropV(std::string_view v) {
  return std::string(v.starts_with("v") ? v.substr(1) : v);
}

TEST(VersionTableTest, RawTextsOfOneNormalFormShareAnId) {
  versionTable t;
  t.reset(dropV);
  const std::uint32_t a = t.idOfRaw("v1.2");
  EXPECT_EQ(t.idOfRaw("1.2"), a);
  EXPECT_EQ(t.idOfRaw("v1.2"), a);
  EXPECT_NE(t.idOfRaw("1.3"), a);
  EXPECT_EQ(t.text(a), "1.2");
  t.reset(identity);
  EXPECT_EQ(t.idOfRaw("1.3"), 0u);  // nothing of the last package is left
  EXPECT_NE(t.idOfRaw("v1.3"), 0u);
}

// Packages that keep their versions as written find them by the raw index
// alone: the ids and texts are those a normaliser that also returns the
// text unchanged gives through the index of normalised texts, for repeated
// texts, the empty one, and a second package after the first.
TEST(VersionTableTest, KeptVersionsHaveTheIdsOfAnyIdentity) {
  const std::vector<std::string> texts = {"1.2", "",    "1.2", "v1.2", "",
                                          "2",   "1.2", "10",  "v1.2"};
  versionTable kept;
  versionTable other;
  for (int package = 0; package < 2; ++package) {
    kept.reset(keepVersion);
    other.reset(identity);
    for (std::size_t i = 0; i < texts.size(); ++i) {
      const std::string& v = texts[(i + package * 3) % texts.size()];
      const std::uint32_t id = other.idOfRaw(v);
      ASSERT_EQ(kept.idOfRaw(v), id) << package << " " << v;
      ASSERT_EQ(kept.text(id), v);
    }
    EXPECT_EQ(kept.Versions.size(), other.Versions.size());
  }
}

// The ids found through the recent texts are the table's, whatever the
// order: runs of a text that come back between others', more texts than
// entries (so that some share one), texts of no byte to more than four,
// and a next package that lists the same texts in another order, under
// other ids, which no entry of the one before may give.
TEST(VersionTableTest, RecentTextsKeepTheirIds) {
  std::vector<std::string> texts = {"", "1", "v1", "1.2"};
  for (int i = 0; i < 100; ++i) {  // more than versionTable::kRecent
    texts.push_back(std::string(static_cast<std::size_t>(i % 7), 'v') +
                    std::to_string(i));
  }
  ASSERT_GT(texts.size(), versionTable::kRecent);
  versionTable t;
  for (std::size_t package = 0; package < 3; ++package) {
    t.reset(dropV);
    versionTable plain;
    plain.reset(dropV);
    for (std::size_t round = 0; round < 3; ++round) {
      for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string& v =
            texts[(i * (5 + 2 * package) + round) % texts.size()];
        const std::uint32_t want = plain.idOfRaw(v);
        for (int again = 0; again < 2; ++again) {
          ASSERT_EQ(t.idOf(v), want) << package << " " << round << " " << v;
        }
      }
    }
  }
}

// Ties between texts of equal versions are broken byte-wise, whatever the
// order the ids came in.
TEST(VersionTableTest, SortsByVersionThenBytes) {
  for (const std::vector<std::string>& raw :
       {std::vector<std::string>{"1.10", "1.2", "1.02", "1.9"},
        std::vector<std::string>{"1.02", "1.9", "1.2", "1.10"}}) {
    versionTable t;
    t.reset(identity);
    std::vector<std::uint32_t> ids;
    for (const std::string& v : raw) ids.push_back(t.idOfRaw(v));
    t.sort(ids);
    EXPECT_EQ(t.texts(ids),
              (std::vector<std::string>{"1.02", "1.2", "1.9", "1.10"}));
  }
}

// A parsed version stays where it is while many more are parsed (the
// windowed scope holds its bounds so), each id keeps its own parse, and a
// next package parses its versions anew rather than finding the last
// package's at the same ids.
TEST(VersionTableTest, ParsedVersionsStayAndBelongToTheirPackage) {
  versionTable t;
  for (int package = 0; package < 2; ++package) {
    t.reset(identity);
    const std::string first = package == 0 ? "1.2.3" : "7.0-beta1";
    const std::uint32_t low = t.idOfRaw(first);
    std::vector<std::uint32_t> ids;
    for (int i = 0; i < 2000; ++i) {
      ids.push_back(
          t.idOfRaw(std::to_string(package) + "." + std::to_string(i)));
    }
    const lexver::Version& held = t.version(low);
    for (const std::uint32_t id : ids) t.version(id);
    EXPECT_EQ(lexver::Compare(held, lexver::Parse(first)), 0) << package;
    EXPECT_EQ(held.Raw, lexver::Parse(first).Raw);
    for (std::size_t i = 0; i < ids.size(); i += 397) {
      EXPECT_EQ(
          lexver::Compare(t.version(ids[i]), lexver::Parse(t.text(ids[i]))), 0)
          << package << " " << i;
    }
  }
}

TEST(NameTableTest, FindsTheLastLiveAssetOfEachVersion) {
  nameTable t;
  t.reset(0);
  const std::uint32_t sums = t.idOf("sums.txt", t.hashOf("sums.txt"));
  const std::uint32_t only = t.idOf("a.tgz", t.hashOf("a.tgz"));
  EXPECT_EQ(t.idOf("sums.txt", t.hashOf("sums.txt")), sums);
  // Asset: 0 1 2 3 4; version of sums.txt: 1 2 2 1 3.
  t.addLive(sums, 1, 0);
  t.addLive(sums, 2, 1);
  t.addLive(sums, 2, 2);
  t.addLive(sums, 1, 3);
  t.addLive(only, 7, 4);
  t.addLive(sums, 3, 5);
  EXPECT_EQ(t.findLive(sums, 1), 3);
  EXPECT_EQ(t.findLive(sums, 2), 2);
  EXPECT_EQ(t.findLive(sums, 3), 5);
  EXPECT_EQ(t.findLive(sums, 4), -1);
  EXPECT_EQ(t.findLive(only, 7), 4);
  EXPECT_EQ(t.findLive(only, 1), -1);
}

// Against a map of each (name, version) to its last asset, on sequences
// that go back to earlier versions, repeat one within a run and end on a
// version whose earlier run an entry of the index still holds. Each table
// is asked name by name, in the order the assets came (as Go mostly asks,
// which the lookup tries first) and in shuffled orders with repeats; the
// table is used again for the next round, as for package after package.
TEST(NameTableTest, FindsWhatAMapOfLastAssetsHolds) {
  const std::vector<std::string> texts = {"sums.txt", "install.sh", "a.tgz"};
  std::mt19937 rng(7);
  nameTable t;
  for (int round = 0; round < 50; ++round) {
    t.reset(0);
    std::vector<std::uint32_t> ids;
    for (const std::string& n : texts) ids.push_back(t.idOf(n, t.hashOf(n)));
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> last;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> cameIn;
    const auto assets = static_cast<std::uint32_t>(1 + rng() % 40);
    for (std::uint32_t asset = 0; asset < assets; ++asset) {
      const std::uint32_t name = ids[rng() % ids.size()];
      const auto version = static_cast<std::uint32_t>(rng() % 4);
      t.addLive(name, version, asset);
      last[{name, version}] = asset;
      cameIn.push_back({name, version});
    }
    std::vector<std::pair<std::uint32_t, std::uint32_t>> byName;
    for (std::uint32_t name : ids) {
      for (std::uint32_t version = 0; version < 5; ++version) {
        byName.push_back({name, version});
      }
    }
    std::vector<std::pair<std::uint32_t, std::uint32_t>> shuffled = byName;
    shuffled.insert(shuffled.end(), cameIn.begin(), cameIn.end());
    std::shuffle(shuffled.begin(), shuffled.end(), rng);
    for (const auto* asks : {&byName, &cameIn, &shuffled}) {
      for (const auto& [name, version] : *asks) {
        const auto it = last.find({name, version});
        const std::int64_t want =
            it == last.end() ? std::int64_t{-1} : std::int64_t{it->second};
        ASSERT_EQ(t.findLive(name, version), want)
            << round << " " << name << " " << version;
      }
    }
  }
}

TEST(NameTableTest, NoiseIsJudgedByTheLiveRule) {
  nameTable t;
  t.reset(0);
  const std::uint32_t sums = t.idOf("SHA256SUMS", t.hashOf("SHA256SUMS"));
  const std::uint32_t tool = t.idOf("tool.tgz", t.hashOf("tool.tgz"));
  EXPECT_TRUE(t.noise(sums));
  EXPECT_FALSE(t.noise(tool));
  EXPECT_TRUE(t.noise(sums));  // asked again, the same verdict
}

}  // namespace
