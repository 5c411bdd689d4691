/*
 * Tests three steps of the store against real files in temporary directories: choosing the newest
 * month directory of a root, merging the package names of two months, and decoding one package's
 * cache file into a sink. Small helpers run each step as the tests need it and reduce the result
 * to plain names or a fileOutcome. The first two helpers also check that the step reported no
 * failure, so a missing or unlistable path has to come back as an empty result. Decoded releases
 * view the cacheText passed along with the sink, so that text has to outlive the checks made on
 * them.
 */
#include "store/cache.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "testing/testutil.h"

namespace {

using testutil::makeDirs;
using testutil::TempDir;
using testutil::writeFile;

// Keeps what streamCache hands out, as the comparison would take it.
class keepSink final : public releaseSink {
 public:
  std::vector<cacheRelease> releases;
  // One sink may serve several reads in a row. Emptying it here is what lets a test expect just
  // the last file's releases rather than a growing list.
  void restart() override { releases.clear(); }
  void take(const cacheRelease& r) override { releases.push_back(r); }
};

// `pkg` of the month directory `dir`, read the way a run reads it, but
// without a clock: a fixture written just before is taken as it is. The
// releases in `sink` view `text`.
fileOutcome stream(const std::string& dir, const std::string& pkg,
                   cacheText& text, keepSink& sink) {
  // The opened directory is a temporary that lives until the end of this statement, so its
  // descriptor stays open for the whole read and is closed before the caller looks at the result.
  return streamCache(openLookupDirectory(dir), pkg, text, sink,
                     withCacheContent({}));
}

// The name of the newest month of `root` as a run opens it; "" for none.
std::string latestMonth(const std::string& root) {
  // These checks use EXPECT because gtest's ASSERT macros return without a value and so cannot
  // stand in a function that returns a string.
  const cacheMonth month = findLatestMonth(root);
  EXPECT_EQ(month.Status.Failure, fileFailure::kNone) << root;
  // The descriptor and the path must agree: either a month was found and is held open, or both say
  // there is none.
  EXPECT_EQ(month.Dir.Fd >= 0, !month.Path.empty()) << root;
  // The path is the root's text, a slash and the month, so for root "/tmp/t" the path
  // "/tmp/t/2026-12" is cut after 7 bytes and gives "2026-12".
  return month.Path.empty() ? "" : month.Path.substr(root.size() + 1);
}

std::vector<std::string> discovered(const std::string& live,
                                    const std::string& go) {
  // Both months are temporaries too; the result is used after they are closed, so it must not
  // depend on their descriptors.
  const packageNames found = discoverPackages(openMonth(live), openMonth(go));
  EXPECT_EQ(found.Status.Failure, fileFailure::kNone);
  std::vector<std::string> names;
  for (const discoveredPackage& p : found.Packages) names.push_back(p.Name);
  return names;
}

TEST(FindLatestMonthTest, GreatestSevenByteDirectoryWithDash) {
  TempDir tmp;
  // "2026-3" and "latest" have six bytes and drop out by length, although both sort after
  // "2026-12".
  for (const char* d : {"2025-11", "2026-03", "2026-12", "2026-3", "latest"}) {
    makeDirs(tmp.sub(d));
  }
  // This name would win by its bytes, so the expected "2026-12" shows that the entry's type is
  // checked as well.
  writeFile(tmp.sub("2027-01"), "not a directory");
  EXPECT_EQ(latestMonth(tmp.path()), "2026-12");
}

TEST(FindLatestMonthTest, OnlyLengthAndFifthByteMatter) {
  struct monthCase {
    std::vector<std::string> dirs;
    std::string want;
  };
  // The name need not be a date: "abcd-ef" wins because 'a' (0x61) is above '2' (0x32). "20270-1"
  // has seven bytes but its dash is the sixth, and "2027_01" has another byte in the fifth place.
  // In the case with 0xC3, a comparison of signed chars would rank that byte below 'z' (0x7A) and
  // choose "2026-zz".
  const monthCase cases[] = {
      {{"2026-12", "abcd-ef"}, "abcd-ef"},
      {{"2026-12", "2026-1"}, "2026-12"},
      {{"2026-12", "2027-012"}, "2026-12"},
      {{"2026-12", "2027_01", "20270-1"}, "2026-12"},
      {{"....-.."}, "....-.."},
      {{"2026-zz", "2026-\xC3\xA9"}, "2026-\xC3\xA9"},  // bytes are unsigned
      {{"2026-3", "latest", "2026_03"}, ""},
      {{}, ""},
  };
  for (const monthCase& c : cases) {
    // A new directory per case, since months left by an earlier case would compete with this
    // one's.
    TempDir tmp;
    for (const std::string& d : c.dirs) makeDirs(tmp.sub(d));
    EXPECT_EQ(latestMonth(tmp.path()), c.want)
        << "first dir: " << (c.dirs.empty() ? "" : c.dirs[0]);
  }
}

TEST(FindLatestMonthTest, LinksAreNotMonths) {
  TempDir tmp;
  makeDirs(tmp.sub("elsewhere/2028-01"));
  makeDirs(tmp.sub("root/2026-03"));
  // The link leads to a real directory and its name is greater than "2026-03", so following links
  // would change the answer.
  ASSERT_EQ(
      symlink(tmp.sub("elsewhere").c_str(), tmp.sub("root/2027-01").c_str()),
      0);
  // A dangling link with the greatest name of the three must neither be chosen nor fail the
  // search.
  ASSERT_EQ(symlink("nowhere", tmp.sub("root/2029-01").c_str()), 0);
  EXPECT_EQ(latestMonth(tmp.sub("root")), "2026-03");
  // The root itself may be a link.
  ASSERT_EQ(symlink("root", tmp.sub("rootlink").c_str()), 0);
  // The month's path starts with the text the root was given as, not with the link's target;
  // otherwise the cut in latestMonth would fall in the wrong place.
  EXPECT_EQ(latestMonth(tmp.sub("rootlink")), "2026-03");
  // A link alone gives nothing.
  makeDirs(tmp.sub("links"));
  ASSERT_EQ(
      symlink(tmp.sub("elsewhere").c_str(), tmp.sub("links/2027-01").c_str()),
      0);
  EXPECT_EQ(latestMonth(tmp.sub("links")), "");
}

// The helper also expects no failure status, so a root that is missing, a plain file or empty
// counts as having no months, not as an error.
TEST(FindLatestMonthTest, UnlistableRootGivesNothing) {
  TempDir tmp;
  writeFile(tmp.sub("file"), "");
  EXPECT_EQ(latestMonth(tmp.sub("missing")), "");
  EXPECT_EQ(latestMonth(tmp.sub("file")), "");
  EXPECT_EQ(latestMonth(""), "");
}

TEST(DiscoverPackagesTest, NamesEndingInJsonOfAnyType) {
  TempDir tmp;
  const std::string month = tmp.sub("2026-03");
  // The suffix is compared with case and at the very end of the name: "bun.JSON" and "lf.json.bak"
  // are left out, and "json" lacks the dot.
  for (const char* f : {"go.json", "go.updated.txt", "bun.JSON", "lf.json.bak",
                        "README", "json", ".jso"}) {
    writeFile(month + "/" + f, "{}");
  }
  makeDirs(month + "/x.json");
  // Discovery goes by name alone, so a link without a target is still listed; that it cannot be
  // read shows up when its file is loaded.
  ASSERT_EQ(symlink("nowhere", (month + "/dangling.json").c_str()), 0);
  const std::vector<std::string> want = {"dangling", "go", "x"};
  // An empty path stands for a side without a month, and the names must be the same whichever side
  // has them.
  EXPECT_EQ(discovered(month, ""), want);
  EXPECT_EQ(discovered("", month), want);
  // A directory named like a cache file is listed, but cannot be loaded.
  cacheText text;
  keepSink sink;
  const fileOutcome dir = stream(month, "x", text, sink);
  EXPECT_FALSE(dir.present());
  // The failure says what the entry is, which keeps it apart from a file that is not there
  // (kNotFound).
  EXPECT_EQ(dir.Read, fileFailure::kNotRegularFile);
  EXPECT_TRUE(stream(month, "go", text, sink).present());
}

TEST(DiscoverPackagesTest, UnionSortedWithoutDuplicates) {
  TempDir tmp;
  for (const char* f :
       {"live/go.json", "live/bun.json", "live/.json", "live/Zig.json",
        "live/\xC3\xA9.json", "go/go.json", "go/lf.json", "go/_x.json"}) {
    writeFile(tmp.sub(f), "{}");
  }
  // Byte order puts 'Z' (0x5A) before '_' (0x5F) before 'b' (0x62), with 0xC3 last. The file
  // ".json" gives the empty name, which is kept and comes first.
  const std::vector<std::string> want = {"",   "Zig", "_x",      "bun",
                                         "go", "lf",  "\xC3\xA9"};
  EXPECT_EQ(discovered(tmp.sub("live"), tmp.sub("go")), want);
  EXPECT_EQ(discovered(tmp.sub("go"), tmp.sub("live")), want);
  // With one directory as both sides, each name is found twice and must be reported once.
  EXPECT_EQ(discovered(tmp.sub("live"), tmp.sub("live")),
            (std::vector<std::string>{"", "Zig", "bun", "go", "\xC3\xA9"}));
}

// Names are ordered by keys of their first 16 bytes: names that share
// them, or that end within them where another goes on, must still come in
// byte order, and a name on both sides once.
TEST(DiscoverPackagesTest, LongAndPrefixNamesInByteOrder) {
  TempDir tmp;
  // "tool-12345678901" is exactly 16 bytes long and the five names after it begin with those same
  // bytes, so their order has to be settled by what follows. "tool-1" ends within the first 16
  // bytes where others go on, and the names with 0x7F and 0xC3 again need unsigned bytes.
  const std::vector<std::string> want = {
      "tool-1",
      "tool-12345678901",
      "tool-123456789012",
      "tool-1234567890123",
      "tool-1234567890123-a",
      "tool-1234567890123-b",
      "tool-1234567890124",
      "tool-\x7F",
      "tool-\xC3\xA9",
      "tool-\xC3\xA9-later-than-sixteen",
  };
  for (std::size_t i = 0; i < want.size(); ++i) {
    // Every name on one side, every other one on the other too.
    writeFile(tmp.sub("live/" + want[i] + ".json"), "{}");
    // The even indexes, five of the ten names, are duplicates, spread among the names that share
    // their first 16 bytes.
    if (i % 2 == 0) writeFile(tmp.sub("go/" + want[i] + ".json"), "{}");
  }
  EXPECT_EQ(discovered(tmp.sub("live"), tmp.sub("go")), want);
  EXPECT_EQ(discovered(tmp.sub("go"), tmp.sub("live")), want);
}

// Each side's file carries how its own month listed it, whichever side
// lists the name first, so that only a listed regular file is opened for
// reading at once.
TEST(DiscoverPackagesTest, EachSideCarriesItsListing) {
  TempDir tmp;
  for (const char* f : {"live/both.json", "go/both.json", "live/mixed.json",
                        "go/target", "go/only.json"}) {
    writeFile(tmp.sub(f), "{}");
  }
  // The link's target is a regular file, but the listing shows the link's own type, so this side
  // is kOther. The target has no .json suffix and adds no package.
  ASSERT_EQ(symlink("target", tmp.sub("go/mixed.json").c_str()), 0);
  makeDirs(tmp.sub("live/dir.json"));
  constexpr listedType kReg = listedType::kRegularFile;
  constexpr listedType kOther = listedType::kOther;
  struct want {
    std::string name;
    listedType live, go;
  };
  // kOther covers both a side that lacks the name ("only" in live) and an entry of another type
  // ("dir", "mixed" in go). listDirectory also gives kOther when the file system reports no type,
  // so the kRegularFile values need a temporary directory whose listing has types.
  const std::vector<want> wants = {{"both", kReg, kReg},
                                   {"dir", kOther, kOther},
                                   {"mixed", kReg, kOther},
                                   {"only", kOther, kReg}};
  for (const bool swapped : {false, true}) {
    SCOPED_TRACE(swapped);
    const packageNames found =
        swapped ? discoverPackages(openMonth(tmp.sub("go")),
                                   openMonth(tmp.sub("live")))
                : discoverPackages(openMonth(tmp.sub("live")),
                                   openMonth(tmp.sub("go")));
    // The loop indexes Packages by the positions in wants, so a different size has to end the test
    // here.
    ASSERT_EQ(found.Packages.size(), wants.size());
    for (std::size_t i = 0; i < wants.size(); ++i) {
      const discoveredPackage& p = found.Packages[i];
      EXPECT_EQ(p.Name, wants[i].name);
      // Live belongs to the first argument of discoverPackages, so with the sides swapped it must
      // carry what the go directory listed.
      EXPECT_EQ(p.Listed.Live, swapped ? wants[i].go : wants[i].live) << p.Name;
      EXPECT_EQ(p.Listed.Go, swapped ? wants[i].live : wants[i].go) << p.Name;
    }
  }
}

TEST(DiscoverPackagesTest, EmptyOrUnlistablePathsAddNothing) {
  TempDir tmp;
  writeFile(tmp.sub("live/go.json"), "{}");
  writeFile(tmp.sub("plain.json"), "{}");
  const std::vector<std::string> go = {"go"};
  EXPECT_EQ(discovered("", ""), std::vector<std::string>{});
  EXPECT_EQ(discovered(tmp.sub("live"), tmp.sub("missing")), go);
  // The path itself ends in .json but is a file, not a month: it cannot be listed and is not taken
  // for a package either.
  EXPECT_EQ(discovered(tmp.sub("plain.json"), tmp.sub("live")), go);
  EXPECT_EQ(discovered(tmp.sub("missing"), tmp.sub("plain.json")),
            std::vector<std::string>{});
}

TEST(StreamCacheTest, PresenceByFileContent) {
  struct fileCase {
    std::string content;
    decodeFailure failure = decodeFailure::kNone;
    // The number of releases when the file decodes, else the byte offset of the failure.
    std::size_t releasesOrOffset = 0;
  };
  // A null document, null releases and an empty list are all caches with no releases, while an
  // empty file is a failure. Offsets count from 0: in "{} {}" the second object starts at byte 3,
  // and in the last case the number given as version stands at byte 37. The capitalised "Releases"
  // is accepted as the key, and a numeric size does no harm.
  const fileCase cases[] = {
      {"null"},
      {"{\"releases\":null}"},
      {"{\"releases\":[]}\n"},
      {"{\"Releases\":[{\"OS\":\"linux\",\"filename\":\"x\",\"size\":1}]}",
       decodeFailure::kNone, 1},
      {"", decodeFailure::kEmpty, 0},
      {"[]", decodeFailure::kTopLevelKind, 0},
      {"{} {}", decodeFailure::kTrailingText, 3},
      {"{\"releases\":[{\"name\":\"a\"},{\"version\":1}]}",
       decodeFailure::kFieldKind, 37},
  };
  for (const fileCase& c : cases) {
    TempDir tmp;
    writeFile(tmp.sub("2026-03/pkg.json"), c.content);
    cacheText text;
    keepSink sink;
    const fileOutcome got = stream(tmp.sub("2026-03"), "pkg", text, sink);
    // Reading and decoding fail separately: even the empty file was read without failure, and its
    // fault is in Decode.
    EXPECT_EQ(got.Read, fileFailure::kNone) << c.content;
    EXPECT_EQ(got.Decode, c.failure) << c.content;
    EXPECT_EQ(got.present(), c.failure == decodeFailure::kNone) << c.content;
    if (got.present()) {
      EXPECT_EQ(sink.releases.size(), c.releasesOrOffset) << c.content;
    } else {
      EXPECT_EQ(got.Offset, c.releasesOrOffset) << c.content;
    }
  }
}

TEST(StreamCacheTest, FindsTheFileInTheMonthDirectory) {
  TempDir tmp;
  writeFile(tmp.sub("2026-03/go.json"),
            "{\"releases\":[{\"name\":\"go1.tar.gz\",\"os\":\"linux\"}]}");
  writeFile(tmp.sub("2026-03/.json"), "null");
  // The system looks up "x" before it applies "..", so "x/../2026-03" is found only if x exists.
  makeDirs(tmp.sub("x"));
  // Unlike a link among the months, a link to a cache file is followed, with its target taken
  // relative to the month directory.
  ASSERT_EQ(symlink("go.json", tmp.sub("2026-03/golink.json").c_str()), 0);
  cacheText text;
  keepSink sink;
  for (const std::string& dir :
       {tmp.sub("2026-03"), tmp.sub("2026-03/"), tmp.sub("./2026-03//"),
        tmp.sub("x/../2026-03")}) {
    for (const char* pkg : {"go", "golink"}) {
      ASSERT_TRUE(stream(dir, pkg, text, sink).present()) << dir << " " << pkg;
      // The same sink and text serve eight reads, so a count of one holds only if each read starts
      // the sink again.
      ASSERT_EQ(sink.releases.size(), 1u);
      EXPECT_EQ(sink.releases[0].Name, "go1.tar.gz");
      EXPECT_EQ(sink.releases[0].OS, "linux");
    }
  }
  // The old sink still holds the release of the last read; a new one shows that the null document
  // hands out nothing.
  keepSink fresh;
  ASSERT_TRUE(stream(tmp.sub("2026-03"), "", text, fresh).present());
  EXPECT_TRUE(fresh.releases.empty());
}

// A name that grew when decoded (each bad byte becomes U+FFFD) stays
// readable while its text is kept, whatever is read into another text.
TEST(StreamCacheTest, ReleasesViewTheirOwnText) {
  TempDir tmp;
  // The name is 5 bytes in the file and 9 once decoded (1 + 3 + 3 + 1 + 1), too long for its own
  // place in the text. The dash also ends the C++ hex escape, which would otherwise take in the
  // "a" after it.
  writeFile(tmp.sub("m/a.json"), "{\"releases\":[{\"name\":\"a\xFF\xFF-a\"}]}");
  writeFile(tmp.sub("m/b.json"), "{\"releases\":[{\"name\":\"b\"}]}");
  cacheText textA, textB;
  keepSink sinkA, sinkB;
  ASSERT_TRUE(stream(tmp.sub("m"), "a", textA, sinkA).present());
  ASSERT_TRUE(stream(tmp.sub("m"), "b", textB, sinkB).present());
  ASSERT_EQ(sinkA.releases.size(), 1u);
  // Checked after the second file was read, so storage shared between the two texts would show
  // here.
  EXPECT_EQ(sinkA.releases[0].Name, "a\xEF\xBF\xBD\xEF\xBF\xBD-a");
  EXPECT_EQ(sinkB.releases[0].Name, "b");
}

TEST(StreamCacheTest, AbsentWhenThereIsNoFileToRead) {
  TempDir tmp;
  writeFile(tmp.sub("2026-03/go.json"), "{}");
  ASSERT_EQ(symlink("nowhere.json", tmp.sub("2026-03/broken.json").c_str()), 0);
  // An empty month path is a side without caches: nothing is found there.
  for (const auto& [dir, pkg] : {std::pair<std::string, std::string>{"", "go"},
                                 {tmp.sub("2026-03"), "missing"},
                                 {tmp.sub("2026-03"), "broken"},
                                 {tmp.sub("2026-04"), "go"}}) {
    cacheText text;
    keepSink sink;
    const fileOutcome got = stream(dir, pkg, text, sink);
    EXPECT_FALSE(got.present()) << dir << " " << pkg;
    // The missing directory, the missing file, the dangling link and the empty path give one and
    // the same reason.
    EXPECT_EQ(got.Read, fileFailure::kNotFound) << dir << " " << pkg;
    // Decode stays kNone when nothing was read, so by itself it does not tell that a cache was
    // loaded; present() does.
    EXPECT_EQ(got.Decode, decodeFailure::kNone);
  }
}

}  // namespace
