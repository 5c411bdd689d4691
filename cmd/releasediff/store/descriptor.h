// Descriptors as the store's steps use them: opened and looked at with
// interrupted calls made again, and closed when their scope ends.
#ifndef RELEASEDIFF_STORE_DESCRIPTOR_H_
#define RELEASEDIFF_STORE_DESCRIPTOR_H_

#include "store/retry.h"
#include "store/system_calls.h"

// openat, made again while a signal interrupts it.
inline int openAt(const systemCalls& calls, int dirFd, const char* name,
                  int flags) {
  return uninterrupted([&] { return calls.openAt(dirFd, name, flags); });
}

// fstat, made again while a signal interrupts it.
inline int fstatOf(const systemCalls& calls, int fd, struct stat* st) {
  return uninterrupted([&] { return calls.fstat(fd, st); });
}

// Closes a descriptor, if it holds one, when the scope ends. What close
// returns is not looked at: Linux releases the descriptor whatever it
// returns, so an interrupted close is not made again (that could close a
// descriptor opened since), and a descriptor that was only read from
// holds nothing for close to fail on that the reads and looks before it
// did not see.
struct fdCloser {
  const systemCalls& Calls;
  int Fd;
  ~fdCloser() {
    if (Fd >= 0) Calls.close(Fd);
  }
};

#endif  // RELEASEDIFF_STORE_DESCRIPTOR_H_
