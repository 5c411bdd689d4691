// Descriptors as the store's steps use them: opened with interrupted calls
// tried again, and closed when their scope ends.
#ifndef RELEASEDIFF_STORE_DESCRIPTOR_H_
#define RELEASEDIFF_STORE_DESCRIPTOR_H_

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "store/system_calls.h"

// openat, tried again while a signal interrupts it.
inline int openAt(const systemCalls& calls, int dirFd, const char* name,
                  int flags) {
  int fd;
  do {
    fd = calls.openAt(dirFd, name, flags);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Closes a descriptor, if it holds one, when the scope ends.
struct fdCloser {
  const systemCalls& Calls;
  int Fd;
  ~fdCloser() {
    if (Fd >= 0) Calls.close(Fd);
  }
};

#endif  // RELEASEDIFF_STORE_DESCRIPTOR_H_
