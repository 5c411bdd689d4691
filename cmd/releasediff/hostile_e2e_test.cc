// End-to-end runs of the built binary on hostile file systems: entries that
// are not regular files, links, unreadable directories, odd names, broken
// and huge cache files. Each must end in a complete run (or the one fatal
// error) with exact output, never a hang or a crash.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "testing/testutil.h"

namespace {

using testutil::maskLogLines;
using testutil::runReleasediff;
using testutil::TempDir;
using testutil::writeFile;

constexpr const char* kCache = testutil::kOneAssetCache;

std::string logLines(int packages) {
  const std::string n = std::to_string(packages);
  return "<time> discovered " + n + " packages in <elapsed>\n<time> compared " +
         n + " packages in <elapsed>\n<time> total: <elapsed>\n";
}

// The summary of the packages `names` (in byte order), each carrying the
// one label `label`.
std::string summaryOfOneLabel(const std::string& label,
                              const std::vector<std::string>& names) {
  std::string out = "=== COMPARISON SUMMARY ===\nTotal packages: " +
                    std::to_string(names.size()) + "\n\n  " + label +
                    std::string(31 - label.size(), ' ') +
                    std::to_string(names.size()) +
                    "\n\n=== PER-PACKAGE CATEGORIES ===\n";
  for (const std::string& name : names) {
    out += name + std::string(26 - name.size(), ' ') + label + "\n";
  }
  return out;
}

// The summary when package ok matches and x is absent on one side.
std::string summaryWithMissingX(const std::string& label) {
  return "=== COMPARISON SUMMARY ===\n"
         "Total packages: 2\n"
         "\n"
         "  " +
         label + std::string(31 - label.size(), ' ') +
         "1\n"
         "  match                          1\n"
         "\n"
         "=== PER-PACKAGE CATEGORIES ===\n"
         "ok                        match\n"
         "x                         " +
         label + "\n";
}

// Two roots, live/ and go/, each with the month 2026-03 holding ok.json.
struct tree {
  TempDir dir;
  std::string live = dir.sub("live");
  std::string go = dir.sub("go");
  std::string liveMonth = live + "/2026-03";
  std::string goMonth = go + "/2026-03";

  tree() {
    writeFile(liveMonth + "/ok.json", kCache);
    writeFile(goMonth + "/ok.json", kCache);
  }

  testutil::runResult summary() const {
    return runReleasediff({"-summary", "-live", live, "-go", go}, dir.path());
  }
};

void makeFifo(const std::string& path) {
  ASSERT_EQ(mkfifo(path.c_str(), 0644), 0) << path;
}

void makeSocket(const std::string& path) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof addr.sun_path) << path;
  path.copy(addr.sun_path, path.size());
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0)
      << path;
  close(fd);
}

void makeLink(const std::string& target, const std::string& path) {
  std::filesystem::create_symlink(target, path);
}

// An x.json entry that cannot be read as a cache file.
struct unreadableEntry {
  const char* what;
  std::function<void(const std::string& month)> make;
};

const unreadableEntry kUnreadable[] = {
    {"a FIFO", [](const std::string& m) { makeFifo(m + "/x.json"); }},
    {"a UNIX socket", [](const std::string& m) { makeSocket(m + "/x.json"); }},
    {"a link to /dev/zero",
     [](const std::string& m) { makeLink("/dev/zero", m + "/x.json"); }},
    {"a dangling link",
     [](const std::string& m) { makeLink(m + "/gone", m + "/x.json"); }},
    {"a link loop",
     [](const std::string& m) {
       makeLink(m + "/loop", m + "/x.json");
       makeLink(m + "/x.json", m + "/loop");
     }},
    {"a link to itself",
     [](const std::string& m) { makeLink("x.json", m + "/x.json"); }},
    {"a directory",
     [](const std::string& m) { writeFile(m + "/x.json/inner.json", kCache); }},
    {"an empty file",
     [](const std::string& m) { writeFile(m + "/x.json", ""); }},
    {"white space only",
     [](const std::string& m) { writeFile(m + "/x.json", " \t\r\n \n"); }},
    {"a byte-order mark",
     [](const std::string& m) {
       writeFile(m + "/x.json", std::string("\xef\xbb\xbf") + kCache);
     }},
    {"NUL bytes only",
     [](const std::string& m) {
       writeFile(m + "/x.json", std::string(16, '\0'));
     }},
    {"a NUL after the document",
     [](const std::string& m) {
       writeFile(m + "/x.json", std::string(kCache) + '\0');
     }},
    {"a NUL inside a string",
     [](const std::string& m) {
       writeFile(m + "/x.json",
                 std::string("{\"releases\":[{\"name\":\"a\0b\"}]}", 29));
     }},
    {"a NUL between tokens",
     [](const std::string& m) {
       writeFile(m + "/x.json", std::string("{\0}", 3));
     }},
};

TEST(HostileE2eTest, UnreadableCacheEntriesAreAbsent) {
  for (const unreadableEntry& c : kUnreadable) {
    for (const bool onGoSide : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (onGoSide ? " on Go" : " on LIVE"));
      tree t;
      writeFile((onGoSide ? t.liveMonth : t.goMonth) + "/x.json", kCache);
      c.make(onGoSide ? t.goMonth : t.liveMonth);
      const auto r = t.summary();
      EXPECT_FALSE(r.TimedOut);
      EXPECT_EQ(r.Status, 0);
      EXPECT_EQ(r.Out,
                summaryWithMissingX(onGoSide ? "go-missing" : "live-missing"));
      EXPECT_EQ(maskLogLines(r.Err), logLines(2));
    }
  }
}

TEST(HostileE2eTest, LinkToACacheFileIsRead) {
  tree t;
  writeFile(t.liveMonth + "/x.json", kCache);
  writeFile(t.dir.sub("elsewhere/real"), kCache);
  makeLink(t.dir.sub("elsewhere/real"), t.goMonth + "/x.json");
  const auto r = t.summary();
  EXPECT_EQ(r.Status, 0);
  EXPECT_EQ(r.Out, summaryOfOneLabel("match", {"ok", "x"}));
}

TEST(HostileE2eTest, MonthDirectoryThatIsALinkIsNotAMonth) {
  tree t;
  // 2026-12 would be the newest month, but only as a link.
  writeFile(t.dir.sub("elsewhere/y.json"), kCache);
  makeLink(t.dir.sub("elsewhere"), t.live + "/2026-12");
  makeLink(t.dir.sub("elsewhere"), t.go + "/2026-12");
  writeFile(t.liveMonth + "/x.json", kCache);
  writeFile(t.goMonth + "/x.json", kCache);
  const auto r = t.summary();
  EXPECT_EQ(r.Status, 0);
  EXPECT_EQ(r.Out, summaryOfOneLabel("match", {"ok", "x"}));

  // A LIVE root whose only month-like entry is a link has no month at all.
  TempDir other;
  makeLink(t.dir.sub("elsewhere"), other.sub("2026-12"));
  const auto fatal = runReleasediff({"-live", other.path()}, t.dir.path());
  EXPECT_EQ(fatal.Status, 1);
  EXPECT_EQ(fatal.Out, "");
  EXPECT_EQ(maskLogLines(fatal.Err),
            "<time> no month directories found in " + other.path() + "\n");
}

TEST(HostileE2eTest, RootsThatAreNotDirectories) {
  tree t;
  writeFile(t.dir.sub("plain"), kCache);
  makeFifo(t.dir.sub("fifo"));
  for (const char* root : {"plain", "fifo"}) {
    SCOPED_TRACE(root);
    const auto live =
        runReleasediff({"-live", root, "-go", t.go}, t.dir.path());
    EXPECT_FALSE(live.TimedOut);
    EXPECT_EQ(live.Status, 1);
    EXPECT_EQ(live.Out, "");
    EXPECT_EQ(
        maskLogLines(live.Err),
        std::string("<time> no month directories found in ") + root + "\n");

    // Without a Go month every package is missing on the Go side.
    const auto go = runReleasediff({"-summary", "-live", t.live, "-go", root},
                                   t.dir.path());
    EXPECT_FALSE(go.TimedOut);
    EXPECT_EQ(go.Status, 0);
    EXPECT_EQ(go.Out, summaryOfOneLabel("go-missing", {"ok"}));
    EXPECT_EQ(maskLogLines(go.Err), logLines(1));
  }
}

TEST(HostileE2eTest, RootsThatAreLinksToDirectoriesAreFollowed) {
  tree t;
  makeLink(t.live, t.dir.sub("live-link"));
  makeLink("go", t.dir.sub("go-link"));  // relative to the link's directory
  const auto r = runReleasediff(
      {"-summary", "-live", "live-link", "-go", t.dir.sub("go-link")},
      t.dir.path());
  EXPECT_EQ(r.Status, 0);
  EXPECT_EQ(r.Out, summaryOfOneLabel("match", {"ok"}));
  EXPECT_EQ(maskLogLines(r.Err), logLines(1));
}

// A root written with ".." after a link: the month is found by listing
// the root as the file system resolves it (the link's parent), but its
// path is the text with ".." taken against the segment before it, and that
// is where its packages are listed and read. Here the two readings give
// different months holding different packages; each side is the text's.
TEST(HostileE2eTest, RootWithDotDotAfterALinkIsReadWhereItsTextLeads) {
  TempDir dir;
  const std::string w = dir.sub("w");
  writeFile(w + "/LIVE_cache/2026-03/ok.json", kCache);
  writeFile(w + "/_cache/2026-03/ok.json", kCache);
  writeFile(w + "/2026-07/text.json", kCache);
  writeFile(dir.sub("x/a/2026-07/target.json"), kCache);
  testutil::makeDirs(dir.sub("x/a/b"));
  makeLink("../x/a/b", w + "/lnk");
  const std::string textOnLive =
      "=== COMPARISON SUMMARY ===\n"
      "Total packages: 2\n"
      "\n"
      "  go-missing                     1\n"
      "  live-missing                   1\n"
      "\n"
      "=== PER-PACKAGE CATEGORIES ===\n"
      "ok                        live-missing\n"
      "text                      go-missing\n";
  const std::string textOnGo =
      "=== COMPARISON SUMMARY ===\n"
      "Total packages: 2\n"
      "\n"
      "  go-missing                     1\n"
      "  live-missing                   1\n"
      "\n"
      "=== PER-PACKAGE CATEGORIES ===\n"
      "ok                        go-missing\n"
      "text                      live-missing\n";
  const std::string detailOnLive =
      "=== ok ===\n"
      "  Categories: live-missing\n"
      "  Live: 0 assets, 0 versions  |  Go: 1 assets, 1 versions\n"
      "  Only in Go (1):\n"
      "    - x-1.0.0-linux-amd64.tar.gz\n"
      "\n"
      "=== text ===\n"
      "  Categories: go-missing\n"
      "  Live: 1 assets, 1 versions  |  Go: 0 assets, 0 versions\n"
      "  Only in LIVE (1):\n"
      "    - x-1.0.0-linux-amd64.tar.gz\n"
      "\n";
  const std::string detailOnGo =
      "=== ok ===\n"
      "  Categories: go-missing\n"
      "  Live: 1 assets, 1 versions  |  Go: 0 assets, 0 versions\n"
      "  Only in LIVE (1):\n"
      "    - x-1.0.0-linux-amd64.tar.gz\n"
      "\n"
      "=== text ===\n"
      "  Categories: live-missing\n"
      "  Live: 0 assets, 0 versions  |  Go: 1 assets, 1 versions\n"
      "  Only in Go (1):\n"
      "    - x-1.0.0-linux-amd64.tar.gz\n"
      "\n";
  const struct {
    std::vector<std::string> args;
    const std::string& want;
  } cases[] = {
      {{"-summary", "-live", "lnk/.."}, textOnLive},
      {{"-summary", "--live=lnk/..", "-latest"}, textOnLive},
      {{"-live", "lnk/..", "-windowed"}, detailOnLive},
      {{"-summary", "-go", "lnk/.."}, textOnGo},
      {{"-summary", "--go=lnk//..", "-windowed"}, textOnGo},
      {{"-go", "lnk/..", "-latest"}, detailOnGo},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const auto r = runReleasediff(c.args, w);
    EXPECT_EQ(r.Status, 0);
    EXPECT_EQ(r.Out, c.want);
    EXPECT_EQ(maskLogLines(r.Err), logLines(2));
  }

  // What stands at the text's path is taken as any directory the user
  // names: a link to a directory is followed; nothing there is a side that
  // lists and reads nothing (which for LIVE is no fatal error: the root
  // had a month).
  std::filesystem::rename(w + "/2026-07", w + "/elsewhere");
  const auto missing = runReleasediff({"-summary", "-live", "lnk/.."}, w);
  EXPECT_EQ(missing.Status, 0);
  EXPECT_EQ(missing.Out, summaryOfOneLabel("live-missing", {"ok"}));
  makeLink("elsewhere", w + "/2026-07");
  const auto linked = runReleasediff({"-summary", "-live", "lnk/.."}, w);
  EXPECT_EQ(linked.Status, 0);
  EXPECT_EQ(linked.Out, textOnLive);
}

// A whole path is resolved through 40 links at most, those on the way to
// the month counted: with the root a link, a cache file that is a chain of
// 40 links cannot be opened by its path, and is absent; 39 can.
TEST(HostileE2eTest, LinkChainsCountTheLinksOfTheWholePath) {
  for (const int links : {39, 40}) {
    SCOPED_TRACE(links);
    tree t;
    const std::string real = t.dir.sub("real/2026-03");
    writeFile(real + "/target", kCache);
    writeFile(real + "/ok.json", kCache);
    // x.json -> 1 -> 2 -> ... -> target
    for (int i = 1; i < links; ++i) {
      makeLink(i + 1 < links ? std::to_string(i + 1) : "target",
               real + "/" + std::to_string(i));
    }
    makeLink(links > 1 ? "1" : "target", real + "/x.json");
    makeLink("real", t.dir.sub("go-link"));
    writeFile(t.liveMonth + "/x.json", kCache);
    const auto r = runReleasediff(
        {"-summary", "-live", t.live, "-go", "go-link"}, t.dir.path());
    EXPECT_EQ(r.Status, 0);
    EXPECT_EQ(r.Out, links == 40 ? summaryWithMissingX("go-missing")
                                 : summaryOfOneLabel("match", {"ok", "x"}));
  }
}

// File times anyone who can write the cache may set, however far from
// now: the file is read as it is, at once.
TEST(HostileE2eTest, FileTimesFarFromNowAreReadAsTheyAre) {
  const struct {
    const char* what;
    time_t seconds;
  } cases[] = {
      {"the year 2400", 13569465600},
      {"the year 1900", -2208988800},
      {"the last second", std::numeric_limits<time_t>::max()},
      {"the first second", std::numeric_limits<time_t>::min()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tree t;
    writeFile(t.liveMonth + "/x.json", kCache);
    writeFile(t.goMonth + "/x.json", kCache);
    const timespec times[2] = {{c.seconds, 0}, {c.seconds, 0}};
    // The file system may keep a narrower range; it then keeps its bound.
    ASSERT_EQ(utimensat(AT_FDCWD, (t.goMonth + "/x.json").c_str(), times, 0),
              0);
    const auto r = t.summary();
    EXPECT_EQ(r.Status, 0);
    EXPECT_EQ(r.Out, summaryOfOneLabel("match", {"ok", "x"}));
    EXPECT_EQ(maskLogLines(r.Err), logLines(2));
  }
}

// Runs the binary as an unprivileged user, for whom permission bits hold;
// false when that cannot be arranged.
bool runUnprivileged(const tree& t, const std::vector<std::string>& args,
                     testutil::runResult& result) {
  testutil::command c = testutil::releasediffCommand(args);
  if (geteuid() == 0) {
    const passwd* nobody = getpwnam("nobody");
    if (nobody == nullptr || access("/usr/bin/setpriv", X_OK) != 0) {
      return false;
    }
    // setpriv starts the program it is given under that program's own name.
    c.Argv.front() = c.Program;
    c.Argv.insert(
        c.Argv.begin(),
        {"setpriv", "--reuid=" + std::to_string(nobody->pw_uid),
         "--regid=" + std::to_string(nobody->pw_gid), "--clear-groups"});
    c.Program = "/usr/bin/setpriv";
    // The fixture must be reachable for that user.
    chmod(t.dir.path().c_str(), 0755);
  }
  result = testutil::run(c.Program, c.Argv, t.dir.path());
  // setpriv names itself when it cannot change user (no capability).
  return result.Err.rfind("setpriv:", 0) != 0;
}

TEST(HostileE2eTest, MonthDirectoryThatCannotBeListed) {
  for (const bool goSide : {true, false}) {
    SCOPED_TRACE(goSide ? "Go month" : "LIVE month");
    tree t;
    writeFile(t.liveMonth + "/x.json", kCache);
    writeFile(t.goMonth + "/x.json", kCache);
    writeFile(t.goMonth + "/go-only.json", kCache);
    const std::string& locked = goSide ? t.goMonth : t.liveMonth;
    ASSERT_EQ(chmod(locked.c_str(), 0), 0);
    testutil::runResult r;
    if (!runUnprivileged(t, {"-summary", "-live", t.live, "-go", t.go}, r)) {
      GTEST_SKIP() << "running as root without a way to drop privileges";
    }
    EXPECT_EQ(r.Status, 0) << r.Err;
    // The locked side adds no names and none of its files can be read.
    if (goSide) {
      EXPECT_EQ(r.Out, summaryOfOneLabel("go-missing", {"ok", "x"}));
    } else {
      EXPECT_EQ(r.Out,
                summaryOfOneLabel("live-missing", {"go-only", "ok", "x"}));
    }
    EXPECT_EQ(maskLogLines(r.Err), logLines(goSide ? 2 : 3));
  }
}

// A directory that can be read but not searched (mode 0644) is listed,
// as listing needs no more: a month of that kind gives its packages, whose
// files cannot be opened and are absent; a root of that kind gives its
// month, in which nothing can be opened or listed, so that side adds no
// packages, and LIVE's is no root without months.
TEST(HostileE2eTest, DirectoryThatCanBeReadButNotSearched) {
  const std::string liveMissing =
      summaryOfOneLabel("live-missing", {"go-only", "ok", "x"});
  // go-only is absent on both sides, which is go-missing.
  const struct {
    const char* what;
    bool goSide;
    bool root;  // the root rather than its month
    std::string out;
    int packages;
  } cases[] = {
      {"a Go month", true, false,
       summaryOfOneLabel("go-missing", {"go-only", "ok", "x"}), 3},
      {"a LIVE month", false, false, liveMissing, 3},
      {"a LIVE root", false, true, liveMissing, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tree t;
    writeFile(t.liveMonth + "/x.json", kCache);
    writeFile(t.goMonth + "/x.json", kCache);
    writeFile(t.goMonth + "/go-only.json", kCache);
    const std::string& month = c.goSide ? t.goMonth : t.liveMonth;
    const std::string& root = c.goSide ? t.go : t.live;
    const std::string& locked = c.root ? root : month;
    ASSERT_EQ(chmod(locked.c_str(), 0644), 0);
    testutil::runResult r;
    const bool ran =
        runUnprivileged(t, {"-summary", "-live", t.live, "-go", t.go}, r);
    chmod(locked.c_str(), 0755);
    if (!ran)
      GTEST_SKIP() << "running as root without a way to drop privileges";
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Out, c.out);
    EXPECT_EQ(maskLogLines(r.Err), logLines(c.packages));
  }
}

// A read that fails for a fault of the machine ends the run with the path
// and the reason, and no report: the file is not known to be absent. Here
// the kernel fails it: the link leads to the process's own memory, a
// regular file whose first page is never mapped.
TEST(HostileE2eTest, ReadThatTheMachineFailsEndsTheRun) {
  tree t;
  writeFile(t.liveMonth + "/x.json", kCache);
  makeLink("/proc/self/mem", t.goMonth + "/x.json");
  const auto r = t.summary();
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(r.Out, "");
  EXPECT_EQ(maskLogLines(r.Err),
            "<time> discovered 2 packages in <elapsed>\n"
            "<time> cannot read " +
                t.goMonth + "/x.json: Input/output error\n");
}

TEST(HostileE2eTest, OddPackageNamesPrintRawPaddedByCodePoints) {
  tree t;
  const std::string longName(250, 'n');  // 255 bytes with ".json"
  for (const std::string& name : {std::string("a\nb"), std::string("\xff\xfe"),
                                  std::string("\xc3\xa9"), longName}) {
    writeFile(t.liveMonth + "/" + name + ".json", kCache);
    writeFile(t.goMonth + "/" + name + ".json", kCache);
  }
  const auto r = t.summary();
  EXPECT_EQ(r.Status, 0);
  EXPECT_EQ(r.Out,
            "=== COMPARISON SUMMARY ===\n"
            "Total packages: 5\n"
            "\n"
            "  match                          5\n"
            "\n"
            "=== PER-PACKAGE CATEGORIES ===\n"
            "a\nb" +
                std::string(22, ' ') + " match\n" + longName +
                " match\n"
                "ok                        match\n"
                "\xc3\xa9" +
                std::string(24, ' ') +
                " match\n"
                "\xff\xfe" +
                std::string(23, ' ') + " match\n");
  EXPECT_EQ(maskLogLines(r.Err), logLines(5));

  const auto details = runReleasediff(
      {"-live", t.live, "-go", t.go, "a\nb", "\xff\xfe"}, t.dir.path());
  EXPECT_EQ(details.Status, 0);
  EXPECT_EQ(details.Out,
            "=== a\nb ===\n"
            "  Categories: match\n"
            "  Live: 1 assets, 1 versions  |  Go: 1 assets, 1 versions\n"
            "\n"
            "=== \xff\xfe ===\n"
            "  Categories: match\n"
            "  Live: 1 assets, 1 versions  |  Go: 1 assets, 1 versions\n"
            "\n");
}

// A cache file of `releases` small releases, each of a name of its own.
std::string manyReleases(int releases) {
  std::string s = "{\"releases\":[";
  for (int i = 0; i < releases; ++i) {
    if (i > 0) s += ',';
    s += "{\"name\":\"n" + std::to_string(i) + "\"}";
  }
  return s + "]}";
}

// Conditions of the process rather than of the files: each must end the
// run cleanly with one log line that says what happened, never abort, and
// never pass for a clean run (exit 0) unless the report is honest.
TEST(HostileE2eTest, ExhaustedResourcesEndTheRunWithOneLogLine) {
#if defined(__SANITIZE_ADDRESS__) || defined(RELEASEDIFF_EMULATOR)
  // The shadow memory, or the emulator, needs the address space.
  const bool noAddressLimit = true;
#else
  const bool noAddressLimit = false;
#endif
  // About 100 MB of address space: the program runs in about 50 MB.
  const std::string addressSpace = "-v 102400";
  const struct {
    const char* what;
    std::vector<std::string> limits;
    bool needsAddressSpace;
    std::function<void(const tree&)> make;
    int status;
    std::function<std::string(const tree&)> out;
    std::function<std::string(const tree&)> err;
  } cases[] = {
      {"LIVE tables larger than the address space",
       {addressSpace},
       true,
       [](const tree& t) {
         writeFile(t.liveMonth + "/x.json", manyReleases(400000));
       },
       1,
       [](const tree&) { return std::string(); },
       [](const tree& t) {
         return "<time> discovered 2 packages in <elapsed>\n"
                "<time> out of memory reading " +
                t.liveMonth + "/x.json\n";
       }},
      {"a sparse file of a terabyte within the same address space",
       {addressSpace},
       true,
       [](const tree& t) {
         writeFile(t.liveMonth + "/x.json", kCache);
         writeFile(t.goMonth + "/x.json", "{\"releases\":[");
         ASSERT_EQ(truncate((t.goMonth + "/x.json").c_str(), off_t{1} << 40),
                   0);
       },
       0,
       [](const tree&) { return summaryWithMissingX("go-missing"); },
       [](const tree&) { return logLines(2); }},
      {"five descriptors",
       {"-n 5"},
       false,
       [](const tree&) {},
       1,
       [](const tree&) { return std::string(); },
       [](const tree& t) {
         return "<time> cannot list " + t.live + ": Too many open files\n";
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needsAddressSpace && noAddressLimit) continue;
    tree t;
    c.make(t);
    const auto r = testutil::runReleasediffLimited(
        c.limits, {"-summary", "-live", t.live, "-go", t.go}, t.dir.path());
    EXPECT_FALSE(r.TimedOut);
    EXPECT_EQ(r.Signal, 0);
    EXPECT_EQ(r.Status, c.status);
    EXPECT_EQ(r.Out, c.out(t));
    EXPECT_EQ(maskLogLines(r.Err), c.err(t));
  }
}

// A file held under another process's lease cannot be opened without
// waiting; after a bounded wait it counts as a file that kept changing: it
// is absent, the report is written whole, and the run says it is not a
// clean one (no total line, exit 1).
TEST(HostileE2eTest, FileThatStaysBusyIsReportedAndFailsTheRun) {
  tree t;
  writeFile(t.liveMonth + "/x.json", kCache);
  writeFile(t.goMonth + "/x.json", kCache);
  // The holder is told of each opening by SIGIO, which would end it.
  const auto oldHandler = signal(SIGIO, SIG_IGN);
  const int held = open((t.goMonth + "/x.json").c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  if (fcntl(held, F_SETLEASE, F_WRLCK) != 0) {
    close(held);
    signal(SIGIO, oldHandler);
    GTEST_SKIP() << "no lease can be taken here";
  }
  const auto r = t.summary();
  close(held);
  signal(SIGIO, oldHandler);
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(r.Out, summaryWithMissingX("go-missing"));
  EXPECT_EQ(maskLogLines(r.Err),
            "<time> discovered 2 packages in <elapsed>\n"
            "<time> cache file changed while being read: " +
                t.goMonth +
                "/x.json\n"
                "<time> compared 2 packages in <elapsed>\n");
}

// A value of `depth` levels, the top-level object included, with the
// releases of kCache after a deeply nested ignored key.
std::string nestedCache(std::size_t depth) {
  std::string s = "{\"ignored\":";
  s += std::string(depth - 1, '[');
  s += std::string(depth - 1, ']');
  s += "," + std::string(kCache).substr(1);
  return s;
}

TEST(HostileE2eTest, DeepNestingUnderAnIgnoredKey) {
  const struct {
    std::size_t depth;
    const char* xLabel;
  } cases[] = {{10000, "match"}, {10001, "go-missing"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.depth);
    tree t;
    writeFile(t.liveMonth + "/x.json", kCache);
    writeFile(t.goMonth + "/x.json", nestedCache(c.depth));
    const auto r = t.summary();
    EXPECT_EQ(r.Status, 0);
    EXPECT_EQ(r.Out, c.depth == 10000 ? summaryOfOneLabel("match", {"ok", "x"})
                                      : summaryWithMissingX(c.xLabel));
  }
}

// A LIVE cache file of about 200 MB: 200,000 releases of about 1 kB each,
// over 1,000 names and 10 versions. Read whole, decoded in one pass.
TEST(HostileE2eTest, LargeCacheFile) {
  TempDir dir;
  const std::string month = dir.sub("live/2026-03");
  testutil::makeDirs(month);
  testutil::makeDirs(dir.sub("go/2026-03"));
  {
    std::ofstream f(month + "/big.json", std::ios::binary);
    const std::string notes(950, 'z');
    f << "{\"releases\":[";
    for (int i = 0; i < 200000; ++i) {
      if (i > 0) f << ',';
      f << "{\"name\":\"big-" << i % 1000 << ".tar.gz\",\"version\":\"1."
        << i % 10 << ".0\",\"os\":\"linux\",\"notes\":\"" << notes << "\"}";
    }
    f << "]}";
    ASSERT_TRUE(f.good());
  }
  ASSERT_GT(std::filesystem::file_size(month + "/big.json"), 200000000u);

  const testutil::command c =
      testutil::releasediffCommand({"-live", "live", "-go", "go"});
  const auto r = testutil::run(c.Program, c.Argv, dir.path(), 300);
  EXPECT_FALSE(r.TimedOut);
  EXPECT_EQ(r.Status, 0);
  // Names sort byte-wise: big-0, big-1, big-10, big-100, big-101, ...
  std::string expected =
      "=== big ===\n"
      "  Categories: go-missing\n"
      "  Live: 200000 assets, 10 versions  |  Go: 0 assets, 0 versions\n"
      "  Only in LIVE (1000):\n";
  for (const char* n :
       {"0",   "1",   "10",  "100", "101", "102", "103", "104", "105", "106",
        "107", "108", "109", "11",  "110", "111", "112", "113", "114", "115"}) {
    expected += std::string("    - big-") + n + ".tar.gz\n";
  }
  expected += "    ... and 980 more\n\n";
  EXPECT_EQ(r.Out, expected);
  EXPECT_EQ(maskLogLines(r.Err), logLines(1));
}

}  // namespace
