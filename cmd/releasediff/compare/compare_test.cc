#include "compare/compare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "compare/categorize.h"
#include "compare/intake.h"
#include "internal/hash/hash.h"
#include "reader/json_reader.h"
#include "testing/results.h"
#include "testing/testutil.h"

namespace {

using strings = std::vector<std::string>;

// A release object with the given version and name, plus optional extra
// members (JSON text without braces).
std::string rel(const std::string& version, const std::string& name,
                const std::string& extra = "") {
  std::string s = R"({"version":")" + version + R"(","name":")" + name + "\"";
  if (!extra.empty()) s += "," + extra;
  return s + "}";
}

std::optional<cacheEntry> file(const strings& releases) {
  std::string json = R"({"releases":[)";
  for (std::size_t i = 0; i < releases.size(); ++i) {
    if (i > 0) json += ",";
    json += releases[i];
  }
  json += "]}";
  auto e = decodeCacheFile(memory::PaddedBuffer(json)).Entry;
  EXPECT_TRUE(e.has_value()) << json;
  return e;
}

// A file listing `names` under each of `versions`.
std::optional<cacheEntry> grid(const strings& versions, const strings& names) {
  strings releases;
  for (const auto& v : versions) {
    for (const auto& n : names)
      releases.push_back(rel(v, n + "-" + v + ".tgz"));
  }
  return file(releases);
}

packageDiff run(const std::optional<cacheEntry>& live,
                const std::optional<cacheEntry>& goCache,
                versionScope scope = versionScope::kAll,
                const std::string& pkg = "tool") {
  return testutil::compareEntries(pkg, live, goCache, scope);
}

TEST(CompareEntriesTest, BothMissing) {
  const packageDiff d = run(std::nullopt, std::nullopt);
  EXPECT_EQ(d.Name, "tool");
  EXPECT_TRUE(d.LiveMissing);
  EXPECT_TRUE(d.GoMissing);
  EXPECT_EQ(d.LiveCount, 0);
  EXPECT_EQ(d.GoCount, 0);
  EXPECT_TRUE(d.OnlyInLive.empty() && d.OnlyInGo.empty() &&
              d.FieldDiffs.empty() && d.VersionsLive.empty() &&
              d.VersionsGo.empty() && d.Categories.empty());
}

TEST(CompareEntriesTest, OneSideMissing) {
  const auto live = file(
      {rel("1.0", "a.tgz"), rel("1.0", "SHA256SUMS"), rel("2.0", "b.tgz")});
  const packageDiff goMissing = run(live, std::nullopt);
  EXPECT_TRUE(goMissing.GoMissing);
  EXPECT_FALSE(goMissing.LiveMissing);
  EXPECT_EQ(goMissing.LiveCount, 3);
  EXPECT_EQ(goMissing.GoCount, 0);
  EXPECT_EQ(goMissing.OnlyInLive, (strings{"a.tgz", "b.tgz"}));
  EXPECT_TRUE(goMissing.OnlyInGo.empty());
  EXPECT_EQ(goMissing.VersionsLive, (strings{"1.0", "2.0"}));
  EXPECT_TRUE(goMissing.VersionsGo.empty());
  EXPECT_TRUE(goMissing.FieldDiffs.empty());

  const packageDiff liveMissing =
      run(std::nullopt, live, versionScope::kLatest);
  EXPECT_TRUE(liveMissing.LiveMissing);
  EXPECT_EQ(liveMissing.OnlyInGo, (strings{"b.tgz"}));  // latest: 2.0 only
  EXPECT_EQ(liveMissing.GoCount, 3);
}

TEST(CompareEntriesTest, AllVersionsScopeIgnoresVersionsForLists) {
  const auto live = file({rel("1.0", "x.tgz", R"("os":"linux")"),
                          rel("1.0", "a.tgz"), rel("1.1", "a.tgz")});
  const auto goCache = file({rel("2.0", "x.tgz", R"("os":"darwin")"),
                             rel("1.0", "a.tgz"), rel("2.0", "g.tgz")});
  const packageDiff d = run(live, goCache);
  EXPECT_TRUE(d.OnlyInLive.empty());
  EXPECT_EQ(d.OnlyInGo, (strings{"g.tgz"}));
  // x.tgz is listed under different versions: no field comparison.
  EXPECT_TRUE(d.FieldDiffs.empty());
}

TEST(CompareEntriesTest, NormalisedVersionsMatch) {
  const auto live = file({rel("go1.22", "go.tgz", R"("arch":"arm64")")});
  const auto goCache = file({rel("1.22.0", "go.tgz", R"("arch":"ppc64")")});
  const packageDiff d = run(live, goCache, versionScope::kAll, "go");
  EXPECT_EQ(d.VersionsLive, (strings{"1.22.0"}));
  EXPECT_EQ(d.VersionsGo, (strings{"1.22.0"}));
  ASSERT_EQ(d.FieldDiffs.size(), 1u);
  EXPECT_EQ(d.FieldDiffs[0].Field, comparedField::kArch);
  EXPECT_EQ(d.FieldDiffs[0].Live, "arm64");
  EXPECT_EQ(d.FieldDiffs[0].Go, "ppc64");
}

TEST(CompareEntriesTest, NoiseLeftOutOfListsButComparedInFields) {
  // 2.0 lists noise first: a version is listed by any asset that is not.
  const auto live = file(
      {rel("1.0", "a.tgz"), rel("1.0", "checksums.txt", R"("os":"linux")"),
       rel("0.9", "only-noise.sig"), rel("1.0", "a.tgz"),  // a repeated entry
       rel("2.0", "b.tgz.sha256"), rel("2.0", "b.tgz")});
  const auto goCache = file({rel("1.0", "a.tgz"),
                             rel("1.0", "checksums.txt", R"("os":"windows")"),
                             rel("1.0", "tool.deb")});
  const packageDiff d = run(live, goCache);
  EXPECT_EQ(d.LiveCount, 6);
  EXPECT_EQ(d.GoCount, 3);
  EXPECT_EQ(d.VersionsLive, (strings{"1.0", "2.0"}));  // 0.9 lists only noise
  EXPECT_EQ(d.OnlyInLive, (strings{"b.tgz"}));
  EXPECT_TRUE(d.OnlyInGo.empty());  // tool.deb is noise
  ASSERT_EQ(d.FieldDiffs.size(), 1u);
  EXPECT_EQ(d.FieldDiffs[0].Filename, "checksums.txt");
  EXPECT_EQ(d.FieldDiffs[0].Field, comparedField::kOS);
  EXPECT_TRUE(d.FieldDiffs[0].BothSet);
}

TEST(CompareEntriesTest, LatestComparesNewestOfEachSide) {
  const auto live = grid({"1.9", "2.0"}, {"l"});
  const auto goCache = grid({"1.8", "1.9"}, {"l"});
  const packageDiff d = run(live, goCache, versionScope::kLatest);
  EXPECT_EQ(d.OnlyInLive, (strings{"l-2.0.tgz"}));
  EXPECT_EQ(d.OnlyInGo, (strings{"l-1.9.tgz"}));
}

// One fixture under the three scopes: only the one-sided lists change.
TEST(CompareEntriesTest, ScopesNarrowOnlyTheOneSidedLists) {
  const auto live =
      file({rel("1.0", "a.tgz", R"("os":"linux")"), rel("1.1", "b.tgz"),
            rel("1.2", "c.tgz"), rel("1.3", "d.tgz")});
  const auto goCache =
      file({rel("1.0", "a.tgz", R"("os":"freebsd")"), rel("1.1", "b2.tgz"),
            rel("1.2", "c.tgz"), rel("1.3", "d2.tgz")});
  const packageDiff all = run(live, goCache);
  const packageDiff latest = run(live, goCache, versionScope::kLatest);
  const packageDiff windowed = run(live, goCache, versionScope::kWindowed);
  EXPECT_EQ(all.OnlyInLive, (strings{"b.tgz", "d.tgz"}));
  EXPECT_EQ(all.OnlyInGo, (strings{"b2.tgz", "d2.tgz"}));
  EXPECT_EQ(latest.OnlyInLive, (strings{"d.tgz"}));
  EXPECT_EQ(latest.OnlyInGo, (strings{"d2.tgz"}));
  EXPECT_EQ(windowed.OnlyInLive, (strings{"b.tgz"}));  // window 1.1..1.2
  EXPECT_EQ(windowed.OnlyInGo, (strings{"b2.tgz"}));
  for (const packageDiff* d : {&latest, &windowed}) {
    ASSERT_EQ(d->FieldDiffs.size(), 1u);
    EXPECT_EQ(d->FieldDiffs[0].Filename, "a.tgz");
    EXPECT_EQ(d->VersionsLive, all.VersionsLive);
    EXPECT_EQ(d->VersionsGo, all.VersionsGo);
    EXPECT_EQ(d->LiveCount, all.LiveCount);
    EXPECT_EQ(d->GoCount, all.GoCount);
  }
}

struct windowCase {
  strings liveVersions;
  strings goVersions;
  strings wantLive;  // versions whose names LIVE's scope lists
  strings wantGo;
};

TEST(CompareEntriesTest, Window) {
  const windowCase cases[] = {
      // Go's 1.2 lies inside the range but LIVE does not list it.
      {{"1.0", "1.1", "1.3", "1.4"},
       {"1.0", "1.1", "1.2", "1.3", "1.4"},
       {"1.1", "1.3"},
       {"1.1", "1.3"}},
      {{"1.0", "1.1", "1.2"}, {"1.0", "1.1", "1.2"}, {"1.1"}, {"1.1"}},
      {{"1.0", "1.1"}, {"1.0", "1.1"}, {"1.0", "1.1"}, {"1.0", "1.1"}},
      {{"1.0"}, {"1.0", "2.0"}, {"1.0"}, {"1.0"}},
      // Both equal the 2nd entry, whichever of them stands there.
      {{"1.0", "1.0.0", "2.0"},
       {"1.0", "1.0.0", "2.0"},
       {"1.0", "1.0.0"},
       {"1.0", "1.0.0"}},
      // Go versions are admitted by text: 2.0.0 is not 2.0.
      {{"1.0", "2.0", "3.0"}, {"1.0", "2.0.0", "3.0"}, {"2.0"}, {}},
  };
  for (const auto& c : cases) {
    // Each side lists one name per version, distinct per side, so the
    // one-sided lists show exactly the scoped names.
    const auto live = grid(c.liveVersions, {"live"});
    const auto goCache = grid(c.goVersions, {"go"});
    const packageDiff d = run(live, goCache, versionScope::kWindowed);
    strings wantLive, wantGo;
    for (const auto& v : c.wantLive) wantLive.push_back("live-" + v + ".tgz");
    for (const auto& v : c.wantGo) wantGo.push_back("go-" + v + ".tgz");
    std::sort(wantLive.begin(), wantLive.end());
    std::sort(wantGo.begin(), wantGo.end());
    EXPECT_EQ(d.OnlyInLive, wantLive) << c.liveVersions.size();
    EXPECT_EQ(d.OnlyInGo, wantGo) << c.liveVersions.size();
  }
}

TEST(CompareEntriesTest, WindowFallsBackToAllVersions) {
  const auto goCache = grid({"1.0", "2.0", "3.0"}, {"g"});
  const strings everyGoName{"g-1.0.tgz", "g-2.0.tgz", "g-3.0.tgz"};
  EXPECT_EQ(run(std::nullopt, goCache, versionScope::kWindowed).OnlyInGo,
            everyGoName);
  const auto noiseOnly = file({rel("2.0", "SHA256SUMS")});
  EXPECT_EQ(run(noiseOnly, goCache, versionScope::kWindowed).OnlyInGo,
            everyGoName);
}

TEST(CompareEntriesTest, FieldEquivalence) {
  const auto live = file({
      rel("1", "a.tgz", R"("os":"macos","arch":"","libc":"gnu")"),
      rel("1", "b.tgz", R"("ext":".tar.gz","channel":"stable")"),
  });
  const auto goCache = file({
      rel("1", "a.tgz", R"("os":"darwin","arch":"amd64","libc":"GNU")"),
      rel("1", "b.tgz", R"("ext":"tgz","channel":"")"),
  });
  const packageDiff d = run(live, goCache);
  ASSERT_EQ(d.FieldDiffs.size(), 3u);
  const fieldDiff& arch = d.FieldDiffs[0];
  EXPECT_EQ(arch.Field, comparedField::kArch);
  EXPECT_EQ(arch.Live, "");
  EXPECT_EQ(arch.Go, "amd64");
  EXPECT_FALSE(arch.BothSet);
  const fieldDiff& channel = d.FieldDiffs[1];
  EXPECT_EQ(channel.Field, comparedField::kChannel);
  EXPECT_EQ(channel.Filename, "b.tgz");
  EXPECT_FALSE(channel.BothSet);
  const fieldDiff& libc = d.FieldDiffs[2];
  EXPECT_EQ(libc.Field, comparedField::kLibc);
  EXPECT_EQ(libc.Live, "gnu");
  EXPECT_EQ(libc.Go, "GNU");
  EXPECT_TRUE(libc.BothSet);
}

TEST(CompareEntriesTest, DuplicateKeys) {
  const auto live = file({rel("1", "a.tgz", R"("os":"linux")"),
                          rel("1", "a.tgz", R"("os":"freebsd")")});
  const auto goCache = file({rel("1", "a.tgz", R"("os":"linux")"),
                             rel("1", "a.tgz", R"("os":"linux")")});
  const packageDiff d = run(live, goCache);
  // Only the later LIVE entry counts; each Go entry reports on its own.
  ASSERT_EQ(d.FieldDiffs.size(), 2u);
  for (const fieldDiff& fd : d.FieldDiffs) {
    EXPECT_EQ(fd.Live, "freebsd");
    EXPECT_EQ(fd.Go, "linux");
  }
}

// A name LIVE lists under several versions (a checksum file, say) matches
// each Go asset with the last LIVE asset of the Go asset's own version,
// however the versions alternate.
TEST(CompareEntriesTest, NameUnderSeveralVersionsMatchesItsOwnVersion) {
  const auto live = file({
      rel("1", "sums.txt", R"("os":"a")"),
      rel("2", "sums.txt", R"("os":"b")"),
      rel("2", "sums.txt", R"("os":"b2")"),
      rel("1", "sums.txt", R"("os":"c")"),
      rel("3", "sums.txt", R"("os":"d")"),
      rel("5", "other.tgz", R"("os":"e")"),
  });
  const auto goCache = file({
      rel("2", "sums.txt", R"("os":"x")"),
      rel("1", "sums.txt", R"("os":"x")"),
      rel("4", "sums.txt", R"("os":"x")"),
      rel("3", "sums.txt", R"("os":"x")"),
      rel("5", "sums.txt", R"("os":"x")"),
  });
  const packageDiff d = run(live, goCache);
  strings liveValues;
  for (const fieldDiff& fd : d.FieldDiffs) liveValues.push_back(fd.Live);
  std::sort(liveValues.begin(), liveValues.end());
  EXPECT_EQ(liveValues, (strings{"b2", "c", "d"}));
}

// Assets are taken a few places after they are read; a later LIVE asset
// must still replace an earlier one of the same key, and every asset of a
// long file must be taken, the last ones too.
TEST(CompareEntriesTest, LongFilesAreTakenWholeInFileOrder) {
  strings liveReleases, goReleases;
  for (int i = 0; i < 40; ++i) {
    std::string name = "a";
    name += std::to_string(i);
    name += ".tgz";
    liveReleases.push_back(rel("1", name, R"("os":"linux")"));
    goReleases.push_back(rel("1", name, R"("os":"linux")"));
  }
  liveReleases.push_back(rel("1", "a5.tgz", R"("os":"freebsd")"));
  liveReleases.push_back(rel("1", "live-last.tgz"));
  goReleases.push_back(rel("1", "go-last.tgz"));
  const auto live = file(liveReleases);
  const auto goCache = file(goReleases);
  // Taken at once, as the small tables are, and through the lookahead
  // ring, as those of large files are.
  for (const std::size_t directSlots :
       {packageState::kDirectSlots, std::size_t{0}}) {
    SCOPED_TRACE(directSlots);
    packageState s(hash::SeedFrom(0));
    s.DirectSlots = directSlots;
    takeEntries("tool", live, goCache, s);
    EXPECT_EQ(s.Pending.Direct, directSlots != 0);
    const packageDiff d = compareTaken("tool", true, true, s,
                                       versionScope::kAll, resultShape::kLists)
                              .Diff;
    EXPECT_EQ(d.LiveCount, 42);
    EXPECT_EQ(d.GoCount, 41);
    EXPECT_EQ(d.OnlyInLive, (strings{"live-last.tgz"}));
    EXPECT_EQ(d.OnlyInGo, (strings{"go-last.tgz"}));
    ASSERT_EQ(d.FieldDiffs.size(), 1u);
    EXPECT_EQ(d.FieldDiffs[0].Filename, "a5.tgz");
    EXPECT_EQ(d.FieldDiffs[0].Live, "freebsd");
  }
}

TEST(CompareEntriesTest, EmptyEffectiveNamesMatchEachOther) {
  const auto live = file({R"({"version":"1","download":"x/","os":"linux"})"});
  const auto goCache = file({R"({"version":"1","os":"windows"})"});
  const packageDiff d = run(live, goCache);
  EXPECT_TRUE(d.OnlyInLive.empty());  // the empty name is noise
  ASSERT_EQ(d.FieldDiffs.size(), 1u);
  EXPECT_EQ(d.FieldDiffs[0].Filename, "");
}

TEST(CompareEntriesTest, FieldDiffsSortedByFieldThenName) {
  const std::string l =
      R"("os":"a","arch":"a","libc":"a","ext":"a","channel":"a")";
  const std::string g =
      R"("os":"b","arch":"b","libc":"b","ext":"b","channel":"b")";
  const auto live = file({rel("1", "z.tgz", l), rel("1", "m.tgz", l)});
  const auto goCache = file({rel("1", "z.tgz", g), rel("1", "m.tgz", g)});
  const packageDiff d = run(live, goCache);
  strings got;
  for (const fieldDiff& fd : d.FieldDiffs)
    got.push_back(std::string(infoOf(fd.Field).Name) + ":" + fd.Filename);
  EXPECT_EQ(got, (strings{"arch:m.tgz", "arch:z.tgz", "channel:m.tgz",
                          "channel:z.tgz", "ext:m.tgz", "ext:z.tgz",
                          "libc:m.tgz", "libc:z.tgz", "os:m.tgz", "os:z.tgz"}));
}

TEST(CompareEntriesTest, VersionListsInVersionOrder) {
  const auto live =
      file({rel("1.10", "a.tgz"), rel("1.9", "a.tgz"), rel("1.0-rc.1", "a.tgz"),
            rel("1.0", "a.tgz"), rel("v1.10", "b.tgz")});
  const packageDiff d = run(live, live);
  ASSERT_EQ(d.VersionsLive.size(), 5u);
  EXPECT_EQ(d.VersionsLive[0], "1.0-rc.1");
  EXPECT_EQ(d.VersionsLive[1], "1.0");
  EXPECT_EQ(d.VersionsLive[2], "1.9");
  // 1.10 and v1.10 compare equal and stand together, in some order.
  strings tail{d.VersionsLive[3], d.VersionsLive[4]};
  std::sort(tail.begin(), tail.end());
  EXPECT_EQ(tail, (strings{"1.10", "v1.10"}));
  EXPECT_EQ(d.VersionsGo, d.VersionsLive);
}

// Everything a comparison gives, one item a line, for whole-result
// comparisons.
std::string describe(const packageDiff& d) {
  std::string out = d.Name + (d.LiveMissing ? " live-missing" : "") +
                    (d.GoMissing ? " go-missing" : "") + " " +
                    std::to_string(d.LiveCount) + "/" +
                    std::to_string(d.GoCount) + "\n";
  auto list = [&](const char* label, const strings& items) {
    for (const std::string& s : items) out += std::string(label) + s + "\n";
  };
  list("only-live ", d.OnlyInLive);
  list("only-go ", d.OnlyInGo);
  list("version-live ", d.VersionsLive);
  list("version-go ", d.VersionsGo);
  for (const fieldDiff& fd : d.FieldDiffs) {
    out += "field " + fd.Filename + " " + std::string(infoOf(fd.Field).Name) +
           " " + fd.Live + "|" + fd.Go + (fd.BothSet ? " both" : "") + "\n";
  }
  return out;
}

// A Go asset is first tried against the LIVE asset after the one the last
// Go asset matched: as it is queued where the releases are taken at once,
// and as it is taken from the ring otherwise. Whether Go lists LIVE's
// assets in LIVE's order or in another, with assets of its own between
// them, the same one twice, or names LIVE lists twice under one version
// (the later counts) or under several versions, both ways give what
// matching every Go asset through the name index gives, written here.
TEST(CompareEntriesTest, GoInLiveOrderOrNot) {
  const auto live = file({
      rel("1", "a.tgz", R"("os":"linux")"),
      rel("1", "b.tgz", R"("os":"macos")"),
      rel("1", "a.tgz", R"("os":"windows")"),
      rel("2", "a.tgz", R"("os":"linux")"),
      rel("2", "sums.txt"),
      rel("1", "sums.txt"),
      rel("2", "c.tgz", R"("arch":"x64")"),
  });
  const strings go = {
      rel("1", "a.tgz", R"("os":"linux")"),
      rel("1", "b.tgz", R"("os":"darwin")"),
      rel("2", "a.tgz", R"("os":"linux")"),
      rel("2", "sums.txt"),
      rel("1", "sums.txt", R"("os":"freebsd")"),
      rel("2", "c.tgz", R"("arch":"amd64")"),
      rel("3", "a.tgz"),
      rel("1", "z.tgz"),
  };
  struct orderCase {
    std::vector<std::size_t> Order;
    std::string Want;
  };
  // What every order shares: LIVE's versions, Go's first two, and the two
  // disagreements each order has at least once.
  const std::string versions =
      "version-live 1\n"
      "version-live 2\n"
      "version-go 1\n"
      "version-go 2\n";
  const std::string fields =
      "field a.tgz os windows|linux both\n"
      "field sums.txt os |freebsd\n";
  const std::vector<orderCase> cases = {
      {{0, 1, 2, 3, 4, 5, 6, 7},
       "tool 7/8\nonly-go z.tgz\n" + versions + "version-go 3\n" + fields},
      {{7, 6, 5, 4, 3, 2, 1, 0},
       "tool 7/8\nonly-go z.tgz\n" + versions + "version-go 3\n" + fields},
      {{0, 1, 0, 2, 3, 4, 5},
       "tool 7/7\n" + versions + "field a.tgz os windows|linux both\n" +
           fields},
      {{0, 7, 1, 6, 2, 3, 3, 5, 4},
       "tool 7/9\nonly-go z.tgz\n" + versions + "version-go 3\n" + fields},
      {{1, 0, 3, 2, 5, 4}, "tool 7/6\n" + versions + fields},
      {{4, 3, 0, 1, 5, 2, 2, 6},
       "tool 7/8\n" + versions + "version-go 3\n" + fields},
  };
  for (const orderCase& c : cases) {
    strings releases;
    for (const std::size_t i : c.Order) releases.push_back(go[i]);
    const auto goCache = file(releases);
    for (const bool direct : {true, false}) {
      packageState s(hash::SeedFrom(0));
      if (!direct) s.DirectSlots = 0;
      takeEntries("tool", live, goCache, s);
      ASSERT_EQ(s.Pending.Direct, direct);
      EXPECT_EQ(describe(compareTaken("tool", true, true, s, versionScope::kAll,
                                      resultShape::kLists)
                             .Diff),
                c.Want)
          << testing::PrintToString(c.Order) << (direct ? " at once" : " ring");
    }
  }
}

// Files read from disk are compared as they are read; a file that turns
// out broken after some releases, or whose later "releases" replaces an
// earlier one, must leave no trace of what was taken before. Packages
// compared one after another in one workspace must not see each other:
// `c` and `d` lay out their values at the same places, so anything kept
// from `c` that views its bytes would answer wrongly for `d`.
TEST(CompareEntriesTest, ReadingFilesAgreesWithDecodedEntries) {
  struct filePair {
    std::string pkg;
    std::optional<std::string> live, go;  // nullopt: no file
  };
  const std::string full =
      R"({"releases":[{"version":"1","name":"a.tgz","os":"linux"},)"
      R"({"version":"1","name":"b.tgz","os":"macos","arch":"x64"},)"
      R"({"version":"2","name":"a.tgz","os":"linux"}]})";
  const std::string other =
      R"({"releases":[{"version":"1","name":"a.tgz","os":"windows"},)"
      R"({"version":"2","name":"c.tgz","arch":"amd64"}]})";
  const std::string brokenLate =
      R"({"releases":[{"version":"1","name":"a.tgz","os":"freebsd"},)"
      R"({"version":"1","name":"b.tgz","os":1}]})";
  const std::string replaced =
      R"({"releases":[{"version":"1","name":"a.tgz","os":"freebsd"}],)"
      R"("Releases":[{"version":"2","name":"z.tgz"}]})";
  const filePair pairs[] = {
      {"a", full, other},
      {"b", other, full},
      {"c", R"({"releases":[{"version":"1","name":"a.tgz","os":"macos"}]})",
       R"({"releases":[{"version":"1","name":"a.tgz","os":"darwin"}]})"},
      {"d", R"({"releases":[{"version":"1","name":"a.tgz","os":"linux"}]})",
       R"({"releases":[{"version":"1","name":"a.tgz","os":"darwin"}]})"},
      {"e", brokenLate, full},
      {"f", full, brokenLate},
      {"g", replaced, full},
      {"h", full, replaced},
      {"i", std::nullopt, full},
      {"j", full, std::nullopt},
      {"k", "{\"releases\":null}", full},
      // Lists that restart before anything was taken of them, and after.
      {"l", R"({"releases":[],"Releases":[{"version":"1","name":"a.tgz"}]})",
       R"({"releases":[],"releases":[{"version":"1","name":"a.tgz",)"
       R"("os":"darwin"}]})"},
      {"m", full, R"({"releases":[],"releases":[],"releases":[]})"},
      {"n", "{\"releases\":[],\"releases\":[]}", other},
  };
  testutil::TempDir dir;
  for (const filePair& p : pairs) {
    if (p.live)
      testutil::writeFile(dir.sub("live/" + p.pkg + ".json"), *p.live);
    if (p.go) testutil::writeFile(dir.sub("go/" + p.pkg + ".json"), *p.go);
  }
  auto entry = [](const std::optional<std::string>& json) {
    std::optional<cacheEntry> e;
    if (json) e = decodeCacheFile(memory::PaddedBuffer(*json)).Entry;
    return e;
  };
  for (const versionScope scope :
       {versionScope::kAll, versionScope::kLatest, versionScope::kWindowed}) {
    cacheMonth live = openMonth(dir.sub("live"));
    cacheMonth go = openMonth(dir.sub("go"));
    compareWorkspace ws =
        makeWorkspace(live, go, readOptions{}, hash::SeedFrom(1));
    for (const filePair& p : pairs) {
      const std::string want = describe(
          testutil::compareEntries(p.pkg, entry(p.live), entry(p.go), scope));
      EXPECT_EQ(describe(compare(ws, p.pkg, scope).Diff), want) << p.pkg;
      EXPECT_EQ(describe(testutil::compareFiles(dir.sub("live"), dir.sub("go"),
                                                p.pkg, scope)
                             .Diff),
                want)
          << p.pkg;
    }
  }
}

std::string describe(const diffCounts& c) {
  std::string out;
  for (const std::int64_t n :
       {c.OnlyInLive, c.OnlyInGo, c.SourceArchivesOnlyInGo, c.GoExtraVersions,
        c.LiveExtraVersions}) {
    out.append(std::to_string(n)).push_back(' ');
  }
  for (std::size_t f = 0; f < kFieldCount; ++f) {
    out.append(std::to_string(c.BothSet[f])).push_back('/');
    out.append(std::to_string(c.OneEmpty[f])).push_back(' ');
  }
  return out;
}

// A result without lists, or with what a report shows of them, has the
// counts, and so the labels, of the full one, in every scope: the counts are
// taken from the tables, not from the lists, and the version lists are then
// sorted only where a scope reads their order (LIVE's window, each side's
// newest), so the files list their versions out of order.
TEST(CompareEntriesTest, CountsAgreeWithTheLists) {
  struct filePair {
    std::string pkg, live, go;
  };
  const std::string liveFile =
      R"({"releases":[)"
      R"({"version":"4.0","name":"a-4.0.tgz"},)"
      R"({"version":"5.0-rc1","name":"a-5.0.tgz"},)"
      R"({"version":"1.0","name":"a-1.0.tgz","os":"linux","libc":"gnu"},)"
      R"({"version":"1.0","name":"SHA256SUMS"},)"
      R"({"version":"v2.0","name":"a-2.0.tgz","os":"linux","arch":"x64"},)"
      R"({"version":"v2.0","name":"b-2.0.tgz","ext":".zip"},)"
      R"({"version":"3.0","name":"a-3.0.tgz","libc":"musl","channel":"b"},)"
      R"({"version":"3.0","name":"live-only-3.0.tgz"}]})";
  const std::string goFile =
      R"({"releases":[)"
      R"({"version":"1.0","name":"a-1.0.tgz","os":"darwin","libc":""},)"
      R"({"version":"6.0","name":"a-6.0.tgz"},)"
      R"({"version":"2.0","name":"a-2.0.tgz","os":"linux","arch":"amd64"},)"
      R"({"version":"2.0","name":"v2.0.tar.gz"},)"
      R"({"version":"3.0","name":"a-3.0.tgz","libc":"gnu","channel":""},)"
      R"({"version":"3.0","name":"refs/tags/v3.0.zip"},)"
      R"({"version":"3.0","name":"a-3.0.deb"},)"
      R"({"version":"4.0","name":"a-4.0.tgz","os":"windows"}]})";
  const filePair pairs[] = {
      {"a", liveFile, goFile},
      {"b", goFile, liveFile},
      {"c", liveFile, liveFile},
      {"d", liveFile, "{\"releases\":[]}"},
  };
  testutil::TempDir dir;
  for (const filePair& p : pairs) {
    testutil::writeFile(dir.sub("live/" + p.pkg + ".json"), p.live);
    testutil::writeFile(dir.sub("go/" + p.pkg + ".json"), p.go);
  }
  testutil::writeFile(dir.sub("live/only-live.json"), liveFile);
  // Longer lists than a report shows: one-sided names on both sides, and
  // in one field disagreements with both values set and with one empty,
  // several of them of one name (a name listed under several versions).
  strings manyLive, manyGo;
  auto libc = [](const char* prefix, int i) {
    std::string value = R"("os":"linux","libc":")";
    value.append(prefix).append(i < 0 ? "" : std::to_string(i));
    value.push_back('"');
    return value;
  };
  for (int i = 0; i < 40; ++i) {
    const std::string v = std::to_string(i % 4);
    std::string n = std::to_string((i * 7) % 40);
    n.insert(0, 1, 'n');
    const std::string name = i % 5 == 0 ? "same.tgz" : n + ".tgz";
    manyLive.push_back(rel(v, name, libc("l", i)));
    manyGo.push_back(rel(v, name, i % 3 == 0 ? libc("", -1) : libc("g", i)));
    manyLive.push_back(rel(v, "live-" + n + ".zip"));
    manyGo.push_back(rel(v, "go-" + n + ".zip"));
  }
  auto json = [](const strings& releases) {
    std::string out = R"({"releases":[)";
    for (std::size_t i = 0; i < releases.size(); ++i) {
      out += (i > 0 ? "," : "") + releases[i];
    }
    return out + "]}";
  };
  testutil::writeFile(dir.sub("live/many.json"), json(manyLive));
  testutil::writeFile(dir.sub("go/many.json"), json(manyGo));
  // One-sided names in descending order on one side, as files that list
  // the newest release first mostly give them, and ascending on the other.
  strings descending, ascending;
  for (int i = 0; i < 30; ++i) {
    const std::string n = std::to_string(10 + i);
    descending.push_back(rel("1", "d-" + std::to_string(49 - i) + ".zip"));
    ascending.push_back(rel("1", "a-" + n + ".zip"));
  }
  testutil::writeFile(dir.sub("live/ordered.json"), json(descending));
  testutil::writeFile(dir.sub("go/ordered.json"), json(ascending));
  const hash::Seed seed = hash::SeedFrom(1);
  for (const versionScope scope :
       {versionScope::kAll, versionScope::kLatest, versionScope::kWindowed}) {
    cacheMonth live = openMonth(dir.sub("live"));
    cacheMonth go = openMonth(dir.sub("go"));
    compareWorkspace ws = makeWorkspace(live, go, readOptions{}, seed);
    for (const char* pkg :
         {"a", "b", "c", "d", "only-live", "absent", "many", "ordered"}) {
      packageComparison full = compare(ws, pkg, scope, resultShape::kLists);
      packageComparison counted = compare(ws, pkg, scope, resultShape::kCounts);
      packageComparison shown = compare(ws, pkg, scope, resultShape::kShown);
      EXPECT_EQ(describe(full.Counts), describe(testutil::countsOf(full.Diff)))
          << pkg;
      EXPECT_EQ(describe(counted.Counts), describe(full.Counts)) << pkg;
      EXPECT_EQ(describe(shown.Counts), describe(full.Counts)) << pkg;
      // What a cut report shows of each list, in the full list's order.
      auto head = [](strings items) {
        items.resize(std::min<std::size_t>(items.size(), kListLimit));
        return items;
      };
      EXPECT_EQ(shown.Diff.OnlyInLive, head(full.Diff.OnlyInLive)) << pkg;
      EXPECT_EQ(shown.Diff.OnlyInGo, head(full.Diff.OnlyInGo)) << pkg;
      std::vector<fieldDiff> shownDiffs;
      std::size_t perField[kFieldCount] = {};
      for (const fieldDiff& fd : full.Diff.FieldDiffs) {
        if (fd.BothSet && perField[fieldIndex(fd.Field)]++ < kListLimit) {
          shownDiffs.push_back(fd);
        }
      }
      packageDiff want = shown.Diff;
      want.FieldDiffs = shownDiffs;
      EXPECT_EQ(describe(shown.Diff), describe(want)) << pkg;
      EXPECT_TRUE(shown.Diff.VersionsLive.empty() &&
                  shown.Diff.VersionsGo.empty())
          << pkg;
      EXPECT_TRUE(
          counted.Diff.OnlyInLive.empty() && counted.Diff.OnlyInGo.empty() &&
          counted.Diff.FieldDiffs.empty() &&
          counted.Diff.VersionsLive.empty() && counted.Diff.VersionsGo.empty())
          << pkg;
      testutil::categorizeByLists(full.Diff);
      categorize(counted.Diff, counted.Counts);
      EXPECT_EQ(counted.Diff.Categories, full.Diff.Categories) << pkg;
    }
  }
}

TEST(CompareEntriesTest, CompareLoadsBothSidesFromDisk) {
  testutil::TempDir dir;
  testutil::writeFile(dir.sub("live/tool.json"),
                      R"({"releases":[{"version":"1","name":"a.tgz"}]})");
  const packageComparison c =
      testutil::compareFiles(dir.sub("live"), "", "tool", versionScope::kAll);
  EXPECT_FALSE(c.Diff.LiveMissing);
  EXPECT_TRUE(c.Diff.GoMissing);
  EXPECT_EQ(c.Diff.OnlyInLive, (strings{"a.tgz"}));
  EXPECT_TRUE(c.Live.present());
  EXPECT_EQ(c.Go.Read, fileFailure::kNotFound);
}

// The result says only that a side is missing; the outcomes beside it say
// why, for each side on its own.
TEST(CompareEntriesTest, CompareSaysWhyEachSideIsMissing) {
  testutil::TempDir dir;
  const std::string good = R"({"releases":[{"version":"1","name":"a.tgz"}]})";
  testutil::writeFile(dir.sub("live/bad.json"), R"({"releases":[]} [])");
  testutil::writeFile(dir.sub("go/bad.json"), good);
  testutil::writeFile(dir.sub("live/dir.json/inner"), good);
  testutil::writeFile(dir.sub("live/gone.json"), good);
  cacheMonth live = openMonth(dir.sub("live"));
  cacheMonth go = openMonth(dir.sub("go"));
  compareWorkspace ws =
      makeWorkspace(live, go, readOptions{}, hash::SeedFrom(1));

  const packageComparison bad = compare(ws, "bad", versionScope::kAll);
  EXPECT_TRUE(bad.Diff.LiveMissing);
  EXPECT_EQ(bad.Live.Read, fileFailure::kNone);
  EXPECT_EQ(bad.Live.Decode, decodeFailure::kTrailingText);
  EXPECT_EQ(bad.Live.Offset, 16u);
  EXPECT_TRUE(bad.Go.present());

  const packageComparison notFile = compare(ws, "dir", versionScope::kAll);
  EXPECT_EQ(notFile.Live.Read, fileFailure::kNotRegularFile);
  EXPECT_EQ(notFile.Go.Read, fileFailure::kNotFound);
  EXPECT_TRUE(notFile.Diff.LiveMissing && notFile.Diff.GoMissing);

  const packageComparison gone = compare(ws, "gone", versionScope::kAll);
  EXPECT_TRUE(gone.Live.present());
  EXPECT_EQ(gone.Go.Read, fileFailure::kNotFound);
  EXPECT_EQ(gone.Go.Decode, decodeFailure::kNone);
}

// The tables hold ids and positions in 32 bits: a package with more
// releases than they can count is refused, naming the file that passed the
// bound, instead of wrapping an id. The bound is lowered to reach it.
TEST(CompareEntriesTest, ReleasesBeyondTheCountableAreRefused) {
  testutil::TempDir dir;
  const std::string three =
      R"({"releases":[{"name":"a"},{"name":"b"},{"name":"c"}]})";
  testutil::writeFile(dir.sub("live/p.json"), three);
  testutil::writeFile(dir.sub("go/p.json"), three);
  cacheMonth live = openMonth(dir.sub("live"));
  cacheMonth go = openMonth(dir.sub("go"));
  compareWorkspace ws =
      makeWorkspace(live, go, readOptions{}, hash::SeedFrom(1));
  const struct {
    std::uint64_t bound;
    bool liveRefused, goRefused;
  } cases[] = {{2, true, true}, {5, false, true}, {6, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bound);
    ws.State->MaxReleases = c.bound;
    const packageComparison got = compare(ws, "p", versionScope::kAll);
    EXPECT_EQ(got.Live.TooManyReleases, c.liveRefused);
    EXPECT_EQ(got.Go.TooManyReleases, c.goRefused);
    EXPECT_EQ(got.Live.present(), !c.liveRefused);
    if (!c.liveRefused) {
      EXPECT_EQ(got.Go.present(), !c.goRefused);
    }
  }
}

}  // namespace
