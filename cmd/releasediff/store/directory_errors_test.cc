// Directories whose openings and listings meet failing system calls, and
// directories that can be read but not searched.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "store/directory.h"
#include "store/read_file.h"
#include "testing/failing_calls.h"
#include "testing/failure_cases.h"
#include "testing/testutil.h"

namespace {

using testutil::call;
using testutil::callFailure;
using testutil::failingCalls;
using testutil::makeDirs;
using testutil::reasonCode;
using testutil::runUnprivileged;
using testutil::TempDir;
using testutil::writeFile;

// The names of a listing with whether each is a directory, sorted.
std::vector<std::pair<std::string, bool>> sortedEntries(
    const dirListing& listing) {
  std::vector<std::pair<std::string, bool>> out;
  for (const dirEntry& e : listing.Entries) out.emplace_back(e.Name, e.IsDir);
  std::sort(out.begin(), out.end());
  return out;
}

// A signal or a busy moment is no fact about a directory: its call is made
// again (after a pause, while busy, a few times), wherever in the opening
// or the listing it comes, and the listing is whole. A directory still
// busy after the tries, a device that fails, or the process's own limits
// fail the listing with the reason, for the run to end on; a directory
// the process may not read is not listed, for a reason of its own. What
// closing the listing says is not looked at. The calls here are those of
// the listing; the first opening is that of the directory to list, through
// /proc.
TEST(ListDirectoryTest, FailingCallsAreMadeAgainOrEndTheListing) {
  TempDir tmp;
  makeDirs(tmp.sub("dir/sub"));
  writeFile(tmp.sub("dir/file"), "x");
  const std::vector<std::pair<std::string, bool>> whole = {{"file", false},
                                                           {"sub", true}};
  const int every = -1;
  const struct {
    const char* what;
    std::vector<callFailure> failures;
    bool unknownTypes;  // listed without types: each entry is looked at
    fileFailure want;
    int error;
    int pauses;
  } cases[] = {
      {"opening interrupted",
       {{call::kOpenAt, EINTR}},
       false,
       fileFailure::kNone,
       0,
       0},
      {"opening busy",
       {{call::kOpenAt, EAGAIN}},
       false,
       fileFailure::kNone,
       0,
       1},
      {"opening busy throughout",
       {{call::kOpenAt, EAGAIN, 1, every}},
       false,
       fileFailure::kCannotList,
       EAGAIN,
       3},
      {"opening failing",
       {{call::kOpenAt, EIO}},
       false,
       fileFailure::kCannotList,
       EIO,
       0},
      {"reading interrupted",
       {{call::kReaddir, EINTR, 2, 2}},
       false,
       fileFailure::kNone,
       0,
       0},
      {"reading busy",
       {{call::kReaddir, EAGAIN, 3}},
       false,
       fileFailure::kNone,
       0,
       1},
      // Signals between the busy tries are not counted as tries.
      {"reading busy and interrupted in turn",
       {{call::kReaddir, EAGAIN, 2},
        {call::kReaddir, EINTR, 3, 3},
        {call::kReaddir, EAGAIN, 6}},
       false,
       fileFailure::kNone,
       0,
       2},
      {"reading busy throughout",
       {{call::kReaddir, EAGAIN, 2, every}},
       false,
       fileFailure::kCannotList,
       EAGAIN,
       3},
      {"reading failing part way",
       {{call::kReaddir, EIO, 3}},
       false,
       fileFailure::kCannotList,
       EIO,
       0},
      {"reading refused",
       {{call::kReaddir, EACCES}},
       false,
       fileFailure::kNoPermission,
       0,
       0},
      {"no memory for the stream",
       {{call::kFdopendir, ENOMEM}},
       false,
       fileFailure::kCannotList,
       ENOMEM,
       0},
      {"closing failing",
       {{call::kClosedir, EIO}},
       false,
       fileFailure::kNone,
       0,
       0},
      {"without types", {}, true, fileFailure::kNone, 0, 0},
      {"a look interrupted",
       {{call::kFstatAt, EINTR}},
       true,
       fileFailure::kNone,
       0,
       0},
      {"a look busy",
       {{call::kFstatAt, EAGAIN, 2}},
       true,
       fileFailure::kNone,
       0,
       1},
      {"a look failing",
       {{call::kFstatAt, EIO, 2}},
       true,
       fileFailure::kCannotList,
       EIO,
       0},
  };
  const lookupDirectory dir = openLookupDirectory(tmp.sub("dir"));
  ASSERT_EQ(dir.Status.Failure, fileFailure::kNone);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    failingCalls calls(c.failures);
    calls.UnknownTypes = c.unknownTypes;
    int pauses = 0;
    readOptions o;
    o.Calls = &calls;
    o.Pause = [&pauses](int) { ++pauses; };
    const dirListing listing = listDirectory(dir, o);
    EXPECT_EQ(listing.Status.Failure, c.want);
    EXPECT_EQ(listing.Status.Error, c.error)
        << std::strerror(listing.Status.Error);
    if (c.want == fileFailure::kNone) {
      EXPECT_EQ(sortedEntries(listing), whole);
    } else {
      EXPECT_TRUE(listing.Entries.empty());
    }
    EXPECT_EQ(pauses, c.pauses);
  }
}

// The tries of a busy directory draw on the run's budget of waits: once it
// is spent, a directory still busy fails at once.
TEST(ListDirectoryTest, BusyDirectoryDrawsOnTheBudget) {
  TempDir tmp;
  writeFile(tmp.sub("dir/file"), "x");
  const lookupDirectory dir = openLookupDirectory(tmp.sub("dir"));
  for (const int budgetMs : {1000, 30, 0}) {
    SCOPED_TRACE(budgetMs);
    const failingCalls calls({{call::kReaddir, EAGAIN, 1, -1}});
    waitBudget budget{budgetMs};
    std::vector<int> pauses;
    readOptions o;
    o.Calls = &calls;
    o.Budget = &budget;
    o.Pause = [&pauses](int ms) { pauses.push_back(ms); };
    const dirListing listing = listDirectory(dir, o);
    EXPECT_EQ(listing.Status.Failure, fileFailure::kCannotList);
    EXPECT_EQ(listing.Status.Error, EAGAIN);
    const std::vector<int> want = budgetMs == 1000
                                      ? std::vector<int>{20, 20, 20}
                                  : budgetMs == 30 ? std::vector<int>{20, 10}
                                                   : std::vector<int>{};
    EXPECT_EQ(pauses, want);
  }
}

// Opening a directory to hold it meets the same calls: a signal or a busy
// moment is waited out, a device that fails is the machine's.
TEST(ListDirectoryTest, OpeningADirectoryIsMadeAgainOrFails) {
  TempDir tmp;
  makeDirs(tmp.sub("dir"));
  const struct {
    const char* what;
    std::vector<callFailure> failures;
    fileFailure want;
    int error;
  } cases[] = {
      {"interrupted", {{call::kOpenAt, EINTR}}, fileFailure::kNone, 0},
      {"busy", {{call::kOpenAt, EAGAIN}}, fileFailure::kNone, 0},
      {"failing", {{call::kOpenAt, EIO}}, fileFailure::kCannotOpen, EIO},
      {"refused", {{call::kOpenAt, EACCES}}, fileFailure::kNoPermission, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const failingCalls calls(c.failures);
    readOptions o;
    o.Calls = &calls;
    const lookupDirectory dir = openLookupDirectory(tmp.sub("dir"), o);
    EXPECT_EQ(dir.Status.Failure, c.want);
    EXPECT_EQ(dir.Status.Error, c.error);
    EXPECT_EQ(dir.Fd >= 0, c.want == fileFailure::kNone);
  }
}

// A directory that may be read but not searched (mode 0644) is listed, as
// reading its entries needs no more: its entries come with their types,
// and its files, which cannot be opened, are not read. That holds through
// /proc, and without it by the directory's text, which must still name the
// directory held: a text that names another directory by now is a
// directory that changed.
TEST(ListDirectoryTest, ReadableDirectoryThatCannotBeSearchedIsListed) {
  TempDir tmp;
  ASSERT_EQ(chmod(tmp.path().c_str(), 0755), 0);
  writeFile(tmp.sub("month/go.json"), "{}");
  makeDirs(tmp.sub("month/sub"));
  makeDirs(tmp.sub("other"));
  makeDirs(tmp.sub("no-proc"));
  ASSERT_EQ(chmod(tmp.sub("month").c_str(), 0644), 0);
  const struct {
    const char* what;
    bool withProc;
    std::string text;  // the text the directory is named by
    fileFailure want;
  } cases[] = {
      {"through /proc", true, tmp.sub("month"), fileFailure::kNone},
      {"by its text", false, tmp.sub("month"), fileFailure::kNone},
      {"by a text that names another", false, tmp.sub("other"),
       fileFailure::kChanging},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int status = runUnprivileged([&] {
      lookupDirectory dir = openLookupDirectory(tmp.sub("month"));
      if (dir.Status.Failure != fileFailure::kNone) return 60;
      if (!c.withProc) {
        close(dir.OwnFds);
        dir.OwnFds = open(tmp.sub("no-proc").c_str(), O_PATH | O_DIRECTORY);
      }
      dir.Path = c.text;
      const dirListing listing = listDirectory(dir);
      const std::vector<std::pair<std::string, bool>> want = {
          {"go.json", false}, {"sub", true}};
      const bool listed = c.want == fileFailure::kNone
                              ? sortedEntries(listing) == want
                              : listing.Entries.empty();
      memory::PaddedBuffer data;
      const fileFailure read =
          readRegularFileAt(dir, "go.json", data, readOptions()).Failure;
      return reasonCode(listing.Status.Failure) + (listed ? 0 : 50) +
             (read == fileFailure::kNoPermission ? 0 : 100);
    });
    if (status == 77) GTEST_SKIP() << "no unprivileged user to run as";
    EXPECT_EQ(status, reasonCode(c.want));
  }
  chmod(tmp.sub("month").c_str(), 0755);
}

}  // namespace
