#include "report/output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

namespace {

// Everything that arrives on `fd` until end of file.
std::string drain(int fd) {
  std::string got;
  char buf[65536];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) {
    got.append(buf, static_cast<std::size_t>(n));
  }
  return got;
}

// Enough to make writeOutput flush on its own, and then some.
const std::string kChunk(kOutputFlushSize / 4 + 1, 'x');

TEST(OutputTest, FailedSinksKeepTheFirstError) {
  const struct {
    const char* path;
    int flags;
    int want;
  } cases[] = {
      {"/dev/full", O_WRONLY, ENOSPC},
      {"/dev/null", O_RDONLY, EBADF},  // as a closed standard output is held
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const int fd = open(c.path, c.flags | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    outputBuffer out{fd, {}};
    for (int i = 0; i < 4; ++i) writeOutput(out, kChunk);  // flushes here
    EXPECT_EQ(out.Error, c.want);
    for (int i = 0; i < 8; ++i) writeOutput(out, kChunk);
    EXPECT_LT(out.Data.size(), kOutputFlushSize);  // dropped, not hoarded
    EXPECT_FALSE(flushOutput(out));
    EXPECT_EQ(out.Error, c.want);
    close(fd);
  }
}

// Once a write has failed nothing more goes out, even when the descriptor
// would take it again: a report with a hole in the middle is worse than a
// cut one.
TEST(OutputTest, NothingIsWrittenAfterAFailure) {
  const int fd = open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  outputBuffer out{fd, {}};
  writeOutput(out, "lost\n");
  EXPECT_FALSE(flushOutput(out));
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(dup2(fds[1], fd), fd);  // the same number now takes writes
  close(fds[1]);
  writeOutput(out, "after\n");
  EXPECT_FALSE(flushOutput(out));
  EXPECT_EQ(out.Error, ENOSPC);
  close(fd);
  EXPECT_EQ(drain(fds[0]), "");
  close(fds[0]);
}

TEST(OutputTest, SuccessfulWritesArriveWhole) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  std::string got;
  std::thread reader([&] { got = drain(fds[0]); });
  outputBuffer out{fds[1], {}};
  std::string want;
  for (int i = 0; i < 6; ++i) {
    writeOutput(out, kChunk);
    writeOutput(out, std::to_string(i));
    want += kChunk + std::to_string(i);
  }
  EXPECT_TRUE(flushOutput(out));
  EXPECT_EQ(out.Error, 0);
  EXPECT_EQ(out.Data, "");
  close(fds[1]);
  reader.join();
  close(fds[0]);
  EXPECT_EQ(got, want);
}

// A non-blocking standard output (left so by whoever started the run)
// refuses writes while its pipe is full; that is a wait, not a failure.
TEST(OutputTest, NonBlockingDescriptorIsWaitedOn) {
  int fds[2];
  ASSERT_EQ(pipe2(fds, O_NONBLOCK), 0);
  std::string got;
  std::thread reader([&] {
    const int flags = fcntl(fds[0], F_GETFL);
    fcntl(fds[0], F_SETFL, flags & ~O_NONBLOCK);
    got = drain(fds[0]);
  });
  outputBuffer out{fds[1], {}};
  const std::string big(3 * kOutputFlushSize, 'y');  // far over a pipe's room
  writeOutput(out, big);
  EXPECT_TRUE(flushOutput(out));
  close(fds[1]);
  reader.join();
  close(fds[0]);
  EXPECT_EQ(got.size(), big.size());
}

TEST(OutputTest, MemorySinkKeepsEverything) {
  outputBuffer out;
  for (int i = 0; i < 5; ++i) writeOutput(out, kChunk);
  EXPECT_TRUE(flushOutput(out));
  EXPECT_EQ(out.Data.size(), 5 * kChunk.size());
}

}  // namespace
