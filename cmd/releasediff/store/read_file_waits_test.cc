// What a file that may still be written costs a run: the bytes a growing
// file may take.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "store/read_file.h"
#include "testing/failing_calls.h"
#include "testing/testutil.h"

namespace {

using testutil::failingCalls;
using testutil::TempDir;
using testutil::writeFile;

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
