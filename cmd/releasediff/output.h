// The one buffered stream a report is written through: appends collect in
// memory and reach the file descriptor in large writes, never per line.
#ifndef RELEASEDIFF_CMD_RELEASEDIFF_OUTPUT_H_
#define RELEASEDIFF_CMD_RELEASEDIFF_OUTPUT_H_

#include <cstddef>
#include <string>
#include <string_view>

struct outputBuffer {
  int fd = -1;  // -1 keeps everything in `data` (for tests)
  std::string data;
};

inline constexpr std::size_t kOutputFlushSize = 1 << 20;

// Writes out what has collected; a no-op for fd -1. Write errors are ignored.
void flushOutput(outputBuffer& out);

inline void writeOutput(outputBuffer& out, std::string_view s) {
  out.data.append(s);
  if (out.fd >= 0 && out.data.size() >= kOutputFlushSize) flushOutput(out);
}

#endif  // RELEASEDIFF_CMD_RELEASEDIFF_OUTPUT_H_
