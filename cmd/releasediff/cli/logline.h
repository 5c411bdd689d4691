// Progress lines for standard error with a local date-time prefix, the
// compact elapsed-time text they carry, and the clocks both are read from.
#ifndef RELEASEDIFF_CLI_LOGLINE_H_
#define RELEASEDIFF_CLI_LOGLINE_H_

#include <chrono>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>

#include "report/output.h"

// The clocks a run reads: the steady clock for elapsed times, the wall clock
// for the prefix of each log line, and the real time as coarse as file
// times are stamped, with the pause a file written just before it is read
// is waited for by (store/options.h). main passes the system's clocks, tests
// scripted ones, as the random generator is passed; without the last two
// a file is read as it is found.
struct runClock {
  std::function<std::chrono::steady_clock::time_point()> SteadyNow;
  std::function<std::time_t()> WallNow;
  std::function<timespec()> FileTimeNow = nullptr;
  std::function<void(int milliseconds)> Pause = nullptr;
};

// The system's clocks and pause.
runClock systemClock();

// Exact to the nanosecond: 0s, 850ns, 12.5µs, 3.2ms, 1.5s, 2m3.4s, 1h0m7s.
std::string formatElapsed(std::chrono::nanoseconds d);

// "YYYY/MM/DD HH:MM:SS " in local time.
std::string logPrefix(std::time_t when);

// Writes the prefix of the wall time `clock` reads now, the message and a
// line feed to `err` at once, in one write.
void logLine(outputBuffer& err, const runClock& clock,
             std::string_view message);

// The time since `start` on the steady clock of `clock`.
std::chrono::nanoseconds since(const runClock& clock,
                               std::chrono::steady_clock::time_point start);

#endif  // RELEASEDIFF_CLI_LOGLINE_H_
