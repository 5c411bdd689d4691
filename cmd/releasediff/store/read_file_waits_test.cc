// What a file that may still be written costs a run: the waits for times
// that are recent, with the grain of file systems that keep whole seconds,
// the one budget those waits share, and the bytes a growing file may take.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "store/read_file.h"
#include "testing/failing_calls.h"
#include "testing/testutil.h"

namespace {

using testutil::call;
using testutil::failingCalls;
using testutil::TempDir;
using testutil::writeFile;

constexpr long kFat = 0x4d44;
constexpr long kExFat = 0x2011BAB0;

timespec changeTime(const std::string& path) {
  struct stat st;
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  return st.st_ctim;
}

timespec plusMs(timespec t, long long ms) {
  const long long ns = t.tv_nsec + ms * 1'000'000;
  t.tv_sec += static_cast<time_t>(ns / 1'000'000'000);
  t.tv_nsec = static_cast<long>(ns % 1'000'000'000);
  return t;
}

// A clock that the pauses move on: it reads `start` and every pause since.
struct scriptedTime {
  timespec Start{};
  long long PausedMs = 0;
  std::vector<int> Pauses;

  void wire(readOptions& o) {
    o.Now = [this] { return plusMs(Start, PausedMs); };
    o.Pause = [this](int ms) {
      Pauses.push_back(ms);
      PausedMs += ms;
    };
  }
};

// A file written just before the read is recent for 200 ms after its
// times. Where they carry no sub-second part, the file system keeps whole
// seconds, and a stamp stands for any time of the second after it (two
// where the month's file system keeps even seconds, FAT's): a file
// rewritten within that second keeps its times, so it is recent until
// 200 ms after that second ends, and read once it is not.
TEST(ReadRegularFileAtTest, TimesOfWholeSecondsStandForTheirGrain) {
  TempDir tmp;
  writeFile(tmp.sub("x.json"), "{}");
  const timespec changed = changeTime(tmp.sub("x.json"));
  const timespec second{changed.tv_sec, 0};
  const struct {
    const char* what;
    bool wholeSeconds;
    long fileSystem;  // 0: the real one
    timespec now;     // at the first look
    std::vector<int> pauses;
  } cases[] = {
      {"fine times, 100 ms old", false, 0, plusMs(changed, 100), {101}},
      {"fine times, 500 ms old", false, 0, plusMs(changed, 500), {}},
      {"whole seconds, 500 ms into the second",
       true,
       0,
       plusMs(second, 500),
       {701}},
      {"whole seconds, 1.3 s after the stamp",
       true,
       0,
       plusMs(second, 1300),
       {}},
      {"whole seconds on FAT, 1.3 s after",
       true,
       kFat,
       plusMs(second, 1300),
       {901}},
      {"whole seconds on exFAT, 2 s after",
       true,
       kExFat,
       plusMs(second, 2000),
       {201}},
      {"whole seconds on FAT, 2.3 s after",
       true,
       kFat,
       plusMs(second, 2300),
       {}},
      {"fine times on FAT, 500 ms old", false, kFat, plusMs(changed, 500), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    failingCalls calls;
    calls.WholeSeconds = c.wholeSeconds;
    calls.FileSystem = c.fileSystem;
    scriptedTime time{c.now, 0, {}};
    readOptions o;
    o.Calls = &calls;
    time.wire(o);
    lookupDirectory dir = openLookupDirectory(tmp.path(), o);
    learnStampGrain(dir, o);
    memory::PaddedBuffer data;
    EXPECT_EQ(readRegularFileAt(dir, "x.json", data, o).Failure,
              fileFailure::kNone);
    EXPECT_EQ(data.View(), "{}");
    EXPECT_EQ(time.Pauses, c.pauses);
  }
}

// The file system is asked once, when the month is opened, and a signal
// that interrupts the asking does not lose the answer; one that cannot
// answer keeps the grain of one second.
TEST(ReadRegularFileAtTest, GrainIsLearntOnceFromTheFileSystem) {
  TempDir tmp;
  const struct {
    const char* what;
    std::vector<testutil::callFailure> failures;
    int grainMs;
    int asked;
  } cases[] = {
      {"asked", {}, 2000, 1},
      {"interrupted", {{call::kFstatfs, EINTR}}, 2000, 2},
      {"failing", {{call::kFstatfs, EIO}}, 1000, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    failingCalls calls(c.failures);
    calls.FileSystem = kFat;
    readOptions o;
    o.Calls = &calls;
    lookupDirectory dir = openLookupDirectory(tmp.path(), o);
    learnStampGrain(dir, o);
    EXPECT_EQ(dir.StampGrainMs, c.grainMs);
    EXPECT_EQ(calls.made(call::kFstatfs), c.asked);
  }
}

// Waits for files that stay recent draw on one budget for the whole run:
// a file waits while the budget lasts, and once it is spent every file
// that would be waited for is changing at once, without a pause; a file
// with nothing to wait for is read as ever. Here every look gives the same
// times, and the clock stands still at them.
TEST(ReadRegularFileAtTest, WaitsShareTheRunsBudget) {
  TempDir tmp;
  for (const char* name : {"a.json", "b.json", "c.json"}) {
    writeFile(tmp.sub(name), "{}");
  }
  const timespec stamp{1'700'000'000, 500'000'000};
  const struct {
    const char* what;
    int budgetMs;  // -1: no budget
    std::vector<int> pauses;
  } cases[] = {
      {"no budget", -1, {201, 201, 201, 201, 201, 201, 201, 201, 201}},
      {"a budget for some", 500, {201, 201, 98}},
      {"a budget spent", 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    failingCalls calls;
    calls.Stamp = stamp;
    waitBudget budget{c.budgetMs};
    timespec now = stamp;
    std::vector<int> pauses;
    readOptions o;
    o.Calls = &calls;
    o.Now = [&now] { return now; };
    o.Pause = [&pauses](int ms) { pauses.push_back(ms); };
    if (c.budgetMs >= 0) o.Budget = &budget;
    const lookupDirectory dir = openLookupDirectory(tmp.path());
    memory::PaddedBuffer data;
    for (const char* name : {"a.json", "b.json", "c.json"}) {
      EXPECT_EQ(readRegularFileAt(dir, name, data, o).Failure,
                fileFailure::kChanging)
          << name;
    }
    EXPECT_EQ(pauses, c.pauses);
    if (c.budgetMs >= 0) {
      EXPECT_EQ(budget.LeftMs, 0);
    }
    now = plusMs(stamp, 10'000);
    EXPECT_EQ(readRegularFileAt(dir, "a.json", data, o).Failure,
              fileFailure::kNone);
    EXPECT_EQ(data.View(), "{}");
  }
}

// Appends `n` bytes to the file at `path`.
void append(const std::string& path, std::size_t n) {
  const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  const std::string more(n, ' ');
  ASSERT_EQ(write(fd, more.data(), more.size()),
            static_cast<ssize_t>(more.size()));
  close(fd);
}

// Calls that append to a file before each read, as a writer faster than
// the read.
class appendingCalls : public failingCalls {
 public:
  appendingCalls(std::string file, std::size_t bytesEach)
      : path(std::move(file)), bytes(bytesEach) {
    Read = appendingRead;
  }

 private:
  static ssize_t appendingRead(const systemCalls& self, int fd, void* buf,
                               std::size_t n) {
    const auto& c = static_cast<const appendingCalls&>(self);
    if (c.bytes > 0) append(c.path, c.bytes);
    return readCall(self, fd, buf, n);
  }

  std::string path;
  std::size_t bytes;
};

// A writer that appends faster than the file is read: no attempt takes
// more than the file's size at the first look and the margin, however much
// it has grown by the next look, and a file grown past that is changing
// at once, without another attempt. Growth within the margin is read
// again, as any change.
TEST(ReadRegularFileAtTest, GrowthIsBoundedByTheFirstLook) {
  constexpr std::size_t kFirst = 100'000;
  const int every = -1;
  const struct {
    const char* what;
    std::size_t appendAtOpening;  // before the read of an attempt
    int appendAttempts;           // the first attempts that append; -1: all
    std::size_t appendAtRead;     // before each read call
    fileFailure want;
    int attempts;
  } cases[] = {
      {"a megabyte at each attempt", 1 << 20, every, 0, fileFailure::kChanging,
       1},
      {"64 KiB before each read", 0, 0, kReadMargin, fileFailure::kChanging, 1},
      {"30 KB at each attempt", 30'000, every, 0, fileFailure::kChanging, 3},
      {"30 KB once", 30'000, 1, 0, fileFailure::kNone, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir tmp;
    const std::string path = tmp.sub("x.json");
    writeFile(path, std::string(kFirst, ' '));
    const appendingCalls calls(path, c.appendAtRead);
    // The bytes read by the start of each attempt.
    std::vector<std::size_t> readBefore;
    readOptions o;
    o.Calls = &calls;
    o.Hook = [&](readStage stage, int) {
      if (stage != readStage::kOpened) return;
      readBefore.push_back(calls.bytesRead());
      const int n = static_cast<int>(readBefore.size());
      if (c.appendAtOpening > 0 &&
          (c.appendAttempts < 0 || n <= c.appendAttempts)) {
        append(path, c.appendAtOpening);
      }
    };
    const lookupDirectory dir = openLookupDirectory(tmp.path());
    memory::PaddedBuffer data;
    EXPECT_EQ(readRegularFileAt(dir, "x.json", data, o).Failure, c.want);
    EXPECT_EQ(static_cast<int>(readBefore.size()), c.attempts);
    readBefore.push_back(calls.bytesRead());
    for (std::size_t i = 1; i < readBefore.size(); ++i) {
      EXPECT_LE(readBefore[i] - readBefore[i - 1], kFirst + kReadMargin + 1)
          << "attempt " << i;
    }
  }
}

}  // namespace
