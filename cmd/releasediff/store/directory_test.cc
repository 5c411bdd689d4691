/*
 * Runs directory listing against real entries in temporary directories and checks both the entries
 * returned and the reason given on failure. `listAt` opens the path for lookup and lists through
 * that descriptor, so a failed opening reaches the tests as the listing's status. Entry order is
 * left to the file system, so comparisons with several names go through a sorted copy. The
 * permission case runs its listing without privileges, as root would be let into the directory.
 */
#include "store/directory.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "testing/failure_cases.h"
#include "testing/testutil.h"

namespace {

using testutil::expectFailures;
using testutil::makeDirs;
using testutil::pathCase;
using testutil::reasonCode;
using testutil::runUnprivileged;
using testutil::TempDir;
using testutil::writeFile;

// The listing of `path` as a run makes it: through the directory held open.
dirListing listAt(const std::string& path) {
  // The temporary directory object lives until the full expression ends, so its descriptor stays
  // open throughout the listing and is closed on return.
  return listDirectory(openLookupDirectory(path));
}

std::vector<std::pair<std::string, bool>> sortedEntries(
    const std::vector<dirEntry>& entries) {
  std::vector<std::pair<std::string, bool>> out;
  for (const dirEntry& e : entries) out.emplace_back(e.Name, e.IsDir);
  // Pairs compare by name first, so ".hidden" comes before "dangling" ('.' is 0x2E, 'd' 0x64).
  std::sort(out.begin(), out.end());
  return out;
}

TEST(ListDirectoryTest, EntriesByTheirOwnType) {
  TempDir tmp;
  makeDirs(tmp.sub("root/sub"));
  makeDirs(tmp.sub("target"));
  writeFile(tmp.sub("root/file"), "x");
  writeFile(tmp.sub("root/.hidden"), "");
  ASSERT_EQ(symlink(tmp.sub("target").c_str(), tmp.sub("root/linkdir").c_str()),
            0);
  // A relative target is resolved from the link's own directory, so this one reaches root/file.
  ASSERT_EQ(symlink("file", tmp.sub("root/linkfile").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", tmp.sub("root/dangling").c_str()), 0);
  ASSERT_EQ(mkfifo(tmp.sub("root/fifo").c_str(), 0600), 0);

  const dirListing listing = listAt(tmp.sub("root"));
  ASSERT_EQ(listing.Status.Failure, fileFailure::kNone);
  const std::vector<std::pair<std::string, bool>> want = {
      {".hidden", false}, {"dangling", false}, {"fifo", false}, {"file", false},
      {"linkdir", false}, {"linkfile", false}, {"sub", true},
  };
  // "linkdir" leads to a directory yet is expected as false: the type is that of the link itself.
  EXPECT_EQ(sortedEntries(listing.Entries), want);
  // Listed as regular files: those whose entries are, never a link to one.
  std::vector<std::string> regular;
  for (const dirEntry& e : listing.Entries) {
    if (e.Listed == listedType::kRegularFile) regular.push_back(e.Name);
  }
  std::sort(regular.begin(), regular.end());
  EXPECT_EQ(regular, (std::vector<std::string>{".hidden", "file"}));
}

TEST(ListDirectoryTest, EmptyDirectoryIsAnEmptyListing) {
  TempDir tmp;
  const dirListing listing = listAt(tmp.path());
  EXPECT_EQ(listing.Status.Failure, fileFailure::kNone);
  EXPECT_TRUE(listing.Entries.empty());
}

TEST(ListDirectoryTest, RootGivenAsLinkIsListed) {
  TempDir tmp;
  makeDirs(tmp.sub("real/2026-03"));
  // Unlike a link among the entries, a link given as the path to list is followed.
  ASSERT_EQ(symlink("real", tmp.sub("root").c_str()), 0);
  const dirListing listing = listAt(tmp.sub("root"));
  ASSERT_EQ(listing.Status.Failure, fileFailure::kNone);
  const std::vector<std::pair<std::string, bool>> want = {{"2026-03", true}};
  EXPECT_EQ(sortedEntries(listing.Entries), want);
}

TEST(ListDirectoryTest, FailsOnWhatIsNotAListableDirectory) {
  TempDir tmp;
  writeFile(tmp.sub("file"), "x");
  ASSERT_EQ(mkfifo(tmp.sub("fifo").c_str(), 0600), 0);
  ASSERT_EQ(symlink("nowhere", tmp.sub("dangling").c_str()), 0);
  // A link to itself can never be resolved; the opening fails with ELOOP, which is reported as
  // kReadError.
  ASSERT_EQ(symlink("loop", tmp.sub("loop").c_str()), 0);
  const std::vector<pathCase> cases = {
      {"", fileFailure::kNotFound},
      {tmp.sub("missing"), fileFailure::kNotFound},
      {tmp.sub("dangling"), fileFailure::kNotFound},
      {tmp.sub("file"), fileFailure::kNotDirectory},
      {tmp.sub("file/sub"), fileFailure::kNotDirectory},
      {tmp.sub("fifo"), fileFailure::kNotDirectory},
      {tmp.sub("loop"), fileFailure::kReadError},
  };
  expectFailures(cases, [](const std::string& path) {
    const dirListing listing = listAt(path);
    // The second value is true if a failed listing still carries entries.
    return std::pair(listing.Status.Failure, !listing.Entries.empty());
  });
}

TEST(ListDirectoryTest, FailsOnUnreadableDirectory) {
  TempDir tmp;
  // Another user must be able to pass through the temporary directory, so that only "locked" can
  // refuse.
  ASSERT_EQ(chmod(tmp.path().c_str(), 0755), 0);
  makeDirs(tmp.sub("locked/inner"));
  // The mode is cleared only after "inner" exists, since an unprivileged owner could no longer
  // create it afterwards.
  ASSERT_EQ(chmod(tmp.sub("locked").c_str(), 0), 0);
  const int status = runUnprivileged(
      [&] { return reasonCode(listAt(tmp.sub("locked")).Status.Failure); });
  // 77 is the status that means the listing could not be tried, so it must be checked before the
  // comparison.
  if (status == 77) GTEST_SKIP() << "no unprivileged user to run as";
  EXPECT_EQ(status, reasonCode(fileFailure::kNoPermission));
}

}  // namespace
