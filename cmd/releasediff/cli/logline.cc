/*
 * Formats the progress lines of a run and supplies the system clocks they are read from. A line is
 * built in the sink's buffer from a local date-time prefix, the message and a line feed, and is
 * then flushed. Elapsed times are measured on the steady clock, so setting the wall clock does not
 * disturb them, and become text through one scaling step for each range of sizes. Times come in
 * through the runClock argument, which lets a caller script them.
 */
#include "cli/logline.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>

namespace {

// Appends "." and the `width`-digit fraction `frac` with its trailing zeros
// dropped; appends nothing when the fraction is zero.
void appendFraction(std::string& out, std::uint64_t frac, int width) {
  // `frac` must be below ten to the power `width`. With 1 and width 6 the five lost leading zeros
  // are put back, giving ".000001"; 500 and width 3 shrink to 5 and width 1, giving ".5".
  if (frac == 0) return;
  while (frac % 10 == 0) {
    frac /= 10;
    --width;
  }
  const std::string digits = std::to_string(frac);
  out.push_back('.');
  out.append(static_cast<std::size_t>(width) - digits.size(), '0');
  out.append(digits);
}

// `n` in units of `unit` nanoseconds with up to `width` decimals.
void appendScaled(std::string& out, std::uint64_t n, std::uint64_t unit,
                  int width) {
  out.append(std::to_string(n / unit));
  appendFraction(out, n % unit, width);
}

}  // namespace

runClock systemClock() {
  return {
      [] { return std::chrono::steady_clock::now(); },
      [] { return std::time(nullptr); },
      [] {
        timespec t{};
        clock_gettime(CLOCK_REALTIME_COARSE, &t);
        return t;
      },
      [](int milliseconds) {
        // The nanosecond field must stay below one second, so 1500 splits into 1 s and 500,000,000
        // ns. A signal that interrupts the sleep leaves the remaining time in `left`, and the loop
        // sleeps on for just that.
        timespec left{milliseconds / 1000, (milliseconds % 1000) * 1'000'000L};
        while (nanosleep(&left, &left) != 0 && errno == EINTR) {
        }
      }};
}

std::string formatElapsed(std::chrono::nanoseconds d) {
  constexpr std::uint64_t kMicro = 1000;
  constexpr std::uint64_t kMilli = 1000 * kMicro;
  constexpr std::uint64_t kSecond = 1000 * kMilli;

  const std::int64_t count = d.count();
  if (count == 0) return "0s";
  std::string out;
  // The magnitude in unsigned arithmetic, so the most negative value has one.
  std::uint64_t n = static_cast<std::uint64_t>(count);
  if (count < 0) {
    out.push_back('-');
    n = 0 - n;
  }
  if (n < kMicro) {
    out.append(std::to_string(n));
    out.append("ns");
  } else if (n < kMilli) {
    appendScaled(out, n, kMicro, 3);
    out.append("\xc2\xb5s");  // U+00B5 MICRO SIGN
  } else if (n < kSecond) {
    appendScaled(out, n, kMilli, 6);
    out.append("ms");
  } else {
    const std::uint64_t seconds = n / kSecond;
    if (seconds >= 3600) {
      out.append(std::to_string(seconds / 3600));
      out.push_back('h');
    }
    // Tests the whole time, not the minutes left over, so 3607 seconds keep their zero minutes:
    // 1h0m7s.
    if (seconds >= 60) {
      out.append(std::to_string(seconds / 60 % 60));
      out.push_back('m');
    }
    out.append(std::to_string(seconds % 60));
    appendFraction(out, n % kSecond, 9);
    out.push_back('s');
  }
  return out;
}

std::string logPrefix(std::time_t when) {
  std::tm local{};
  // A time that cannot be converted still gets a prefix, from zeroed fields.
  if (localtime_r(&when, &local) == nullptr) local = std::tm{};
  char buf[64];
  const int len = std::snprintf(
      buf, sizeof buf, "%04lld/%02d/%02d %02d:%02d:%02d ",
      static_cast<long long>(local.tm_year) + 1900, local.tm_mon + 1,
      local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  return std::string(buf, len > 0 ? static_cast<std::size_t>(len) : 0);
}

void logLine(outputBuffer& err, const runClock& clock,
             std::string_view message) {
  err.Data.append(logPrefix(clock.WallNow()));
  err.Data.append(message);
  err.Data.push_back('\n');
  flushOutput(err);
}

std::chrono::nanoseconds since(const runClock& clock,
                               std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
      clock.SteadyNow() - start);
}
