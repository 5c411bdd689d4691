// Progress lines for standard error with a local date-time prefix, and the
// compact elapsed-time text they carry.
#ifndef RELEASEDIFF_CMD_RELEASEDIFF_LOGLINE_H_
#define RELEASEDIFF_CMD_RELEASEDIFF_LOGLINE_H_

#include <chrono>
#include <ctime>
#include <string>
#include <string_view>

#include "cmd/releasediff/output.h"

// Exact to the nanosecond: 0s, 850ns, 12.5µs, 3.2ms, 1.5s, 2m3.4s, 1h0m7s.
std::string formatElapsed(std::chrono::nanoseconds d);

// "YYYY/MM/DD HH:MM:SS " in local time.
std::string logPrefix(std::time_t when);

// Writes prefix, message and a line feed to `err` at once, in one write.
void logLine(outputBuffer& err, std::string_view message);

// The time since `start` on the steady clock.
std::chrono::nanoseconds since(std::chrono::steady_clock::time_point start);

#endif  // RELEASEDIFF_CMD_RELEASEDIFF_LOGLINE_H_
