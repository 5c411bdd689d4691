// Descriptors as the store's steps use them: opened with interrupted calls
// tried again, and closed when their scope ends.
#ifndef RELEASEDIFF_STORE_DESCRIPTOR_H_
#define RELEASEDIFF_STORE_DESCRIPTOR_H_

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

// openat, tried again while a signal interrupts it.
inline int openAt(int dirFd, const char* name, int flags) {
  int fd;
  do {
    fd = openat(dirFd, name, flags);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Closes a descriptor, if it holds one, when the scope ends.
struct fdCloser {
  int Fd;
  ~fdCloser() {
    if (Fd >= 0) close(Fd);
  }
};

#endif  // RELEASEDIFF_STORE_DESCRIPTOR_H_
