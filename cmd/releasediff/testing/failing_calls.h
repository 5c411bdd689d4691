// System calls for the store's tests that fail as a test scripts them, as
// a signal, a lease or a failing device would make them fail, and that can
// give file times and listings as other file systems give them.
#ifndef RELEASEDIFF_TESTING_FAILING_CALLS_H_
#define RELEASEDIFF_TESTING_FAILING_CALLS_H_

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/types.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <ctime>
#include <utility>
#include <vector>

#include "store/system_calls.h"

namespace testutil {

enum class call {
  kOpenAt,
  kFstat,
  kFstatAt,
  kFstatfs,
  kRead,
  kClose,
  kFdopendir,
  kReaddir,
  kClosedir,
  kCount,
};

// Calls of one kind that fail: from the `First`-th (counted from 1) on,
// `Times` of them (-1: every one) fail with `Error` without being made. A
// close is made all the same, as Linux releases the descriptor whatever
// close returns.
struct callFailure {
  call Call;
  int Error;
  int First = 1;
  int Times = 1;
};

// The C library's calls, but for those scripted to fail. Its entries
// reach the object through the table they are called with.
class failingCalls : public systemCalls {
 public:
  explicit failingCalls(std::vector<callFailure> scripted = {})
      : systemCalls{openAtCall,    fstatCall,   fstatAtCall,
                    fstatfsCall,   readCall,    closeCall,
                    fdopendirCall, readdirCall, closedirCall},
        failures(std::move(scripted)) {}

  // File times without their sub-second part, as a file system that keeps
  // whole seconds gives them.
  bool WholeSeconds = false;
  // When set (tv_sec not 0), the modification and change times of every
  // look.
  timespec Stamp{};
  // The file-system type fstatfs gives; 0 gives the real one.
  long FileSystem = 0;
  // Entries listed without their type, as some file systems list them.
  bool UnknownTypes = false;

  // How many calls of the kind were asked for, those failed included.
  int made(call c) const { return counts[index(c)]; }
  std::size_t bytesRead() const { return readBytes; }

 protected:
  static const failingCalls& of(const systemCalls& self) {
    return static_cast<const failingCalls&>(self);
  }
  static ssize_t readCall(const systemCalls& self, int fd, void* buf,
                          std::size_t n) {
    const failingCalls& c = of(self);
    if (c.fails(call::kRead)) return -1;
    const ssize_t got = libcCalls().read(fd, buf, n);
    if (got > 0) c.readBytes += static_cast<std::size_t>(got);
    return got;
  }

 private:
  static int openAtCall(const systemCalls& self, int dirFd, const char* name,
                        int flags) {
    if (of(self).fails(call::kOpenAt)) return -1;
    return libcCalls().openAt(dirFd, name, flags);
  }
  static int fstatCall(const systemCalls& self, int fd, struct stat* st) {
    const failingCalls& c = of(self);
    if (c.fails(call::kFstat)) return -1;
    const int r = libcCalls().fstat(fd, st);
    if (r == 0 && c.Stamp.tv_sec != 0) {
      st->st_mtim = c.Stamp;
      st->st_ctim = c.Stamp;
    }
    if (r == 0 && c.WholeSeconds) {
      st->st_mtim.tv_nsec = 0;
      st->st_ctim.tv_nsec = 0;
    }
    return r;
  }
  static int fstatAtCall(const systemCalls& self, int dirFd, const char* name,
                         struct stat* st, int flags) {
    if (of(self).fails(call::kFstatAt)) return -1;
    return libcCalls().fstatAt(dirFd, name, st, flags);
  }
  static int fstatfsCall(const systemCalls& self, int fd, struct statfs* st) {
    const failingCalls& c = of(self);
    if (c.fails(call::kFstatfs)) return -1;
    const int r = libcCalls().fstatfs(fd, st);
    if (r == 0 && c.FileSystem != 0) st->f_type = c.FileSystem;
    return r;
  }
  static int closeCall(const systemCalls& self, int fd) {
    const bool failing = of(self).fails(call::kClose);
    const int err = errno;
    const int r = libcCalls().close(fd);
    if (!failing) return r;
    errno = err;
    return -1;
  }
  static DIR* fdopendirCall(const systemCalls& self, int fd) {
    if (of(self).fails(call::kFdopendir)) return nullptr;
    return libcCalls().fdopendir(fd);
  }
  static dirent* readdirCall(const systemCalls& self, DIR* dir) {
    const failingCalls& c = of(self);
    if (c.fails(call::kReaddir)) return nullptr;
    dirent* e = libcCalls().readdir(dir);
    if (e != nullptr && c.UnknownTypes) e->d_type = DT_UNKNOWN;
    return e;
  }
  static int closedirCall(const systemCalls& self, DIR* dir) {
    const bool failing = of(self).fails(call::kClosedir);
    const int err = errno;
    const int r = libcCalls().closedir(dir);
    if (!failing) return r;
    errno = err;
    return -1;
  }

  static std::size_t index(call c) { return static_cast<std::size_t>(c); }

  // Counts a call of the kind `c`; whether it fails, with errno set if so.
  bool fails(call c) const {
    const int n = ++counts[index(c)];
    for (const callFailure& f : failures) {
      if (f.Call == c && n >= f.First &&
          (f.Times < 0 || n < f.First + f.Times)) {
        errno = f.Error;
        return true;
      }
    }
    return false;
  }

  std::vector<callFailure> failures;
  mutable std::array<int, static_cast<std::size_t>(call::kCount)> counts{};
  mutable std::size_t readBytes = 0;
};

}  // namespace testutil

#endif  // RELEASEDIFF_TESTING_FAILING_CALLS_H_
