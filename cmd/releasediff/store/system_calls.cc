/*
 * Forwards each call unchanged to the C library through captureless lambdas, held in one constant
 * table that callers share by reference.
 */
#include "store/system_calls.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

// Entries fill the fields by position, so they must keep the order in which systemCalls declares
// them.
constexpr systemCalls kLibc = {
    [](const systemCalls&, int dirFd, const char* name, int flags) {
      // No mode is passed, so flags must not include O_CREAT or O_TMPFILE.
      return ::openat(dirFd, name, flags);
    },
    [](const systemCalls&, int fd, struct stat* st) { return ::fstat(fd, st); },
    [](const systemCalls&, int dirFd, const char* name, struct stat* st,
       int flags) { return ::fstatat(dirFd, name, st, flags); },
    [](const systemCalls&, int fd, struct statfs* st) {
      return ::fstatfs(fd, st);
    },
    [](const systemCalls&, int fd, void* buf, std::size_t n) {
      return ::read(fd, buf, n);
    },
    [](const systemCalls&, int fd) { return ::close(fd); },
    [](const systemCalls&, int fd) { return ::fdopendir(fd); },
    [](const systemCalls&, DIR* dir) { return ::readdir(dir); },
    [](const systemCalls&, DIR* dir) { return ::closedir(dir); },
};

}  // namespace

const systemCalls& libcCalls() { return kLibc; }
