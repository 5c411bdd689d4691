#include "store/read_file.h"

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
using testutil::runWithDeadline;
using testutil::TempDir;
using testutil::writeFile;

// A read without a clock: a fixture written just before is taken as it is.
const readOptions kOptions;

// The entry `name` of the directory `dir`, read as a run reads it.
memory::PaddedBuffer readEntry(const std::string& dir, const std::string& name,
                               fileFailure& failure) {
  const lookupDirectory d = openLookupDirectory(dir);
  memory::PaddedBuffer data;
  failure = readRegularFileAt(d, name, data, kOptions).Failure;
  return data;
}

TEST(ReadRegularFileAtTest, ReadsTheWholeContent) {
  TempDir tmp;
  const std::string content("{\"releases\":[]}\n\0tail", 21);
  writeFile(tmp.sub("go.json"), content);
  writeFile(tmp.sub("empty.json"), "");
  ASSERT_EQ(symlink("go.json", tmp.sub("link.json").c_str()), 0);
  const std::pair<const char*, std::string> cases[] = {
      {"go.json", content}, {"link.json", content}, {"empty.json", ""}};
  for (const auto& [name, want] : cases) {
    fileFailure failure = fileFailure::kReadError;
    const memory::PaddedBuffer got = readEntry(tmp.path(), name, failure);
    ASSERT_EQ(failure, fileFailure::kNone) << name;
    EXPECT_EQ(got.View(), want) << name;
  }
}

TEST(ReadRegularFileAtTest, LargeFileIsReadWhole) {
  TempDir tmp;
  std::string content;
  for (int i = 0; content.size() < (3u << 20); ++i) {
    content += std::to_string(i);
    content.push_back(i % 7 == 0 ? '\n' : ' ');
  }
  writeFile(tmp.sub("big.json"), content);
  fileFailure failure = fileFailure::kReadError;
  const memory::PaddedBuffer got = readEntry(tmp.path(), "big.json", failure);
  ASSERT_EQ(failure, fileFailure::kNone);
  ASSERT_EQ(got.Size(), content.size());
  EXPECT_TRUE(got.View() == content);
}

// Entries of `tmp` that are not regular files, or not there, and the reason
// each must give, as names relative to `tmp`.
std::vector<pathCase> oddEntries(const TempDir& tmp) {
  makeDirs(tmp.sub("x.json"));
  writeFile(tmp.sub("file"), "{}");
  EXPECT_EQ(mkfifo(tmp.sub("fifo.json").c_str(), 0600), 0);
  EXPECT_EQ(symlink("fifo.json", tmp.sub("fifolink.json").c_str()), 0);
  EXPECT_EQ(symlink("/dev/zero", tmp.sub("zero.json").c_str()), 0);
  EXPECT_EQ(symlink("/dev/null", tmp.sub("null.json").c_str()), 0);
  EXPECT_EQ(symlink("nowhere.json", tmp.sub("dangling.json").c_str()), 0);
  EXPECT_EQ(symlink("x.json", tmp.sub("dirlink.json").c_str()), 0);
  EXPECT_EQ(symlink("loop.json", tmp.sub("loop.json").c_str()), 0);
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
// that held a file before holds nothing after a failure; an entry the
// listing showed as a regular file, which each of these may have been
// before it was replaced, gives the same reason.
TEST(ReadRegularFileAtTest, JudgesEntriesAsReadingTheirPathDoes) {
  TempDir tmp;
  const std::vector<pathCase> cases = oddEntries(tmp);
  writeFile(tmp.sub("go.json"), "{\"releases\":[]}");
  const lookupDirectory dir = openLookupDirectory(tmp.path());
  ASSERT_EQ(dir.Status.Failure, fileFailure::kNone);
  for (const listedType listed :
       {listedType::kOther, listedType::kRegularFile}) {
    SCOPED_TRACE(static_cast<int>(listed));
    memory::PaddedBuffer data;
    ASSERT_EQ(readRegularFileAt(dir, "go.json", data, kOptions, listed).Failure,
              fileFailure::kNone);
    EXPECT_EQ(data.View(), "{\"releases\":[]}");
    expectFailures(cases, [&](const std::string& name) {
      const fileFailure failure =
          readRegularFileAt(dir, name, data, kOptions, listed).Failure;
      return std::pair(failure, data.Size() != 0);
    });
  }
}

// A file is also named by the whole path of the text its directory is named
// by. A name whose whole path is too long to open by is not read; a link
// is followed as the whole path follows it, and must reach the file that
// the held directory's descriptor reaches, or the tree changed between the
// two. A file that is no link is read through the descriptor alone.
TEST(ReadRegularFileAtTest, FilesAreNamedByTheWholePathToo) {
  TempDir tmp;
  writeFile(tmp.sub("held/x.json"), "{}");
  writeFile(tmp.sub("held/target"), "{}");
  makeDirs(tmp.sub("other"));
  writeFile(tmp.sub("other/target"), "[]");
  ASSERT_EQ(symlink("target", tmp.sub("held/link.json").c_str()), 0);
  ASSERT_EQ(symlink("target", tmp.sub("other/link.json").c_str()), 0);
  // The text of the held directory, `size` bytes long.
  const auto padded = [&](std::size_t size) {
    const std::string held = tmp.sub("held");
    return std::string(size - held.size(), '/') + held;
  };
  const struct {
    const char* what;
    std::string path;  // the text the held directory is named by
    const char* name;
    fileFailure want;
  } cases[] = {
      {"its own text", tmp.sub("held"), "link.json", fileFailure::kNone},
      {"no text", "", "link.json", fileFailure::kNone},
      {"another directory's text, a link", tmp.sub("other"), "link.json",
       fileFailure::kChanging},
      {"another directory's text, a file", tmp.sub("other"), "x.json",
       fileFailure::kNone},
      {"the text of nothing, a link", tmp.sub("gone"), "link.json",
       fileFailure::kChanging},
      // "/x.json" after the text: 7 bytes.
      {"a whole path of PATH_MAX - 1 bytes", padded(PATH_MAX - 1 - 7), "x.json",
       fileFailure::kNone},
      {"a whole path of PATH_MAX bytes", padded(PATH_MAX - 7), "x.json",
       fileFailure::kReadError},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    lookupDirectory dir = openLookupDirectory(tmp.sub("held"));
    ASSERT_EQ(dir.Status.Failure, fileFailure::kNone);
    dir.Path = c.path;
    memory::PaddedBuffer data;
    EXPECT_EQ(readRegularFileAt(dir, c.name, data, kOptions).Failure, c.want);
    EXPECT_EQ(data.View(), c.want == fileFailure::kNone ? "{}" : "");
  }
}

// An entry listed as a regular file is opened for reading at once, without
// the look through a descriptor that cannot read it (no kLooked). Replaced
// since the listing by a link, it is not followed by that opening: it is
// looked at first, so a link to a FIFO or device is never opened for
// reading. A FIFO renamed into its place is refused on the opened
// descriptor, without waiting for a writer and before any read (no
// kOpened). An entry listed as anything else is always looked at first.
TEST(ReadRegularFileAtTest, ListedRegularFileIsOpenedAtOnce) {
  TempDir tmp;
  const std::string content = "{\"listed\":1}";
  writeFile(tmp.sub("real.json"), content);
  ASSERT_EQ(mkfifo(tmp.sub("fifo").c_str(), 0600), 0);
  const std::vector<readStage> direct = {readStage::kOpened, readStage::kRead};
  const std::vector<readStage> looked = {readStage::kLooked, readStage::kOpened,
                                         readStage::kRead};
  struct replacement {
    const char* name;
    // Puts what replaces the listed file at `path`; null leaves it.
    std::function<int(const std::string& path)> replace;
    fileFailure want;
    std::vector<readStage> stages;
  };
  const auto linkTo = [](const std::string& target) {
    return [target](const std::string& path) {
      return unlink(path.c_str()) | symlink(target.c_str(), path.c_str());
    };
  };
  const std::string fifo = tmp.sub("fifo");
  const std::vector<replacement> cases = {
      {"kept", nullptr, fileFailure::kNone, direct},
      {"link to a file", linkTo(tmp.sub("real.json")), fileFailure::kNone,
       looked},
      {"link to a FIFO", linkTo(fifo), fileFailure::kNotRegularFile, {}},
      {"link to a device",
       linkTo("/dev/zero"),
       fileFailure::kNotRegularFile,
       {}},
      {"FIFO",
       [](const std::string& p) {
         return unlink(p.c_str()) | mkfifo(p.c_str(), 0600);
       },
       fileFailure::kNotRegularFile,
       {}},
      {"directory",
       [](const std::string& p) {
         return unlink(p.c_str()) | mkdir(p.c_str(), 0700);
       },
       fileFailure::kNotRegularFile,
       {}},
      {"removed",
       [](const std::string& p) { return unlink(p.c_str()); },
       fileFailure::kNotFound,
       {}},
  };
  const auto readWithStages = [](const lookupDirectory& dir, listedType listed,
                                 std::vector<readStage>& stages,
                                 memory::PaddedBuffer& data) {
    readOptions o;
    o.Hook = [&stages](readStage stage, int) { stages.push_back(stage); };
    return readRegularFileAt(dir, "x.json", data, o, listed).Failure;
  };
  int n = 0;
  for (const replacement& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string month = tmp.sub("month" + std::to_string(n++));
    makeDirs(month);
    const std::string path = month + "/x.json";
    writeFile(path, content);
    const lookupDirectory dir = openLookupDirectory(month);
    const dirListing listing = listDirectory(dir);
    ASSERT_EQ(listing.Entries.size(), 1u);
    const listedType listed = listing.Entries[0].Listed;
    ASSERT_EQ(listed, listedType::kRegularFile);
    if (c.replace) {
      ASSERT_EQ(c.replace(path), 0);
    }
    // A writer waits in its opening of the FIFO, which any opening for
    // reading ends, however briefly it holds the FIFO.
    const pid_t writer = fork();
    if (writer == 0) _exit(open(fifo.c_str(), O_WRONLY) >= 0 ? 0 : 1);
    ASSERT_GT(writer, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const int status = runWithDeadline([&] {
      std::vector<readStage> stages;
      memory::PaddedBuffer data;
      const fileFailure got = readWithStages(dir, listed, stages, data);
      const bool wantData = c.want == fileFailure::kNone;
      return reasonCode(got) + ((data.View() == content) == wantData ? 0 : 50) +
             (stages == c.stages ? 0 : 100);
    });
    EXPECT_EQ(status, reasonCode(c.want));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    int writerStatus = 0;
    EXPECT_EQ(waitpid(writer, &writerStatus, WNOHANG), 0)
        << "the FIFO was opened for reading";
    kill(writer, SIGKILL);
    waitpid(writer, &writerStatus, 0);
  }
  // Listed as a link, or not listed, a file is looked at first.
  makeDirs(tmp.sub("linked"));
  ASSERT_EQ(
      symlink(tmp.sub("real.json").c_str(), tmp.sub("linked/x.json").c_str()),
      0);
  const lookupDirectory dir = openLookupDirectory(tmp.sub("linked"));
  const dirListing listing = listDirectory(dir);
  ASSERT_EQ(listing.Entries.size(), 1u);
  for (const listedType listed :
       {listing.Entries[0].Listed, listedType::kOther}) {
    std::vector<readStage> stages;
    memory::PaddedBuffer data;
    EXPECT_EQ(readWithStages(dir, listed, stages, data), fileFailure::kNone);
    EXPECT_EQ(data.View(), content);
    EXPECT_EQ(stages, looked);
  }
}

TEST(ReadRegularFileAtTest, DirectoryThatCannotBeOpenedGivesItsReason) {
  TempDir tmp;
  writeFile(tmp.sub("plain"), "{}");
  const std::vector<pathCase> cases = {
      {"", fileFailure::kNotFound},
      {tmp.sub("missing"), fileFailure::kNotFound},
      {tmp.sub("plain"), fileFailure::kNotDirectory},
  };
  for (const auto& [path, want] : cases) {
    const lookupDirectory dir = openLookupDirectory(path);
    EXPECT_EQ(dir.Status.Failure, want) << path;
    // Whatever the reason, nothing is found in it.
    memory::PaddedBuffer data("old");
    EXPECT_EQ(readRegularFileAt(dir, "plain", data, kOptions).Failure,
              fileFailure::kNotFound)
        << path;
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
  ASSERT_EQ(chmod(tmp.sub("month").c_str(), 0111), 0);
  const int status = runUnprivileged([&] {
    memory::PaddedBuffer data;
    const lookupDirectory dir = openLookupDirectory(tmp.sub("month"));
    const fileFailure failure =
        readRegularFileAt(dir, "go.json", data, kOptions).Failure;
    return reasonCode(failure) + (data.View() == "{}" ? 0 : 50);
  });
  chmod(tmp.sub("month").c_str(), 0755);
  if (status == 77) GTEST_SKIP() << "no unprivileged user to run as";
  EXPECT_EQ(status, reasonCode(fileFailure::kNone));
}

// A hook that changes the file `Path` at a stage of the first attempts,
// and counts the attempts.
struct fileChanger {
  std::string Path;
  readStage At = readStage::kRead;
  int ChangeTimes = 0;   // attempts whose file is changed; -1: every one
  std::size_t Grow = 0;  // bytes appended instead of rewriting in place
  int Attempts = 0;

  static void hook(fileChanger& c, readStage stage) {
    if (stage == readStage::kLooked) ++c.Attempts;
    if (stage != c.At || (c.ChangeTimes >= 0 && c.Attempts > c.ChangeTimes)) {
      return;
    }
    const int w = open(c.Path.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(w, 0);
    if (c.Grow > 0) {
      const std::string more(c.Grow, ' ');
      ASSERT_EQ(pwrite(w, more.data(), more.size(), lseek(w, 0, SEEK_END)),
                static_cast<ssize_t>(more.size()));
    } else {
      // The same length, another version, and a time of its own: a
      // rewrite in place that a coarse clock would not hide.
      const std::string version = "{\"v\":" + std::to_string(c.Attempts) + "}";
      ASSERT_EQ(pwrite(w, version.data(), version.size(), 0),
                static_cast<ssize_t>(version.size()));
      const timespec times[2] = {{1000 + c.Attempts, 0},
                                 {1000 + c.Attempts, 0}};
      ASSERT_EQ(futimens(w, times), 0);
    }
    close(w);
  }

  readOptions options() {
    readOptions o;
    o.Hook = [this](readStage stage, int) { hook(*this, stage); };
    return o;
  }
};

// Every attempt's look before the read and look after it must agree; a
// file changed in between is read again, a few times at most, and then
// given up as changing, with nothing of any version handed out. A file
// that has grown past its first size and the margin is given up at once.
TEST(ReadRegularFileAtTest, FileChangedBetweenTheLooksIsReadAgain) {
  const struct {
    const char* what;
    readStage at;
    int changeTimes;
    std::size_t grow;
    fileFailure want;
    std::string content;  // read at last
    int attempts;
  } cases[] = {
      {"rewritten once", readStage::kRead, 1, 0, fileFailure::kNone,
       "{\"v\":1}", 2},
      {"rewritten twice", readStage::kRead, 2, 0, fileFailure::kNone,
       "{\"v\":2}", 3},
      {"rewritten at every read", readStage::kRead, -1, 0,
       fileFailure::kChanging, "", 4},
      {"rewritten while open", readStage::kOpened, -1, 0,
       fileFailure::kChanging, "", 4},
      {"growing while read", readStage::kOpened, -1, 200000,
       fileFailure::kChanging, "", 1},
      {"grown once", readStage::kOpened, 1, 100, fileFailure::kNone,
       "{\"v\":0}" + std::string(100, ' '), 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir tmp;
    writeFile(tmp.sub("x.json"), "{\"v\":0}");
    fileChanger changer{tmp.sub("x.json"), c.at, c.changeTimes, c.grow, 0};
    readOptions o = changer.options();
    o.Pause = [](int) {};
    const lookupDirectory dir = openLookupDirectory(tmp.path());
    memory::PaddedBuffer data;
    const fileStatus got = readRegularFileAt(dir, "x.json", data, o);
    EXPECT_EQ(got.Failure, c.want);
    EXPECT_TRUE(data.View() == c.content) << data.View().substr(0, 40);
    EXPECT_EQ(changer.Attempts, c.attempts);
  }
}

// A write within the tick of the one before leaves the file's times as
// they were; only a file whose times are older than a tick is read as it
// is, one whose times are recent is waited for and read again.
TEST(ReadRegularFileAtTest, RecentFileIsWaitedForAndReadAgain) {
  TempDir tmp;
  writeFile(tmp.sub("x.json"), "{}");
  const timespec written{5000, 0};
  const timespec times[2] = {written, written};
  ASSERT_EQ(utimensat(AT_FDCWD, tmp.sub("x.json").c_str(), times, 0), 0);
  struct stat st;
  ASSERT_EQ(stat(tmp.sub("x.json").c_str(), &st), 0);
  // The ctime is set by the clock itself; the clock below is set from it.
  static timespec changed;
  changed = st.st_ctim;
  static int pauses;
  const lookupDirectory dir = openLookupDirectory(tmp.path());
  const struct {
    timespec (*now)();
    fileFailure want;
    int pauses;
  } cases[] = {
      {[] {
         return timespec{changed.tv_sec + 1, changed.tv_nsec};
       },
       fileFailure::kNone, 0},
      {[] {
         return timespec{changed.tv_sec, changed.tv_nsec};
       },
       fileFailure::kChanging, 3},
      // Still recent after the first pause, settled after the second.
      {[] {
         return timespec{changed.tv_sec + (pauses >= 2 ? 1 : 0),
                         changed.tv_nsec};
       },
       fileFailure::kNone, 2},
      // A time far in the future is no sign of a write now.
      {[] {
         return timespec{changed.tv_sec - 100, 0};
       },
       fileFailure::kNone, 0},
  };
  for (const auto& c : cases) {
    pauses = 0;
    readOptions o;
    o.Now = c.now;
    o.Pause = [](int) { ++pauses; };
    memory::PaddedBuffer data;
    EXPECT_EQ(readRegularFileAt(dir, "x.json", data, o).Failure, c.want);
    EXPECT_EQ(data.View(), c.want == fileFailure::kNone ? "{}" : "");
    EXPECT_EQ(pauses, c.pauses);
  }
}

// The entry is swapped after the look, before the opening for reading:
// what is read is the file that was looked at, and a device, FIFO or
// socket is never opened for reading.
TEST(ReadRegularFileAtTest, EntrySwappedAfterTheLookIsNotOpened) {
  TempDir tmp;
  writeFile(tmp.sub("real.json"), "{\"real\":1}");
  ASSERT_EQ(mkfifo(tmp.sub("fifo").c_str(), 0600), 0);
  for (const char* target : {"/dev/null", "/dev/zero", "fifo"}) {
    SCOPED_TRACE(target);
    ASSERT_EQ(symlink("real.json", tmp.sub("x.json").c_str()), 0);
    struct swap {
      const TempDir* tmp;
      const char* target;
      std::vector<mode_t> opened;
    } sw{&tmp, target, {}};
    readOptions o;
    o.Hook = [&sw](readStage stage, int fd) {
      swap& s = sw;
      if (stage == readStage::kLooked) {
        const std::string link = s.tmp->sub("x.json");
        ASSERT_EQ(unlink(link.c_str()), 0);
        ASSERT_EQ(symlink(s.target, link.c_str()), 0);
      }
      if (stage == readStage::kOpened) {
        struct stat st;
        ASSERT_EQ(fstat(fd, &st), 0);
        s.opened.push_back(st.st_mode & S_IFMT);
      }
    };
    const lookupDirectory dir = openLookupDirectory(tmp.path());
    memory::PaddedBuffer data;
    const int status = runWithDeadline([&] {
      const fileStatus got = readRegularFileAt(dir, "x.json", data, o);
      const bool onlyRegular = sw.opened == std::vector<mode_t>{S_IFREG};
      return reasonCode(got.Failure) +
             (data.View() == "{\"real\":1}" ? 0 : 50) + (onlyRegular ? 0 : 100);
    });
    EXPECT_EQ(status, reasonCode(fileFailure::kNone));
    // The next read finds what the entry holds by now.
    EXPECT_EQ(readRegularFileAt(dir, "x.json", data, kOptions).Failure,
              fileFailure::kNotRegularFile);
    ASSERT_EQ(unlink(tmp.sub("x.json").c_str()), 0);
  }
}

// Without /proc, the file held by the look is opened again by its name, and
// only the file that was looked at is read: an entry swapped in between
// for a link to a FIFO or device is opened without waiting but never read,
// and one swapped for another file is read only once it is the file looked
// at. Here the process's descriptors are looked up in an empty directory,
// as they are where /proc is not mounted.
TEST(ReadRegularFileAtTest, ReopenWithoutProcTakesOnlyTheFileLookedAt) {
  TempDir tmp;
  writeFile(tmp.sub("real.json"), "{\"real\":1}");
  writeFile(tmp.sub("other.json"), "{\"other\":1}");
  makeDirs(tmp.sub("no-proc"));
  ASSERT_EQ(mkfifo(tmp.sub("fifo").c_str(), 0600), 0);
  const struct {
    const char* target;
    fileFailure want;
    std::string_view data;
    std::vector<mode_t> opened;  // what was opened to be read
  } cases[] = {
      {"fifo", fileFailure::kNotRegularFile, "", {}},
      {"/dev/zero", fileFailure::kNotRegularFile, "", {}},
      {"other.json", fileFailure::kNone, "{\"other\":1}", {S_IFREG}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    ASSERT_EQ(symlink("real.json", tmp.sub("x.json").c_str()), 0);
    std::vector<mode_t> opened;
    readOptions o;
    o.Hook = [&](readStage stage, int fd) {
      if (stage == readStage::kLooked) {
        const std::string link = tmp.sub("x.json");
        ASSERT_EQ(unlink(link.c_str()), 0);
        ASSERT_EQ(symlink(c.target, link.c_str()), 0);
      }
      struct stat st;
      ASSERT_EQ(fstat(fd, &st), 0);
      if (stage == readStage::kOpened) opened.push_back(st.st_mode & S_IFMT);
    };
    lookupDirectory dir = openLookupDirectory(tmp.path());
    ASSERT_GE(dir.OwnFds, 0);
    close(dir.OwnFds);
    dir.OwnFds = open(tmp.sub("no-proc").c_str(), O_PATH | O_DIRECTORY);
    ASSERT_GE(dir.OwnFds, 0);
    memory::PaddedBuffer data;
    const int status = runWithDeadline([&] {
      dir.OwnPid = static_cast<int>(getpid());  // the child's
      const fileStatus got = readRegularFileAt(dir, "x.json", data, o);
      const bool openedRightly = opened == c.opened;
      return reasonCode(got.Failure) + (data.View() == c.data ? 0 : 50) +
             (openedRightly ? 0 : 100);
    });
    EXPECT_EQ(status, reasonCode(c.want));
    ASSERT_EQ(unlink(tmp.sub("x.json").c_str()), 0);
  }
}

// A directory opened before a fork is used in the child: the child's file
// is read, never the descriptor of the same number in the parent, which
// by then holds a FIFO there. A child that looked its parent's
// descriptors up would open that FIFO (and read a wrong file or none).
TEST(ReadRegularFileAtTest, DirectoryOpenedBeforeAForkReadsTheChildsFile) {
  TempDir tmp;
  writeFile(tmp.sub("x.json"), "{\"child\":1}");
  ASSERT_EQ(mkfifo(tmp.sub("fifo").c_str(), 0600), 0);
  const lookupDirectory dir = openLookupDirectory(tmp.path());
  int ready[2];
  ASSERT_EQ(pipe2(ready, O_CLOEXEC), 0);
  // The child's first free descriptor, where it holds the file it reads.
  const int next = dup(0);
  ASSERT_GE(next, 0);
  close(next);
  const pid_t child = fork();
  if (child == 0) {
    char c;
    if (read(ready[0], &c, 1) != 1) _exit(2);
    memory::PaddedBuffer data;
    const fileStatus got = readRegularFileAt(dir, "x.json", data, kOptions);
    const bool ok =
        got.Failure == fileFailure::kNone && data.View() == "{\"child\":1}";
    _exit(ok ? 0 : 1);
  }
  ASSERT_GT(child, 0);
  // The parent holds the FIFO, without blocking, at the child's number.
  const int fifo = open(tmp.sub("fifo").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fifo, 0);
  if (fifo != next) {
    ASSERT_EQ(dup2(fifo, next), next);
    close(fifo);
  }
  ASSERT_EQ(write(ready[1], "x", 1), 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  close(next);
  close(ready[0]);
  close(ready[1]);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Memory follows the bytes that arrive: a sparse file that claims a
// terabyte is read one chunk at a time, and the first chunk that shows it
// cannot be of use ends the read.
TEST(ReadRegularFileAtTest, SparseFileCostsOneChunk) {
  TempDir tmp;
  const struct {
    const char* what;
    std::string head;
    std::string_view firstBytes;
    bool noNul;
    bool stops;
  } cases[] = {
      {"holes only", "", "", true, true},
      {"a cache-like start, then holes", "{\"releases\":[", "{n", true, true},
      {"a start no cache file has", std::string(3 << 20, 'x'), "{n", false,
       true},
      {"blanks before a good start", std::string(3 << 20, ' ') + "{", "{n",
       false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = tmp.sub("x.json");
    writeFile(path, c.head);
    const off_t size =
        c.stops ? off_t{1} << 40 : static_cast<off_t>(c.head.size());
    ASSERT_EQ(truncate(path.c_str(), size), 0);
    readOptions o;
    o.FirstBytes = c.firstBytes;
    o.NoNul = c.noNul;
    const lookupDirectory dir = openLookupDirectory(tmp.path());
    memory::PaddedBuffer data;
    EXPECT_EQ(readRegularFileAt(dir, "x.json", data, o).Failure,
              fileFailure::kNone);
    if (c.stops) {
      EXPECT_GT(data.Size(), 0u);
      EXPECT_LE(data.Capacity(),
                std::max<std::size_t>(8u << 20, c.head.size() * 2));
    } else {
      EXPECT_TRUE(data.View() == c.head);
    }
  }
}

// Failures of the process end the run; they are told apart from the
// file's own conditions, with the system's reason.
TEST(ReadRegularFileAtTest, RunningOutOfDescriptorsIsAFailureOfTheProcess) {
  TempDir tmp;
  writeFile(tmp.sub("month/x.json"), "{}");
  const int status = runWithDeadline([&] {
    const lookupDirectory dir = openLookupDirectory(tmp.sub("month"));
    const lookupDirectory root = openLookupDirectory(tmp.path());
    // Use up every descriptor left.
    while (dup(0) >= 0) {
    }
    memory::PaddedBuffer data;
    const fileStatus read = readRegularFileAt(dir, "x.json", data, kOptions);
    const dirListing listing = listDirectory(root);
    const lookupDirectory sub =
        openSubdirectory(root, "month", tmp.sub("month"));
    const bool ok = read.Failure == fileFailure::kCannotOpen &&
                    read.Error == EMFILE &&
                    listing.Status.Failure == fileFailure::kCannotList &&
                    listing.Status.Error == EMFILE &&
                    sub.Status.Failure == fileFailure::kCannotOpen;
    return ok ? 0 : 1;
  });
  EXPECT_EQ(status, 0);
}

// A file under another process's lease cannot be opened without waiting:
// it is tried again for a little while and then taken as changing.
TEST(ReadRegularFileAtTest, LeasedFileIsBusyAndThenChanging) {
  TempDir tmp;
  writeFile(tmp.sub("x.json"), "{}");
  const int status = runWithDeadline([&] {
    signal(SIGIO, SIG_IGN);  // the lease holder is told of the opening
    const int held = open(tmp.sub("x.json").c_str(), O_RDONLY);
    if (held < 0 || fcntl(held, F_SETLEASE, F_WRLCK) != 0) return 77;
    const pid_t reader = fork();
    if (reader == 0) {
      static int pauses;
      readOptions o;
      o.Pause = [](int) { ++pauses; };
      const lookupDirectory dir = openLookupDirectory(tmp.path());
      memory::PaddedBuffer data;
      const fileStatus got = readRegularFileAt(dir, "x.json", data, o);
      _exit(got.Failure == fileFailure::kChanging && pauses == 3 ? 0 : 1);
    }
    int st = 0;
    waitpid(reader, &st, 0);
    return WIFEXITED(st) ? WEXITSTATUS(st) : 2;
  });
  if (status == 77) GTEST_SKIP() << "no lease can be taken here";
  EXPECT_EQ(status, 0);
}

TEST(ReadRegularFileAtTest, RefusesUnreadableFile) {
  TempDir tmp;
  ASSERT_EQ(chmod(tmp.path().c_str(), 0755), 0);
  writeFile(tmp.sub("secret.json"), "{}");
  ASSERT_EQ(chmod(tmp.sub("secret.json").c_str(), 0), 0);
  const int status = runUnprivileged([&] {
    fileFailure failure = fileFailure::kNone;
    readEntry(tmp.path(), "secret.json", failure);
    return reasonCode(failure);
  });
  if (status == 77) GTEST_SKIP() << "no unprivileged user to run as";
  EXPECT_EQ(status, reasonCode(fileFailure::kNoPermission));
}

}  // namespace
