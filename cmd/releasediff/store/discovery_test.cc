#include "store/discovery.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "store/read_file.h"
#include "testing/failing_calls.h"
#include "testing/testutil.h"

namespace {

using testutil::makeDirs;
using testutil::TempDir;
using testutil::writeFile;

std::vector<std::string> discovered(const std::string& live,
                                    const std::string& go) {
  const packageNames found = discoverPackages(openMonth(live), openMonth(go));
  EXPECT_EQ(found.Status.Failure, fileFailure::kNone);
  std::vector<std::string> names;
  for (const discoveredPackage& p : found.Packages) names.push_back(p.Name);
  return names;
}

TEST(DiscoverPackagesTest, NamesEndingInJsonOfAnyType) {
  TempDir tmp;
  const std::string month = tmp.sub("2026-03");
  for (const char* f : {"go.json", "go.updated.txt", "bun.JSON", "lf.json.bak",
                        "README", "json", ".jso"}) {
    writeFile(month + "/" + f, "{}");
  }
  makeDirs(month + "/x.json");
  ASSERT_EQ(symlink("nowhere", (month + "/dangling.json").c_str()), 0);
  const std::vector<std::string> want = {"dangling", "go", "x"};
  EXPECT_EQ(discovered(month, ""), want);
  EXPECT_EQ(discovered("", month), want);
  // A directory named like a cache file is listed, but cannot be read.
  const lookupDirectory dir = openLookupDirectory(month);
  memory::PaddedBuffer data;
  EXPECT_EQ(readRegularFileAt(dir, "x.json", data, {}).Failure,
            fileFailure::kNotRegularFile);
  EXPECT_EQ(readRegularFileAt(dir, "go.json", data, {}).Failure,
            fileFailure::kNone);
}

TEST(DiscoverPackagesTest, UnionSortedWithoutDuplicates) {
  TempDir tmp;
  for (const char* f :
       {"live/go.json", "live/bun.json", "live/.json", "live/Zig.json",
        "live/\xC3\xA9.json", "go/go.json", "go/lf.json", "go/_x.json"}) {
    writeFile(tmp.sub(f), "{}");
  }
  const std::vector<std::string> want = {"",   "Zig", "_x",      "bun",
                                         "go", "lf",  "\xC3\xA9"};
  EXPECT_EQ(discovered(tmp.sub("live"), tmp.sub("go")), want);
  EXPECT_EQ(discovered(tmp.sub("go"), tmp.sub("live")), want);
  EXPECT_EQ(discovered(tmp.sub("live"), tmp.sub("live")),
            (std::vector<std::string>{"", "Zig", "bun", "go", "\xC3\xA9"}));
}

// Names are ordered by keys of their first 16 bytes: names that share
// them, or that end within them where another goes on, must still come in
// byte order, and a name on both sides once.
TEST(DiscoverPackagesTest, LongAndPrefixNamesInByteOrder) {
  TempDir tmp;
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
  ASSERT_EQ(symlink("target", tmp.sub("go/mixed.json").c_str()), 0);
  makeDirs(tmp.sub("live/dir.json"));
  constexpr listedType kReg = listedType::kRegularFile;
  constexpr listedType kOther = listedType::kOther;
  struct want {
    std::string name;
    listedType live, go;
  };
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
    ASSERT_EQ(found.Packages.size(), wants.size());
    for (std::size_t i = 0; i < wants.size(); ++i) {
      const discoveredPackage& p = found.Packages[i];
      EXPECT_EQ(p.Name, wants[i].name);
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
  EXPECT_EQ(discovered(tmp.sub("plain.json"), tmp.sub("live")), go);
  EXPECT_EQ(discovered(tmp.sub("missing"), tmp.sub("plain.json")),
            std::vector<std::string>{});
}

// A month whose listing fails for a fault of the machine ends the run,
// naming the month; one the process may not read adds nothing, as before.
TEST(DiscoverPackagesTest, MonthThatFailsToListNamesItself) {
  TempDir tmp;
  writeFile(tmp.sub("live/go.json"), "{}");
  writeFile(tmp.sub("go/lf.json"), "{}");
  const struct {
    const char* what;
    int error;
    fileFailure want;
    std::vector<std::string> names;
  } cases[] = {
      {"failing", EIO, fileFailure::kCannotList, {}},
      {"refused", EACCES, fileFailure::kNone, {"lf"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const cacheMonth live = openMonth(tmp.sub("live"));
    const cacheMonth go = openMonth(tmp.sub("go"));
    const testutil::failingCalls calls({{testutil::call::kReaddir, c.error}});
    readOptions o;
    o.Calls = &calls;
    const packageNames found = discoverPackages(live, go, o);
    EXPECT_EQ(found.Status.Failure, c.want);
    EXPECT_EQ(found.FailedPath,
              c.want == fileFailure::kNone ? "" : tmp.sub("live"));
    std::vector<std::string> names;
    for (const discoveredPackage& p : found.Packages) names.push_back(p.Name);
    EXPECT_EQ(names, c.names);
  }
}

}  // namespace
