/*
 * Checks the elapsed-time text, the local-time prefix, the log line as it reaches a file
 * descriptor, and the steady-clock difference. Clocks are scripted with fixed values, so the
 * expected text is exact. Tests that look at a prefix hold a time zone object for as long as they
 * format, since the result depends on the process-wide TZ setting.
 */
#include "cli/logline.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>

namespace {

using std::chrono::nanoseconds;

// The rows sit on both sides of each change of unit, such as 999 ns and 1,000 ns, and cover
// fractions with leading and trailing zeros as well as both ends of the 64-bit range.
TEST(FormatElapsedTest, Table) {
  constexpr std::int64_t kSecond = 1'000'000'000;
  const struct {
    std::int64_t ns;
    std::string want;
  } cases[] = {
      {0, "0s"},
      {1, "1ns"},
      {850, "850ns"},
      {999, "999ns"},
      {1'000, "1\xc2\xb5s"},
      {1'001, "1.001\xc2\xb5s"},
      {12'500, "12.5\xc2\xb5s"},
      {999'999, "999.999\xc2\xb5s"},
      {1'000'000, "1ms"},
      {3'200'000, "3.2ms"},
      {1'000'001, "1.000001ms"},
      {999'999'999, "999.999999ms"},
      {kSecond, "1s"},
      {kSecond + kSecond / 2, "1.5s"},
      {kSecond + 1, "1.000000001s"},
      {59 * kSecond + 999'999'999, "59.999999999s"},
      {60 * kSecond, "1m0s"},
      {123 * kSecond + 400'000'000, "2m3.4s"},
      {3599 * kSecond, "59m59s"},
      {3600 * kSecond, "1h0m0s"},
      {3607 * kSecond, "1h0m7s"},
      {(25 * 3600 + 61) * kSecond + 10, "25h1m1.00000001s"},
      {std::numeric_limits<std::int64_t>::max(), "2562047h47m16.854775807s"},
      // Negative values get a sign before the text of their magnitude.
      {-1, "-1ns"},
      {-kSecond - kSecond / 2, "-1.5s"},
      {std::numeric_limits<std::int64_t>::min(), "-2562047h47m16.854775808s"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(formatElapsed(nanoseconds(c.ns)), c.want) << c.ns << "ns";
  }
}

// Sets TZ for the life of the object and puts the old value back after.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    // The old value is copied into a string because the pointer from getenv may not survive the
    // setenv below.
    if (const char* old = std::getenv("TZ")) previous = old;
    setenv("TZ", zone, 1);
    // localtime_r need not look at TZ itself, so the C library is told to reread it here and again
    // after the old value is back.
    tzset();
  }
  ~ScopedTimeZone() {
    // A variable that was not set is removed again, as an empty TZ is not the same as none.
    if (previous) {
      setenv("TZ", previous->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::optional<std::string> previous;
};

TEST(LogPrefixTest, LocalTimeInFixedZones) {
  const std::time_t when = 1'709'595'605;  // 2024-03-04 23:40:05 UTC
  {
    ScopedTimeZone zone("UTC");
    EXPECT_EQ(logPrefix(when), "2024/03/04 23:40:05 ");
    EXPECT_EQ(logPrefix(0), "1970/01/01 00:00:00 ");
  }
  {
    // Three hours east of UTC: the local date rolls over to the next day.
    ScopedTimeZone zone("XST-3");
    // TZ offsets count westward, so the minus in XST-3 means east: 23:40:05 plus three hours is
    // 02:40:05 on the 5th.
    EXPECT_EQ(logPrefix(when), "2024/03/05 02:40:05 ");
  }
}

TEST(LogLineTest, WritesOnePrefixedLineToItsSink) {
  ScopedTimeZone zone("UTC");
  int fds[2];
  // The short line fits in the pipe's buffer, so the write can finish before anything reads from
  // the other end.
  ASSERT_EQ(pipe(fds), 0);
  outputBuffer err{fds[1], {}};
  int wallReads = 0;
  const runClock clock{[] { return std::chrono::steady_clock::time_point(); },
                       [&wallReads] {
                         ++wallReads;
                         return std::time_t{1'709'595'605};
                       }};
  logLine(err, clock, "total: 1.5s");
  EXPECT_EQ(err.Data, "");  // written at once, nothing kept back
  EXPECT_EQ(wallReads, 1);
  // The write end must be closed before the loop below, which runs until read returns 0; with a
  // writer still open it would block once the line was taken.
  close(fds[1]);
  std::string got;
  char buf[256];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
    got.append(buf, static_cast<std::size_t>(n));
  close(fds[0]);
  EXPECT_EQ(got, "2024/03/04 23:40:05 total: 1.5s\n");
}

TEST(SinceTest, ReadsTheSteadyClockOfTheRun) {
  using std::chrono::steady_clock;
  // Only the two clocks without defaults are given. The reading less a start of 250 ns is exactly
  // 1.5 s.
  const runClock clock{
      [] { return steady_clock::time_point(nanoseconds(1'500'000'250)); },
      [] { return std::time_t{0}; }};
  EXPECT_EQ(since(clock, steady_clock::time_point(nanoseconds(250))),
            nanoseconds(1'500'000'000));
  // A start after the reading gives a negative time, not a wrapped one.
  EXPECT_EQ(since(clock, steady_clock::time_point(nanoseconds(1'500'000'251))),
            nanoseconds(-1));
}

}  // namespace
