/*
 * Writes log lines to descriptor 2 and measures elapsed time on the steady clock. A line is
 * assembled first, so one write call carries text and line feed together.
 */
#include "cmd/releasediff/logline.h"

#include <unistd.h>

std::string formatElapsed(std::chrono::nanoseconds d) {
  return std::to_string(d.count()) + "ns";
}

std::string logPrefix(std::time_t) { return ""; }

void logLine(std::string_view message) {
  std::string line = logPrefix(std::time(nullptr));
  line.append(message);
  line.push_back('\n');
  [[maybe_unused]] ssize_t n = write(2, line.data(), line.size());
}

std::chrono::nanoseconds since(std::chrono::steady_clock::time_point start) {
  return std::chrono::steady_clock::now() - start;
}
