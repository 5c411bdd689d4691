#include "cmd/releasediff/fsys.h"

#include <gtest/gtest.h>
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
  const pid_t pid = fork();
  if (pid == 0) _exit(probe());
  if (pid < 0) return -2;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(5);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -3;
}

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

  const auto entries = listDirectory(tmp.sub("root"));
  ASSERT_TRUE(entries.has_value());
  const std::vector<std::pair<std::string, bool>> want = {
      {".hidden", false}, {"dangling", false}, {"fifo", false}, {"file", false},
      {"linkdir", false}, {"linkfile", false}, {"sub", true},
  };
  EXPECT_EQ(sortedEntries(*entries), want);
}

TEST(ListDirectoryTest, EmptyDirectoryIsAnEmptyListing) {
  TempDir tmp;
  const auto entries = listDirectory(tmp.path());
  ASSERT_TRUE(entries.has_value());
  EXPECT_TRUE(entries->empty());
}

TEST(ListDirectoryTest, RootGivenAsLinkIsListed) {
  TempDir tmp;
  makeDirs(tmp.sub("real/2026-03"));
  ASSERT_EQ(symlink("real", tmp.sub("root").c_str()), 0);
  const auto entries = listDirectory(tmp.sub("root"));
  ASSERT_TRUE(entries.has_value());
  const std::vector<std::pair<std::string, bool>> want = {{"2026-03", true}};
  EXPECT_EQ(sortedEntries(*entries), want);
}

TEST(ListDirectoryTest, FailsOnWhatIsNotAListableDirectory) {
  TempDir tmp;
  writeFile(tmp.sub("file"), "x");
  ASSERT_EQ(mkfifo(tmp.sub("fifo").c_str(), 0600), 0);
  ASSERT_EQ(symlink("nowhere", tmp.sub("dangling").c_str()), 0);
  for (const std::string& path :
       {std::string(), tmp.sub("missing"), tmp.sub("file"), tmp.sub("fifo"),
        tmp.sub("dangling")}) {
    const int status =
        runWithDeadline([&] { return listDirectory(path) ? 1 : 0; });
    EXPECT_EQ(status, 0) << "path \"" << path << "\"";
  }
}

TEST(ListDirectoryTest, FailsOnUnreadableDirectory) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  TempDir tmp;
  makeDirs(tmp.sub("locked/inner"));
  ASSERT_EQ(chmod(tmp.sub("locked").c_str(), 0), 0);
  EXPECT_FALSE(listDirectory(tmp.sub("locked")).has_value());
}

TEST(ReadRegularFileTest, ReadsTheWholeContent) {
  TempDir tmp;
  const std::string content("{\"releases\":[]}\n\0tail", 21);
  writeFile(tmp.sub("go.json"), content);
  writeFile(tmp.sub("empty.json"), "");
  ASSERT_EQ(symlink("go.json", tmp.sub("link.json").c_str()), 0);
  const std::pair<const char*, std::string> cases[] = {
      {"go.json", content}, {"link.json", content}, {"empty.json", ""}};
  for (const auto& [name, want] : cases) {
    const auto got = readRegularFile(tmp.sub(name));
    ASSERT_TRUE(got.has_value()) << name;
    EXPECT_EQ(got->View(), want) << name;
  }
}

TEST(ReadRegularFileTest, LargeFileIsReadWhole) {
  TempDir tmp;
  std::string content;
  for (int i = 0; content.size() < (3u << 20); ++i) {
    content += std::to_string(i);
    content.push_back(i % 7 == 0 ? '\n' : ' ');
  }
  writeFile(tmp.sub("big.json"), content);
  const auto got = readRegularFile(tmp.sub("big.json"));
  ASSERT_TRUE(got.has_value());
  ASSERT_EQ(got->Size(), content.size());
  EXPECT_TRUE(got->View() == content);
}

TEST(ReadRegularFileTest, RefusesWhatIsNotARegularFile) {
  TempDir tmp;
  makeDirs(tmp.sub("x.json"));
  ASSERT_EQ(mkfifo(tmp.sub("fifo.json").c_str(), 0600), 0);
  ASSERT_EQ(symlink("fifo.json", tmp.sub("fifolink.json").c_str()), 0);
  ASSERT_EQ(symlink("/dev/zero", tmp.sub("zero.json").c_str()), 0);
  ASSERT_EQ(symlink("/dev/null", tmp.sub("null.json").c_str()), 0);
  ASSERT_EQ(symlink("nowhere.json", tmp.sub("dangling.json").c_str()), 0);
  ASSERT_EQ(symlink("x.json", tmp.sub("dirlink.json").c_str()), 0);
  for (const char* name :
       {"missing.json", "x.json", "fifo.json", "fifolink.json", "zero.json",
        "null.json", "dangling.json", "dirlink.json"}) {
    const std::string path = tmp.sub(name);
    const int status =
        runWithDeadline([&] { return readRegularFile(path) ? 1 : 0; });
    EXPECT_EQ(status, 0) << name;
  }
  EXPECT_FALSE(readRegularFile("").has_value());
}

TEST(ReadRegularFileTest, RefusesUnreadableFile) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  TempDir tmp;
  writeFile(tmp.sub("secret.json"), "{}");
  ASSERT_EQ(chmod(tmp.sub("secret.json").c_str(), 0), 0);
  EXPECT_FALSE(readRegularFile(tmp.sub("secret.json")).has_value());
}

}  // namespace
