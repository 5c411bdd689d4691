#include "report/output.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Writes all of `bytes` to `fd`; returns 0, or the errno of the failure.
// A descriptor left non-blocking by whoever started the run is waited on
// rather than given up on.
int writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n == 0) return EIO;  // no progress and no reason
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return errno;
    pollfd writable{fd, POLLOUT, 0};
    if (poll(&writable, 1, -1) < 0 && errno != EINTR) return errno;
  }
  return 0;
}

}  // namespace

bool flushOutput(outputBuffer& out) {
  if (out.Fd < 0) return true;
  if (out.Error == 0) out.Error = writeAll(out.Fd, out.Data);
  out.Data.clear();
  return out.Error == 0;
}
