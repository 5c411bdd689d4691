// Descriptors as the store's steps use them: opened with interrupted calls
// made again, named through /proc/self/fd, and closed when their scope
// ends.
#ifndef RELEASEDIFF_STORE_DESCRIPTOR_H_
#define RELEASEDIFF_STORE_DESCRIPTOR_H_

#include <algorithm>
#include <cstddef>
#include <string_view>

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

// The decimal text of the descriptor `fd` (never negative) after `prefix`,
// NUL-terminated, in `out`: a name of the descriptor's file in
// /proc/self/fd, made once per file that is reopened, where snprintf is
// several times the cost.
template <std::size_t N>
const char* fdPath(std::string_view prefix, int fd, char (&out)[N]) {
  static_assert(N >= 32);
  char digits[12];
  int n = 0;
  for (unsigned v = static_cast<unsigned>(fd);; v /= 10) {
    digits[n++] = static_cast<char>('0' + v % 10);
    if (v < 10) break;
  }
  char* p = std::copy(prefix.begin(), prefix.end(), out);
  while (n > 0) *p++ = digits[--n];
  *p = '\0';
  return out;
}

#endif  // RELEASEDIFF_STORE_DESCRIPTOR_H_
