#include "store/open_file.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

#include "store/descriptor.h"

namespace {

constexpr int kReadFlags = O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK;

opening refused(fileFailure f, int err = 0) {
  return {openingEnd::kRefused, {f, err}};
}

constexpr opening kAgain{openingEnd::kAgain, {}};

// What the failure `err` of a step of the opening means: a busy file is
// tried again; the others end the opening with their reason.
opening refusedFor(int err) {
  if (kindOf(err) == errorKind::kBusy) return kAgain;
  const fileStatus s =
      failureOf(err, fileFailure::kCannotOpen, fileFailure::kNotFound);
  return refused(s.Failure, s.Error);
}

opening opened(int fd, const struct stat& looked) {
  return {openingEnd::kOpened, {}, fd, looked};
}

// Way a: the entry the listing showed as a regular file, opened for reading
// at once and judged on that descriptor. Nothing (the entry takes way b)
// where the opening is refused for a condition of the file, a link put
// there since among them, so that each such reason is the one way b gives.
std::optional<opening> openListedRegular(int dirFd, const char* name,
                                         const systemCalls& calls) {
  const int fd = openAt(calls, dirFd, name, kReadFlags | O_NOFOLLOW);
  if (fd < 0) {
    const int err = errno;
    if (kindOf(err) == errorKind::kOwnCondition) return std::nullopt;
    return refusedFor(err);
  }
  struct stat looked;
  if (fstatOf(calls, fd, &looked) != 0) {
    const int err = errno;
    calls.close(fd);
    return refusedFor(err);
  }
  if (!S_ISREG(looked.st_mode)) {
    calls.close(fd);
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
opening followLink(const lookupDirectory& dir, const char* name,
                   const systemCalls& calls, int& pathFd) {
  pathFd = openAt(calls, dir.Fd, name, O_PATH | O_CLOEXEC);
  if (pathFd < 0) return refusedFor(errno);
  if (dir.Path.empty()) return {};
  std::string whole = dir.Path;
  whole.push_back('/');
  whole.append(name);
  const int textFd = openAt(calls, AT_FDCWD, whole.c_str(), O_PATH | O_CLOEXEC);
  opening end;
  if (textFd < 0) {
    const int err = errno;
    if (kindOf(err) != errorKind::kOwnCondition) {
      end = refusedFor(err);
    } else if (err == ELOOP || err == ENAMETOOLONG) {
      end = refused(fileFailure::kReadError);
    } else {
      end = kAgain;
    }
  } else {
    const fdCloser textCloser{calls, textFd};
    struct stat held, named;
    if (fstatOf(calls, pathFd, &held) != 0 ||
        fstatOf(calls, textFd, &named) != 0) {
      end = refusedFor(errno);
    } else if (held.st_dev != named.st_dev || held.st_ino != named.st_ino) {
      end = kAgain;
    } else {
      return {};
    }
  }
  calls.close(pathFd);
  pathFd = -1;
  return end;
}

// Opens the regular file held by the descriptor `pathFd`, which `looked`
// describes, for reading: through /proc the very file of the descriptor
// (way b), else the entry again by name, kept only if it is that file (way
// c).
opening reopenForReading(const lookupDirectory& dir, const char* name,
                         const systemCalls& calls, int pathFd,
                         const struct stat& looked) {
  char own[32];
  int fd;
  if (dir.OwnFds >= 0 && dir.OwnPid == static_cast<int>(getpid())) {
    fd = openAt(calls, dir.OwnFds, fdPath("", pathFd, own), kReadFlags);
  } else {
    fd = openAt(calls, AT_FDCWD, fdPath("/proc/self/fd/", pathFd, own),
                kReadFlags);
  }
  if (fd >= 0) return opened(fd, looked);
  // ENOENT: no /proc (the descriptor itself exists); EACCES may also be a
  // /proc that a process without the right to be traced cannot use.
  if (errno == ENOENT || errno == EACCES) {
    fd = openAt(calls, dir.Fd, name, kReadFlags);
    if (fd >= 0) {
      struct stat st;
      if (fstatOf(calls, fd, &st) != 0) {
        const int err = errno;
        calls.close(fd);
        return refusedFor(err);
      }
      if (!S_ISREG(st.st_mode) || st.st_dev != looked.st_dev ||
          st.st_ino != looked.st_ino) {
        calls.close(fd);
        return kAgain;
      }
      return opened(fd, looked);
    }
  }
  return refusedFor(errno);
}

// Way b: the entry held by a descriptor that only holds it, whatever it
// is, judged, and opened for reading if it is a regular file.
opening openLooked(const lookupDirectory& dir, const char* name,
                   const readOptions& o) {
  const systemCalls& calls = *o.Calls;
  int pathFd = openAt(calls, dir.Fd, name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (pathFd < 0) return refusedFor(errno);
  struct stat looked;
  if (fstatOf(calls, pathFd, &looked) != 0) {
    const int err = errno;
    calls.close(pathFd);
    return refusedFor(err);
  }
  if (S_ISLNK(looked.st_mode)) {
    calls.close(pathFd);
    const opening followed = followLink(dir, name, calls, pathFd);
    if (pathFd < 0) return followed;
    if (fstatOf(calls, pathFd, &looked) != 0) {
      const int err = errno;
      calls.close(pathFd);
      return refusedFor(err);
    }
  }
  const fdCloser pathCloser{calls, pathFd};
  if (!S_ISREG(looked.st_mode)) return refused(fileFailure::kNotRegularFile);
  if (o.Hook) o.Hook(readStage::kLooked, pathFd);
  return reopenForReading(dir, name, calls, pathFd, looked);
}

}  // namespace

opening openRegularFile(const lookupDirectory& dir, const char* name,
                        listedType listed, const readOptions& o) {
  if (listed == listedType::kRegularFile) {
    if (std::optional<opening> a = openListedRegular(dir.Fd, name, *o.Calls)) {
      return *a;
    }
  }
  return openLooked(dir, name, o);
}
