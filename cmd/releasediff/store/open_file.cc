#include "store/open_file.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <string_view>

#include "store/descriptor.h"

namespace {

constexpr int kReadFlags = O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK;

opening refused(fileFailure f, int err = 0) {
  return {openingEnd::kRefused, {f, err}};
}

opening refusedFor(int err) {
  const fileStatus s =
      failureOf(err, fileFailure::kCannotOpen, fileFailure::kNotFound);
  return refused(s.Failure, s.Error);
}

constexpr opening kAgain{openingEnd::kAgain, {}};

opening opened(int fd, const struct stat& looked) {
  return {openingEnd::kOpened, {}, fd, looked};
}

// The decimal text of the descriptor `fd` (never negative) after `prefix`,
// NUL-terminated, in `out`: one per file that takes way b, where snprintf
// cost 630 instructions a call.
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

// Way a: the entry the listing showed as a regular file, opened for reading
// at once and judged on that descriptor. Nothing (the entry takes way b)
// where the opening is refused for a reason of the file, a link put there
// since among them, so that each reason is the one way b gives.
std::optional<opening> openListedRegular(int dirFd, const char* name) {
  const int fd = openAt(dirFd, name, kReadFlags | O_NOFOLLOW);
  if (fd < 0) {
    const int err = errno;
    if (isProcessError(err)) return refused(fileFailure::kCannotOpen, err);
    if (isBusy(err)) return kAgain;
    return std::nullopt;
  }
  struct stat looked;
  if (fstat(fd, &looked) != 0) {
    const int err = errno;
    close(fd);
    return refusedFor(err);
  }
  if (!S_ISREG(looked.st_mode)) {
    close(fd);
    return refused(fileFailure::kNotRegularFile);
  }
  return opened(fd, looked);
}

// The file the link `name` of `dir` leads to, held by a descriptor that
// cannot read it, in `pathFd`: followed from the directory's descriptor and
// by the whole path, which must reach the same file. A link the whole path
// cannot follow (a loop to it, or a path too long) leads nowhere; two
// different files, or one way finding nothing, mean that the tree changed
// between them. Where `pathFd` is -1 the result says why.
opening followLink(const lookupDirectory& dir, const char* name, int& pathFd) {
  pathFd = openAt(dir.Fd, name, O_PATH | O_CLOEXEC);
  if (pathFd < 0) return refusedFor(errno);
  if (dir.Path.empty()) return {};
  std::string whole = dir.Path;
  whole.push_back('/');
  whole.append(name);
  const int textFd = openAt(AT_FDCWD, whole.c_str(), O_PATH | O_CLOEXEC);
  opening end;
  if (textFd < 0) {
    const int err = errno;
    if (isProcessError(err)) {
      end = refused(fileFailure::kCannotOpen, err);
    } else if (err == ELOOP || err == ENAMETOOLONG) {
      end = refused(fileFailure::kReadError);
    } else {
      end = kAgain;
    }
  } else {
    const fdCloser textCloser{textFd};
    struct stat held, named;
    if (fstat(pathFd, &held) != 0 || fstat(textFd, &named) != 0) {
      end = refusedFor(errno);
    } else if (held.st_dev != named.st_dev || held.st_ino != named.st_ino) {
      end = kAgain;
    } else {
      return {};
    }
  }
  close(pathFd);
  pathFd = -1;
  return end;
}

// Opens the regular file held by the descriptor `pathFd`, which `looked`
// describes, for reading: through /proc the very file of the descriptor
// (way b), else the entry again by name, kept only if it is that file (way
// c).
opening reopenForReading(const lookupDirectory& dir, const char* name,
                         int pathFd, const struct stat& looked) {
  char own[32];
  int fd;
  if (dir.OwnFds >= 0 && dir.OwnPid == static_cast<int>(getpid())) {
    fd = openAt(dir.OwnFds, fdPath("", pathFd, own), kReadFlags);
  } else {
    fd = openAt(AT_FDCWD, fdPath("/proc/self/fd/", pathFd, own), kReadFlags);
  }
  if (fd >= 0) return opened(fd, looked);
  // ENOENT: no /proc (the descriptor itself exists); EACCES may also be a
  // /proc that a process without the right to be traced cannot use.
  if (errno == ENOENT || errno == EACCES) {
    fd = openAt(dir.Fd, name, kReadFlags);
    if (fd >= 0) {
      struct stat st;
      if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
          st.st_dev != looked.st_dev || st.st_ino != looked.st_ino) {
        close(fd);
        return kAgain;
      }
      return opened(fd, looked);
    }
  }
  if (isBusy(errno)) return kAgain;
  return refusedFor(errno);
}

// Way b: the entry held by a descriptor that only holds it, whatever it
// is, judged, and opened for reading if it is a regular file.
opening openLooked(const lookupDirectory& dir, const char* name,
                   const readHook& hook) {
  int pathFd = openAt(dir.Fd, name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (pathFd < 0) return refusedFor(errno);
  struct stat looked;
  if (fstat(pathFd, &looked) != 0) {
    const int err = errno;
    close(pathFd);
    return refusedFor(err);
  }
  if (S_ISLNK(looked.st_mode)) {
    close(pathFd);
    const opening followed = followLink(dir, name, pathFd);
    if (pathFd < 0) return followed;
    if (fstat(pathFd, &looked) != 0) {
      const int err = errno;
      close(pathFd);
      return refusedFor(err);
    }
  }
  const fdCloser pathCloser{pathFd};
  if (!S_ISREG(looked.st_mode)) return refused(fileFailure::kNotRegularFile);
  if (hook) hook(readStage::kLooked, pathFd);
  return reopenForReading(dir, name, pathFd, looked);
}

}  // namespace

opening openRegularFile(const lookupDirectory& dir, const char* name,
                        listedType listed, const readHook& hook) {
  if (listed == listedType::kRegularFile) {
    if (std::optional<opening> a = openListedRegular(dir.Fd, name)) return *a;
  }
  return openLooked(dir, name, hook);
}
