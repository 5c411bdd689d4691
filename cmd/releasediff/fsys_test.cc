/*
 * Exercises directory listing and regular-file reading on real entries in a temporary directory:
 * plain files, links, FIFOs, devices and entries without permissions. Probes that could block, or
 * that need another user, run in a forked child and come back as an exit status: the numeric
 * failure reason, plus 50 when the data is not as wanted, or 77 when no unprivileged user can be
 * had. Reads take two steps, opening a lookup directory and then reading a name through it; a
 * failure of the first step is kept in the object and returned by the second.
 */
#include "cmd/releasediff/fsys.h"

#include <grp.h>
#include <gtest/gtest.h>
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

#include "cmd/releasediff/testutil.h"

namespace {

using testutil::makeDirs;
using testutil::TempDir;
using testutil::writeFile;

// Runs `probe` in a child process and returns its exit status, or -1 when
// it has not finished within a few seconds (it is then killed). A fault that
// blocks or reads without end thus fails the test instead of hanging it.
int runWithDeadline(const std::function<int()>& probe) {
  // The child works on a copy of the parent's memory, so nothing `probe` changes is seen here; its
  // exit status is the one result.
  const pid_t pid = fork();
  // _exit skips the exit handlers and destructors the child inherited from the test process. The
  // status keeps only 8 bits, so probes must return 0 to 255, which also keeps them apart from the
  // negative codes of this function.
  if (pid == 0) _exit(probe());
  if (pid < 0) return -2;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(5);
  int status = 0;
  // With WNOHANG, waitpid gives 0 as long as the child is still running.
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // Reaps the killed child, which would otherwise stay behind as a zombie.
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // -3 stands for a child ended by a signal, such as a crash in the probe.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -3;
}

// Runs `probe` under runWithDeadline as a user for whom permission bits
// hold: as it is, or, when the tests run as root, as "nobody". 77 when no
// such user can be had.
int runUnprivileged(const std::function<int()>& probe) {
  const passwd* nobody = geteuid() == 0 ? getpwnam("nobody") : nullptr;
  if (geteuid() == 0 && nobody == nullptr) return 77;
  // The 0 is a mere filler: the child below changes its ids only when running as root, and then
  // `nobody` is not null.
  const uid_t uid = nobody ? nobody->pw_uid : 0;
  const gid_t gid = nobody ? nobody->pw_gid : 0;
  return runWithDeadline([&] {
    // The user id must go last: once it is given up, the process may no longer change its groups.
    // All this happens in the child, so the test process itself stays root.
    if (geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)) {
      return 77;
    }
    return probe();
  });
}

// Codes run from 0 for kNone to 5 for kReadError, well below the 50 and 77 that the probes use as
// marks.
int reasonCode(fileFailure f) { return static_cast<int>(f); }

using pathCase = std::pair<std::string, fileFailure>;

// Runs `attempt` on each path in a child process, which reports the reason
// and whether data came with it (a fault as well), and expects the reason.
template <class Attempt>
void expectFailures(const std::vector<pathCase>& cases, Attempt attempt) {
  for (const auto& [path, want] : cases) {
    const int status = runWithDeadline([&] {
      const auto [failure, gotData] = attempt(path);
      // A missing path that still yielded data would give 1 + 50 = 51 and so fail against the
      // expected 1.
      return reasonCode(failure) + (gotData ? 50 : 0);
    });
    EXPECT_EQ(status, reasonCode(want)) << "path \"" << path << "\"";
  }
}

// Listings come in no particular order, so they are sorted before being compared.
std::vector<std::pair<std::string, bool>> sortedEntries(
    const std::vector<dirEntry>& entries) {
  std::vector<std::pair<std::string, bool>> out;
  for (const dirEntry& e : entries) out.emplace_back(e.Name, e.IsDir);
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
  ASSERT_EQ(symlink("file", tmp.sub("root/linkfile").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", tmp.sub("root/dangling").c_str()), 0);
  ASSERT_EQ(mkfifo(tmp.sub("root/fifo").c_str(), 0600), 0);

  const dirListing listing = listDirectory(tmp.sub("root"));
  ASSERT_EQ(listing.Failure, fileFailure::kNone);
  // Only the real directory counts as one: linkdir leads to a directory but is itself a link, and
  // the type of the entry decides.
  const std::vector<std::pair<std::string, bool>> want = {
      {".hidden", false}, {"dangling", false}, {"fifo", false}, {"file", false},
      {"linkdir", false}, {"linkfile", false}, {"sub", true},
  };
  EXPECT_EQ(sortedEntries(listing.Entries), want);
}

TEST(ListDirectoryTest, EmptyDirectoryIsAnEmptyListing) {
  TempDir tmp;
  const dirListing listing = listDirectory(tmp.path());
  EXPECT_EQ(listing.Failure, fileFailure::kNone);
  EXPECT_TRUE(listing.Entries.empty());
}

TEST(ListDirectoryTest, RootGivenAsLinkIsListed) {
  TempDir tmp;
  makeDirs(tmp.sub("real/2026-03"));
  // The root itself is opened with links followed, unlike the entries found inside it.
  ASSERT_EQ(symlink("real", tmp.sub("root").c_str()), 0);
  const dirListing listing = listDirectory(tmp.sub("root"));
  ASSERT_EQ(listing.Failure, fileFailure::kNone);
  const std::vector<std::pair<std::string, bool>> want = {{"2026-03", true}};
  EXPECT_EQ(sortedEntries(listing.Entries), want);
}

TEST(ListDirectoryTest, FailsOnWhatIsNotAListableDirectory) {
  TempDir tmp;
  writeFile(tmp.sub("file"), "x");
  ASSERT_EQ(mkfifo(tmp.sub("fifo").c_str(), 0600), 0);
  ASSERT_EQ(symlink("nowhere", tmp.sub("dangling").c_str()), 0);
  ASSERT_EQ(symlink("loop", tmp.sub("loop").c_str()), 0);
  // The FIFO is refused by O_DIRECTORY instead of waiting for a writer. The loop gives ELOOP,
  // which has no reason of its own and falls to kReadError.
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
    const dirListing listing = listDirectory(path);
    return std::pair(listing.Failure, !listing.Entries.empty());
  });
}

TEST(ListDirectoryTest, FailsOnUnreadableDirectory) {
  TempDir tmp;
  // Lets the other user pass through the temporary directory; otherwise that directory would be
  // what refuses, with the same reason, and the locked one would go untested.
  ASSERT_EQ(chmod(tmp.path().c_str(), 0755), 0);
  makeDirs(tmp.sub("locked/inner"));
  ASSERT_EQ(chmod(tmp.sub("locked").c_str(), 0), 0);
  const int status = runUnprivileged(
      [&] { return reasonCode(listDirectory(tmp.sub("locked")).Failure); });
  if (status == 77) GTEST_SKIP() << "no unprivileged user to run as";
  EXPECT_EQ(status, reasonCode(fileFailure::kNoPermission));
}

// The entry `name` of the directory `dir`, read as a run reads it.
memory::PaddedBuffer readEntry(const std::string& dir, const std::string& name,
                               fileFailure& failure) {
  const lookupDirectory d = openLookupDirectory(dir);
  memory::PaddedBuffer data;
  failure = readRegularFileAt(d, name, data);
  return data;
}

TEST(ReadRegularFileAtTest, ReadsTheWholeContent) {
  TempDir tmp;
  // The explicit length keeps the NUL and what follows: 15 bytes of JSON, a newline, the NUL and
  // "tail" make 21. Without it the string would end at 16.
  const std::string content("{\"releases\":[]}\n\0tail", 21);
  writeFile(tmp.sub("go.json"), content);
  writeFile(tmp.sub("empty.json"), "");
  ASSERT_EQ(symlink("go.json", tmp.sub("link.json").c_str()), 0);
  const std::pair<const char*, std::string> cases[] = {
      {"go.json", content}, {"link.json", content}, {"empty.json", ""}};
  for (const auto& [name, want] : cases) {
    // Starts as a failure, so a read that never sets it cannot pass.
    fileFailure failure = fileFailure::kReadError;
    const memory::PaddedBuffer got = readEntry(tmp.path(), name, failure);
    ASSERT_EQ(failure, fileFailure::kNone) << name;
    EXPECT_EQ(got.View(), want) << name;
  }
}

TEST(ReadRegularFileAtTest, LargeFileIsReadWhole) {
  TempDir tmp;
  std::string content;
  // Running numbers up to at least 3 MiB make the content differ from place to place, so a chunk
  // that is lost, repeated or misplaced shows.
  for (int i = 0; content.size() < (3u << 20); ++i) {
    content += std::to_string(i);
    content.push_back(i % 7 == 0 ? '\n' : ' ');
  }
  writeFile(tmp.sub("big.json"), content);
  fileFailure failure = fileFailure::kReadError;
  const memory::PaddedBuffer got = readEntry(tmp.path(), "big.json", failure);
  ASSERT_EQ(failure, fileFailure::kNone);
  ASSERT_EQ(got.Size(), content.size());
  // Compared as a bool so that a mismatch does not print megabytes of content.
  EXPECT_TRUE(got.View() == content);
}

// Entries of `tmp` that are not regular files, or not there, and the reason
// each must give, as names relative to `tmp`.
std::vector<pathCase> oddEntries(const TempDir& tmp) {
  makeDirs(tmp.sub("x.json"));
  writeFile(tmp.sub("file"), "{}");
  // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns a
  // value.
  EXPECT_EQ(mkfifo(tmp.sub("fifo.json").c_str(), 0600), 0);
  EXPECT_EQ(symlink("fifo.json", tmp.sub("fifolink.json").c_str()), 0);
  EXPECT_EQ(symlink("/dev/zero", tmp.sub("zero.json").c_str()), 0);
  EXPECT_EQ(symlink("/dev/null", tmp.sub("null.json").c_str()), 0);
  EXPECT_EQ(symlink("nowhere.json", tmp.sub("dangling.json").c_str()), 0);
  EXPECT_EQ(symlink("x.json", tmp.sub("dirlink.json").c_str()), 0);
  EXPECT_EQ(symlink("loop.json", tmp.sub("loop.json").c_str()), 0);
  // A plain file used as a directory gives kNotFound here, while a listing calls it kNotDirectory.
  // Links are followed before the type is judged, so the devices and the FIFO are turned down
  // without being opened.
  return {
      {"missing.json", fileFailure::kNotFound},
      {"dangling.json", fileFailure::kNotFound},
      {"file/go.json", fileFailure::kNotFound},
      {"x.json", fileFailure::kNotRegularFile},
      {"dirlink.json", fileFailure::kNotRegularFile},
      {"fifo.json", fileFailure::kNotRegularFile},
      {"fifolink.json", fileFailure::kNotRegularFile},
      {"zero.json", fileFailure::kNotRegularFile},
      {"null.json", fileFailure::kNotRegularFile},
      {"loop.json", fileFailure::kReadError},
  };
}

// What is not a regular file, or not there, gives its reason, and a buffer
// that held a file before holds nothing after a failure.
TEST(ReadRegularFileAtTest, JudgesEntriesAsReadingTheirPathDoes) {
  TempDir tmp;
  const std::vector<pathCase> cases = oddEntries(tmp);
  writeFile(tmp.sub("go.json"), "{\"releases\":[]}");
  const lookupDirectory dir = openLookupDirectory(tmp.path());
  ASSERT_EQ(dir.Failure, fileFailure::kNone);
  memory::PaddedBuffer data;
  // Fills the buffer first. Each child forked below inherits this filled copy, so every case, not
  // just the first, must clear old content.
  ASSERT_EQ(readRegularFileAt(dir, "go.json", data), fileFailure::kNone);
  EXPECT_EQ(data.View(), "{\"releases\":[]}");
  expectFailures(cases, [&](const std::string& name) {
    const fileFailure failure = readRegularFileAt(dir, name, data);
    return std::pair(failure, data.Size() != 0);
  });
}

TEST(ReadRegularFileAtTest, DirectoryThatCannotBeOpenedGivesItsReason) {
  TempDir tmp;
  writeFile(tmp.sub("plain"), "{}");
  // The empty path is never opened and keeps the default reason; the plain file fails with
  // ENOTDIR, which counts as not found for lookups.
  const std::vector<pathCase> cases = {
      {"", fileFailure::kNotFound},
      {tmp.sub("missing"), fileFailure::kNotFound},
      {tmp.sub("plain"), fileFailure::kNotFound},
  };
  for (const auto& [path, want] : cases) {
    const lookupDirectory dir = openLookupDirectory(path);
    EXPECT_EQ(dir.Failure, want) << path;
    memory::PaddedBuffer data("old");
    // With no descriptor held, the read returns the stored reason and empties the buffer without
    // looking at the name.
    EXPECT_EQ(readRegularFileAt(dir, "plain", data), want) << path;
    EXPECT_EQ(data.Size(), 0u) << path;
  }
}

// Reading a path through a directory needs permission to search it, not to
// list it; a directory opened for lookups must not ask for more.
TEST(ReadRegularFileAtTest, SearchableUnlistableDirectoryGivesItsFiles) {
  TempDir tmp;
  ASSERT_EQ(chmod(tmp.path().c_str(), 0755), 0);
  writeFile(tmp.sub("month/go.json"), "{}");
  ASSERT_EQ(chmod(tmp.sub("month/go.json").c_str(), 0644), 0);
  // Search permission only, set after the file is in place because the mode also forbids adding
  // entries.
  ASSERT_EQ(chmod(tmp.sub("month").c_str(), 0111), 0);
  const int status = runUnprivileged([&] {
    memory::PaddedBuffer data;
    const lookupDirectory dir = openLookupDirectory(tmp.sub("month"));
    const fileFailure failure = readRegularFileAt(dir, "go.json", data);
    return reasonCode(failure) + (data.View() == "{}" ? 0 : 50);
  });
  // Gives the directory its usual rights back before the skip or the check, so it happens on
  // either way out.
  chmod(tmp.sub("month").c_str(), 0755);
  if (status == 77) GTEST_SKIP() << "no unprivileged user to run as";
  EXPECT_EQ(status, reasonCode(fileFailure::kNone));
}

TEST(ReadRegularFileAtTest, RefusesUnreadableFile) {
  TempDir tmp;
  ASSERT_EQ(chmod(tmp.path().c_str(), 0755), 0);
  writeFile(tmp.sub("secret.json"), "{}");
  ASSERT_EQ(chmod(tmp.sub("secret.json").c_str(), 0), 0);
  // Looking at the file needs only search permission on its directory, so the refusal comes from
  // opening it.
  const int status = runUnprivileged([&] {
    // Starts as success, so a reason that is never set fails the check below.
    fileFailure failure = fileFailure::kNone;
    readEntry(tmp.path(), "secret.json", failure);
    return reasonCode(failure);
  });
  if (status == 77) GTEST_SKIP() << "no unprivileged user to run as";
  EXPECT_EQ(status, reasonCode(fileFailure::kNoPermission));
}

}  // namespace
