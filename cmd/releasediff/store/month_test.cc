#include "store/month.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "testing/failing_calls.h"
#include "testing/testutil.h"

namespace {

using testutil::call;
using testutil::failingCalls;
using testutil::makeDirs;
using testutil::TempDir;
using testutil::writeFile;

// The name of the newest month of `root` as a run opens it; "" for none.
std::string latestMonth(const std::string& root) {
  const cacheMonth month = findLatestMonth(root);
  EXPECT_EQ(month.Status.Failure, fileFailure::kNone) << root;
  EXPECT_EQ(month.Dir.Fd >= 0, !month.Path.empty()) << root;
  return month.Path.empty() ? "" : month.Path.substr(root.size() + 1);
}

TEST(FindLatestMonthTest, GreatestSevenByteDirectoryWithDash) {
  TempDir tmp;
  for (const char* d : {"2025-11", "2026-03", "2026-12", "2026-3", "latest"}) {
    makeDirs(tmp.sub(d));
  }
  writeFile(tmp.sub("2027-01"), "not a directory");
  EXPECT_EQ(latestMonth(tmp.path()), "2026-12");
}

TEST(FindLatestMonthTest, OnlyLengthAndFifthByteMatter) {
  struct monthCase {
    std::vector<std::string> dirs;
    std::string want;
  };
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
  writeFile(tmp.sub("file"), "");
  EXPECT_EQ(latestMonth(tmp.sub("missing")), "");
  EXPECT_EQ(latestMonth(tmp.sub("file")), "");
  EXPECT_EQ(latestMonth(""), "");
}

// A root that cannot be listed for a reason of the moment is listed all
// the same; one that cannot be listed for a fault of the machine, or stays
// busy, is a failure of the run that names the root, never a root without
// months (which would say that the cache holds none); so is a month that
// cannot be opened for such a reason.
TEST(FindLatestMonthTest, RootThatFailsToListIsAFailureNotAnEmptyRoot) {
  TempDir tmp;
  makeDirs(tmp.sub("root/2026-03"));
  const std::string root = tmp.sub("root");
  const std::string month = root + "/2026-03";
  // The openings: the root, /proc/self/fd beside it, the root again to be
  // listed, then the month.
  const struct {
    const char* what;
    std::vector<testutil::callFailure> failures;
    fileFailure want;
    int error;
    std::string path;    // of the month found
    std::string failed;  // the path the failure names
  } cases[] = {
      {"interrupted",
       {{call::kReaddir, EINTR}},
       fileFailure::kNone,
       0,
       month,
       ""},
      {"busy for a moment",
       {{call::kReaddir, EAGAIN}},
       fileFailure::kNone,
       0,
       month,
       ""},
      {"listing failing",
       {{call::kReaddir, EIO}},
       fileFailure::kCannotList,
       EIO,
       "",
       root},
      {"listing busy throughout",
       {{call::kReaddir, EAGAIN, 1, -1}},
       fileFailure::kCannotList,
       EAGAIN,
       "",
       root},
      {"opening the root failing",
       {{call::kOpenAt, EIO}},
       fileFailure::kCannotList,
       EIO,
       "",
       root},
      {"opening the month failing",
       {{call::kOpenAt, EIO, 4}},
       fileFailure::kCannotOpen,
       EIO,
       month,
       month},
      {"no grain told",
       {{call::kFstatfs, EIO}},
       fileFailure::kNone,
       0,
       month,
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const failingCalls calls(c.failures);
    readOptions o;
    o.Calls = &calls;
    const cacheMonth found = findLatestMonth(root, o);
    EXPECT_EQ(found.Status.Failure, c.want);
    EXPECT_EQ(found.Status.Error, c.error);
    EXPECT_EQ(found.Path, c.path);
    EXPECT_EQ(found.FailedPath, c.failed);
  }
}

}  // namespace
