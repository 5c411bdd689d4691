// The one buffered stream a report is written through: appends collect in
// memory and reach the file descriptor in large writes, never per line.
#ifndef RELEASEDIFF_REPORT_OUTPUT_H_
#define RELEASEDIFF_REPORT_OUTPUT_H_

#include <cstddef>
#include <string>
#include <string_view>

struct outputBuffer {
  int Fd = -1;  // -1 keeps everything in `Data` (for tests)
  std::string Data;
  int Error = 0;  // errno of the first failed write; 0 while none failed
};

inline constexpr std::size_t kOutputFlushSize = 1 << 20;

// Writes out what has collected; a no-op for Fd -1. Returns false once a
// write has failed: from the first failure on, nothing more is written and
// what collects is dropped, so the output never has a hole in it.
bool flushOutput(outputBuffer& out);

inline void writeOutput(outputBuffer& out, std::string_view s) {
  out.Data.append(s);
  if (out.Fd >= 0 && out.Data.size() >= kOutputFlushSize) flushOutput(out);
}

#endif  // RELEASEDIFF_REPORT_OUTPUT_H_
