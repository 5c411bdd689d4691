/*
 * Builds small month directories on disk and checks how a run picks the newest month, gathers
 * package names from the live and go sides, and loads one package's cache file. The helpers below
 * reduce those results to plain strings and lists for comparison. Two of them also require a
 * failure of kNone, so a case that expects "" or no names also states that nothing was reported as
 * failed. Loading keeps read failures apart from decode failures, and the tests check both.
 */
#include "cmd/releasediff/cache.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "cmd/releasediff/testutil.h"

namespace {

using testutil::makeDirs;
using testutil::TempDir;
using testutil::writeFile;

// The name of the newest month of `root` as a run opens it; "" for none.
std::string latestMonth(const std::string& root) {
  const cacheMonth month = openLatestMonth(root);
  EXPECT_EQ(month.Status.Failure, fileFailure::kNone) << root;
  // An open descriptor and a non-empty path come together: a month has both or neither.
  EXPECT_EQ(month.Dir.Fd >= 0, !month.Path.empty()) << root;
  // Drops the root and the one separator after it, so root /t/a with path /t/a/2026-12 gives
  // 2026-12.
  return month.Path.empty() ? "" : month.Path.substr(root.size() + 1);
}

std::vector<std::string> discovered(const std::string& live,
                                    const std::string& go) {
  // Both sides are opened even when a path is empty or missing; such a side must add no names and
  // still leave the status at kNone.
  const packageNames found = discoverPackages(openMonth(live), openMonth(go));
  EXPECT_EQ(found.Status.Failure, fileFailure::kNone);
  return found.Names;
}

// A read without a clock: a fixture written just before is taken as it is.
const readOptions kOptions;

cacheLoad loadAt(const std::string& dir, const std::string& pkg) {
  return loadCache(dir, pkg, kOptions);
}

TEST(FindLatestMonthTest, GreatestSevenByteDirectoryWithDash) {
  TempDir tmp;
  // The names 2026-3 and latest have six bytes, so length rules them out. 2026-12 then beats
  // 2026-03 and 2025-11 by byte order.
  for (const char* d : {"2025-11", "2026-03", "2026-12", "2026-3", "latest"}) {
    makeDirs(tmp.sub(d));
  }
  // This name would be the greatest of those present, so the expected result holds only if the
  // entry's type is checked as well as its name.
  writeFile(tmp.sub("2027-01"), "not a directory");
  EXPECT_EQ(latestMonth(tmp.path()), "2026-12");
}

TEST(FindLatestMonthTest, OnlyLengthAndFifthByteMatter) {
  struct monthCase {
    std::vector<std::string> dirs;
    std::string want;
  };
  // Digits are not required, so abcd-ef wins because "a" sorts after "2". 2027-012 has eight
  // bytes, 2027_01 has no dash at the fifth byte, and 20270-1 has its dash one byte late. The two
  // bytes of the accented letter bring that name to seven, and they beat "zz" only when compared
  // as unsigned.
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
    // A fresh root for each row keeps directories of earlier rows out of the choice. A row without
    // names leaves the root present but empty.
    TempDir tmp;
    for (const std::string& d : c.dirs) makeDirs(tmp.sub(d));
    EXPECT_EQ(latestMonth(tmp.path()), c.want)
        << "first dir: " << (c.dirs.empty() ? "" : c.dirs[0]);
  }
}

TEST(FindLatestMonthTest, LinksAreNotMonths) {
  TempDir tmp;
  // The target is a real directory, so the link to it is passed over for being a link and not for
  // being broken. The dangling link made further down covers the other kind.
  makeDirs(tmp.sub("elsewhere/2028-01"));
  makeDirs(tmp.sub("root/2026-03"));
  ASSERT_EQ(
      symlink(tmp.sub("elsewhere").c_str(), tmp.sub("root/2027-01").c_str()),
      0);
  ASSERT_EQ(symlink("nowhere", tmp.sub("root/2029-01").c_str()), 0);
  EXPECT_EQ(latestMonth(tmp.sub("root")), "2026-03");
  // The root itself may be a link.
  ASSERT_EQ(symlink("root", tmp.sub("rootlink").c_str()), 0);
  EXPECT_EQ(latestMonth(tmp.sub("rootlink")), "2026-03");
  // A link alone gives nothing.
  makeDirs(tmp.sub("links"));
  ASSERT_EQ(
      symlink(tmp.sub("elsewhere").c_str(), tmp.sub("links/2027-01").c_str()),
      0);
  EXPECT_EQ(latestMonth(tmp.sub("links")), "");
}

TEST(FindLatestMonthTest, UnlistableRootGivesNothing) {
  TempDir tmp;
  // Three different reasons for having no listing follow: no such path, a path that is a regular
  // file, and an empty path.
  writeFile(tmp.sub("file"), "");
  EXPECT_EQ(latestMonth(tmp.sub("missing")), "");
  EXPECT_EQ(latestMonth(tmp.sub("file")), "");
  EXPECT_EQ(latestMonth(""), "");
}

TEST(DiscoverPackagesTest, NamesEndingInJsonOfAnyType) {
  TempDir tmp;
  const std::string month = tmp.sub("2026-03");
  // Only go.json ends in the exact lower-case suffix. json lacks the dot, .jso is cut short, and
  // lf.json.bak merely contains the suffix.
  for (const char* f : {"go.json", "go.updated.txt", "bun.JSON", "lf.json.bak",
                        "README", "json", ".jso"}) {
    writeFile(month + "/" + f, "{}");
  }
  makeDirs(month + "/x.json");
  // The link has no target, so its name can only come from the directory listing and not from
  // opening the file.
  ASSERT_EQ(symlink("nowhere", (month + "/dangling.json").c_str()), 0);
  const std::vector<std::string> want = {"dangling", "go", "x"};
  EXPECT_EQ(discovered(month, ""), want);
  EXPECT_EQ(discovered("", month), want);
  // A directory named like a cache file is listed, but cannot be loaded.
  const cacheLoad dir = loadAt(month, "x");
  EXPECT_FALSE(dir.Entry.has_value());
  EXPECT_EQ(dir.Read.Failure, fileFailure::kNotRegularFile);
  EXPECT_TRUE(loadAt(month, "go").Entry.has_value());
}

TEST(DiscoverPackagesTest, UnionSortedWithoutDuplicates) {
  TempDir tmp;
  for (const char* f :
       {"live/go.json", "live/bun.json", "live/.json", "live/Zig.json",
        "live/\xC3\xA9.json", "go/go.json", "go/lf.json", "go/_x.json"}) {
    writeFile(tmp.sub(f), "{}");
  }
  // Names sort by byte: the empty name left by .json, then "Z", then "_", then lower-case letters,
  // then bytes above ASCII.
  const std::vector<std::string> want = {"",   "Zig", "_x",      "bun",
                                         "go", "lf",  "\xC3\xA9"};
  EXPECT_EQ(discovered(tmp.sub("live"), tmp.sub("go")), want);
  // Swapping the sides must not change the list, and go, present on both, appears once.
  EXPECT_EQ(discovered(tmp.sub("go"), tmp.sub("live")), want);
  EXPECT_EQ(discovered(tmp.sub("live"), tmp.sub("live")),
            (std::vector<std::string>{"", "Zig", "bun", "go", "\xC3\xA9"}));
}

TEST(DiscoverPackagesTest, EmptyOrUnlistablePathsAddNothing) {
  TempDir tmp;
  writeFile(tmp.sub("live/go.json"), "{}");
  // Used below as a month path, not as a cache file in one, so "plain" must not turn up as a
  // package.
  writeFile(tmp.sub("plain.json"), "{}");
  const std::vector<std::string> go = {"go"};
  EXPECT_EQ(discovered("", ""), std::vector<std::string>{});
  EXPECT_EQ(discovered(tmp.sub("live"), tmp.sub("missing")), go);
  EXPECT_EQ(discovered(tmp.sub("plain.json"), tmp.sub("live")), go);
  EXPECT_EQ(discovered(tmp.sub("missing"), tmp.sub("plain.json")),
            std::vector<std::string>{});
}

TEST(LoadCacheTest, PresenceByFileContent) {
  struct fileCase {
    std::string content;
    decodeFailure failure = decodeFailure::kNone;
    // Read according to the outcome: the number of releases when the content decodes, the byte
    // offset of the failure when it does not.
    std::size_t releasesOrOffset = 0;
  };
  // A null document and a null list both give an entry with no releases, which is not the same as
  // no entry. Offsets count from zero: in "{} {}" the second object starts at 3, and in the last
  // row byte 37 is the number 1 standing where version wants another kind. The row with
  // capitalised keys shows that key case is ignored.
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
    const cacheLoad load = loadAt(tmp.sub("2026-03"), "pkg");
    // Malformed content was still read in full, so it shows up as a decode failure and never as a
    // read failure.
    EXPECT_EQ(load.Read.Failure, fileFailure::kNone) << c.content;
    EXPECT_EQ(load.DecodeFailure, c.failure) << c.content;
    EXPECT_EQ(load.Entry.has_value(), c.failure == decodeFailure::kNone)
        << c.content;
    if (load.Entry) {
      EXPECT_EQ(load.Entry->Releases.size(), c.releasesOrOffset) << c.content;
    } else {
      EXPECT_EQ(load.DecodeOffset, c.releasesOrOffset) << c.content;
    }
  }
}

TEST(LoadCacheTest, FindsTheFileByJoinedPath) {
  TempDir tmp;
  writeFile(tmp.sub("2026-03/go.json"),
            "{\"releases\":[{\"name\":\"go1.tar.gz\",\"os\":\"linux\"}]}");
  writeFile(tmp.sub("2026-03/.json"), "null");
  // Unlike a month directory, a cache file may be reached through a link.
  ASSERT_EQ(symlink("go.json", tmp.sub("2026-03/golink.json").c_str()), 0);
  // The same directory in four spellings. No directory x is created here, so the last one loads
  // only if the path is cleaned as text before it is opened.
  for (const std::string& dir :
       {tmp.sub("2026-03"), tmp.sub("2026-03/"), tmp.sub("./2026-03//"),
        tmp.sub("x/../2026-03")}) {
    for (const char* pkg : {"go", "golink"}) {
      const auto e = loadAt(dir, pkg).Entry;
      ASSERT_TRUE(e.has_value()) << dir << " " << pkg;
      ASSERT_EQ(e->Releases.size(), 1u);
      EXPECT_EQ(e->Releases[0].Name, "go1.tar.gz");
      EXPECT_EQ(e->Releases[0].OS, "linux");
    }
  }
  // An empty package name joins to .json, the file that discovery lists as the empty name.
  const auto empty = loadAt(tmp.sub("2026-03"), "").Entry;
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->Releases.empty());
}

TEST(LoadCacheTest, AbsentWhenThereIsNoFileToRead) {
  TempDir tmp;
  writeFile(tmp.sub("2026-03/go.json"), "{}");
  ASSERT_EQ(symlink("nowhere.json", tmp.sub("2026-03/broken.json").c_str()), 0);
  // An empty month path is a side without caches: nothing is found there.
  for (const auto& [dir, pkg] : {std::pair<std::string, std::string>{"", "go"},
                                 {tmp.sub("2026-03"), "missing"},
                                 {tmp.sub("2026-03"), "broken"},
                                 {tmp.sub("2026-04"), "go"}}) {
    const cacheLoad load = loadAt(dir, pkg);
    EXPECT_FALSE(load.Entry.has_value()) << dir << " " << pkg;
    // A link without a target counts as not found, just like a missing file or a missing month.
    EXPECT_EQ(load.Read.Failure, fileFailure::kNotFound) << dir << " " << pkg;
    // With nothing read there is nothing to decode, so this field keeps its neutral value.
    EXPECT_EQ(load.DecodeFailure, decodeFailure::kNone);
  }
}

}  // namespace
