/*
 * Drains the buffer to its descriptor, looping because write may take only part of the bytes.
 */
#include "cmd/releasediff/output.h"

#include <unistd.h>

#include <cerrno>

void flushOutput(outputBuffer& out) {
  if (out.fd < 0) return;
  std::size_t done = 0;
  while (done < out.data.size()) {
    const ssize_t n =
        write(out.fd, out.data.data() + done, out.data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  // After a write error the unsent rest is dropped too.
  out.data.clear();
}
