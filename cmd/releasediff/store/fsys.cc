#include "store/fsys.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <string_view>
#include <utility>

namespace {

// Closes a descriptor or directory stream when the scope ends.
struct fdCloser {
  int fd;
  ~fdCloser() {
    if (fd >= 0) close(fd);
  }
};

struct dirCloser {
  DIR* dir;
  ~dirCloser() {
    if (dir != nullptr) closedir(dir);
  }
};

bool isDotOrDotDot(const char* name) {
  return name[0] == '.' &&
         (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Errors that say the process ran out of something, not what a file is.
bool isProcessError(int err) {
  switch (err) {
    case EMFILE:
    case ENFILE:
    case ENOMEM:
    case ENOBUFS:
      return true;
    default:
      return false;
  }
}

bool isBusy(int err) { return err == EAGAIN || err == EWOULDBLOCK; }

// What the error `err` of a step on a path means: `process` for a failure
// of the process, else the file's own condition. ENOTDIR names a directory
// on the way that is not one, or, for openings of directories, the path
// itself (`notDirectory`).
fileStatus failureOf(int err, fileFailure process, fileFailure notDirectory) {
  if (isProcessError(err)) return {process, err};
  switch (err) {
    case ENOENT:
      return {fileFailure::kNotFound, 0};
    case ENOTDIR:
      return {notDirectory, 0};
    case EACCES:
    case EPERM:
      return {fileFailure::kNoPermission, 0};
    default:
      return {fileFailure::kReadError, 0};
  }
}

int openAt(int dirFd, const char* name, int flags) {
  int fd;
  do {
    fd = openat(dirFd, name, flags);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Directories are held by descriptors that can only look things up and be
// statted: such a descriptor needs no read permission, as a walk of a path
// through the directory needs none.
constexpr int kLookupFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

lookupDirectory lookupAt(int dirFd, const char* name, int flags) {
  lookupDirectory d;
  d.Fd = openAt(dirFd, name, flags);
  if (d.Fd < 0) {
    d.Status =
        failureOf(errno, fileFailure::kCannotOpen, fileFailure::kNotDirectory);
    return d;
  }
  d.Status = {};
  d.OwnFds = openAt(AT_FDCWD, "/proc/self/fd", kLookupFlags);
  d.OwnPid = static_cast<int>(getpid());
  return d;
}

}  // namespace

bool isOwnCondition(fileFailure f) {
  switch (f) {
    case fileFailure::kNotFound:
    case fileFailure::kNotDirectory:
    case fileFailure::kNotRegularFile:
    case fileFailure::kNoPermission:
    case fileFailure::kReadError:
      return true;
    default:
      return false;
  }
}

namespace {

void release(lookupDirectory& d) {
  if (d.Fd >= 0) close(d.Fd);
  if (d.OwnFds >= 0) close(d.OwnFds);
}

}  // namespace

lookupDirectory::lookupDirectory(lookupDirectory&& other) noexcept
    : Fd(std::exchange(other.Fd, -1)),
      Status(other.Status),
      Path(std::move(other.Path)),
      OwnFds(std::exchange(other.OwnFds, -1)),
      OwnPid(other.OwnPid) {}

lookupDirectory& lookupDirectory::operator=(lookupDirectory&& other) noexcept {
  if (this != &other) {
    release(*this);
    Fd = std::exchange(other.Fd, -1);
    Status = other.Status;
    Path = std::move(other.Path);
    OwnFds = std::exchange(other.OwnFds, -1);
    OwnPid = other.OwnPid;
  }
  return *this;
}

lookupDirectory::~lookupDirectory() { release(*this); }

lookupDirectory openLookupDirectory(const std::string& dir) {
  if (dir.empty()) return {};
  lookupDirectory d = lookupAt(AT_FDCWD, dir.c_str(), kLookupFlags);
  d.Path = dir;
  return d;
}

lookupDirectory openSubdirectory(const lookupDirectory& parent,
                                 const std::string& name, std::string path) {
  lookupDirectory d;
  if (parent.Fd < 0) {
    d.Status = parent.Status;
  } else {
    // O_NOFOLLOW with O_DIRECTORY refuses a link as not a directory.
    d = lookupAt(parent.Fd, name.c_str(), kLookupFlags | O_NOFOLLOW);
  }
  d.Path = std::move(path);
  return d;
}

namespace {

dirListing failedListing(fileStatus why) { return {{}, why}; }

dirListing listOpened(DIR* d) {
  dirListing listing;
  std::vector<dirEntry>& entries = listing.Entries;
  for (;;) {
    errno = 0;
    const dirent* e = readdir(d);
    if (e == nullptr) {
      const int err = errno;
      if (err == 0) break;
      return failedListing(isProcessError(err)
                               ? fileStatus{fileFailure::kCannotList, err}
                               : fileStatus{fileFailure::kReadError, 0});
    }
    if (isDotOrDotDot(e->d_name)) continue;
    bool isDir = e->d_type == DT_DIR;
    if (e->d_type == DT_UNKNOWN) {
      struct stat st;
      if (fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        isDir = S_ISDIR(st.st_mode);
      } else if (isProcessError(errno)) {
        return failedListing({fileFailure::kCannotList, errno});
      }
    }
    const listedType listed =
        e->d_type == DT_REG ? listedType::kRegularFile : listedType::kOther;
    entries.push_back({e->d_name, isDir, listed});
  }
  return listing;
}

}  // namespace

dirListing listDirectory(const lookupDirectory& dir) {
  if (dir.Fd < 0) return failedListing(dir.Status);
  // A descriptor that can read the entries, of the very directory held.
  const int fd =
      openAt(dir.Fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    return failedListing(
        failureOf(errno, fileFailure::kCannotList, fileFailure::kNotDirectory));
  }
  DIR* d = fdopendir(fd);
  if (d == nullptr) {
    const int err = errno;
    close(fd);
    return failedListing(
        failureOf(err, fileFailure::kCannotList, fileFailure::kNotDirectory));
  }
  dirCloser closer{d};
  try {
    return listOpened(d);
  } catch (const std::bad_alloc&) {
    return failedListing({fileFailure::kOutOfMemory, ENOMEM});
  }
}

namespace {

// Attempts at reading a file that changes or stays busy, the pause between
// two, and how recent a file time is too recent. File times are stamped
// by a coarse clock (a tick of a few milliseconds) when a write begins, so
// a write within the tick of the one before leaves them as they were, and
// a writer held up part way through a write leaves a torn file whose times
// stay as they were. Only a file whose times are older than a writer is
// likely to be held up is taken as still: against a writer rewriting a
// file in place in a loop on a loaded machine (load 56 on 15 cores), 15
// of 100 runs still read a torn file with 20 ms, none of 200 with 200 ms.
// A file that is too recent is read again once its times are old enough,
// so a file written just before the run costs it one wait of up to that.
constexpr int kAttempts = 4;
constexpr int kPauseMs = 20;
constexpr long long kRecentNs = 200'000'000;

// The data is read in chunks that double from a first one, so the memory
// follows the bytes that arrive, not the size a sparse file claims; a
// buffer that already has the room is filled at once. A file may yield its
// size and this margin before it counts as growing while read.
constexpr std::size_t kFirstChunk = std::size_t{1} << 20;
constexpr std::size_t kMargin = std::size_t{1} << 16;

bool sameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool sameLook(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino &&
         a.st_size == b.st_size && sameTime(a.st_mtim, b.st_mtim) &&
         sameTime(a.st_ctim, b.st_ctim);
}

// How many milliseconds from `now` on `t` stops being recent: within
// kRecentNs of `now` on either side (0 when it is not). A time far in the
// future is no sign of a write now: a write would set it to now.
int msUntilSettled(const timespec& t, const timespec& now) {
  // Seconds apart first: anyone who can write the cache can set its times
  // to any second, and the distance of such a time in nanoseconds (or even
  // in seconds, from a clock near the other end) does not fit.
  if (t.tv_sec < now.tv_sec - 1 || t.tv_sec > now.tv_sec + 1) return 0;
  const long long ns =
      (static_cast<long long>(now.tv_sec) - t.tv_sec) * 1'000'000'000LL +
      (now.tv_nsec - t.tv_nsec);
  if (ns >= kRecentNs || ns <= -kRecentNs) return 0;
  return static_cast<int>((kRecentNs - ns) / 1'000'000) + 1;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Whether the `n` bytes at `p`, which follow those already judged, show
// that the file cannot be of use; `started` says whether its first byte
// other than white space has been seen.
bool showsNoUse(const readOptions& o, const char* p, std::size_t n,
                bool& started) {
  if (o.NoNul && std::memchr(p, '\0', n) != nullptr) return true;
  if (started || o.FirstBytes.empty()) return false;
  for (std::size_t i = 0; i < n; ++i) {
    if (isBlank(p[i])) continue;
    started = true;
    return o.FirstBytes.find(p[i]) == std::string_view::npos;
  }
  return false;
}

void hook(const readOptions& o, readStage stage, int fd) {
  if (o.Hook) o.Hook(stage, fd);
}

// How one attempt ended: with its result, or with a file that changed or
// was busy, to be tried again.
enum class attemptEnd { kSettled, kAgain };

struct attempt {
  attemptEnd End = attemptEnd::kSettled;
  fileStatus Status;
  int PauseMs = kPauseMs;  // before the next attempt
};

attempt settled(fileFailure f, int err = 0) {
  return {attemptEnd::kSettled, {f, err}};
}

constexpr attempt kAgain{attemptEnd::kAgain, {}};

attempt againIn(int ms) { return {attemptEnd::kAgain, {}, ms}; }

// The decimal text of the descriptor `fd` (never negative) after `prefix`,
// NUL-terminated, in `out`: one per file read, where snprintf cost 630
// instructions a call (tiny, 195,000 files: 4.5% of all).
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

constexpr int kReadFlags = O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK;

// Opens the regular file held by the descriptor `pathFd`, which `looked`
// describes, for reading. Through /proc the very file of the descriptor is
// opened, whatever the entry holds by now. Where /proc cannot be had the
// entry is opened again by name: a FIFO or device put in its place after
// the look could then be opened (with O_NONBLOCK, so no open waits), and
// the look on the opened descriptor at least keeps it from being read.
// Sets `fd`, or returns why it cannot.
attempt openForReading(const lookupDirectory& dir, int dirFd, const char* name,
                       int pathFd, const struct stat& looked, int& fd) {
  char own[32];
  if (dir.OwnFds >= 0 && dir.OwnPid == static_cast<int>(getpid())) {
    fd = openAt(dir.OwnFds, fdPath("", pathFd, own), kReadFlags);
  } else {
    fd = openAt(AT_FDCWD, fdPath("/proc/self/fd/", pathFd, own), kReadFlags);
  }
  if (fd >= 0) return {};
  // ENOENT: no /proc (the descriptor itself exists); EACCES may also be a
  // /proc that a process without the right to be traced cannot use.
  if (errno == ENOENT || errno == EACCES) {
    fd = openAt(dirFd, name, kReadFlags);
    if (fd >= 0) {
      struct stat st;
      if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
          st.st_dev != looked.st_dev || st.st_ino != looked.st_ino) {
        close(fd);
        fd = -1;
        return kAgain;
      }
      return {};
    }
  }
  if (isBusy(errno)) return kAgain;
  const fileStatus s =
      failureOf(errno, fileFailure::kCannotOpen, fileFailure::kNotFound);
  return settled(s.Failure, s.Error);
}

// Reads `fd`, which `looked` describes, into `data`.
attempt readOpened(int fd, const struct stat& looked,
                   memory::PaddedBuffer& data, const readOptions& o) {
  const std::size_t claimed =
      looked.st_size > 0 ? static_cast<std::size_t>(looked.st_size) : 0;
  const std::size_t limit = claimed + kMargin;
  // One byte more than the size lets the read that sees the end go
  // without growing the buffer.
  if (!data.Resize(
          std::min(claimed + 1, std::max(kFirstChunk, data.Capacity())))) {
    return settled(fileFailure::kOutOfMemory, ENOMEM);
  }
  std::size_t used = 0;
  std::size_t judged = 0;  // the bytes before it have been looked at
  bool started = false;
  for (;;) {
    if (used == data.Size()) {
      if (used > limit) return kAgain;  // it grows as it is read
      // Bytes that already show the file to be of no use are not followed
      // by more: the reader refuses them as it would refuse the whole.
      if (showsNoUse(o, data.Data() + judged, used - judged, started)) {
        return settled(fileFailure::kNone);
      }
      judged = used;
      if (!data.Resize(std::min(used * 2, limit + 1))) {
        return settled(fileFailure::kOutOfMemory, ENOMEM);
      }
    }
    const ssize_t got = read(fd, data.Data() + used, data.Size() - used);
    if (got == 0) break;
    if (got < 0) {
      const int err = errno;
      if (err == EINTR) continue;
      if (isBusy(err)) return kAgain;
      return isProcessError(err) ? settled(fileFailure::kCannotRead, err)
                                 : settled(fileFailure::kReadError);
    }
    used += static_cast<std::size_t>(got);
    // All it claimed has come: the look after the read tells whether it
    // has grown since, so the read that would see the end is not needed.
    if (used == claimed) break;
  }
  // Shrinking always succeeds.
  static_cast<void>(data.Resize(used));
  return {};
}

// Opens the entry `name`, which the listing showed as a regular file, for
// reading at once and looks at it on that descriptor into `before`: one
// opening and one closing a file instead of two each (tiny, 195,000 files:
// system time 2.06 -> 1.34 s, 1.84x -> 1.33x the floor's time). With
// O_NOFOLLOW no link is followed, so a link to a device or FIFO put there
// since the listing is never opened (ELOOP: `fd` stays -1 and the caller
// takes the way through a descriptor that cannot read); an entry listed as
// anything else never comes here. What remains is a FIFO renamed into
// place between the listing and the opening: O_NONBLOCK opens it without
// waiting, and the look on the descriptor refuses it before any read. A
// device node cannot be put there by a process without the privilege to
// make one, since neither a link nor a rename crosses file systems. Any
// other refusal than one of the process or a busy file also leaves `fd`
// -1, so that each reason is the one the other way gives.
attempt openListedRegular(int dirFd, const char* name, struct stat& before,
                          int& fd) {
  fd = openAt(dirFd, name, kReadFlags | O_NOFOLLOW);
  if (fd < 0) {
    const int err = errno;
    if (isProcessError(err)) return settled(fileFailure::kCannotOpen, err);
    if (isBusy(err)) return kAgain;
    return {};
  }
  if (fstat(fd, &before) != 0) {
    const fileStatus s =
        failureOf(errno, fileFailure::kCannotOpen, fileFailure::kNotFound);
    close(fd);
    fd = -1;
    return settled(s.Failure, s.Error);
  }
  if (!S_ISREG(before.st_mode)) {
    close(fd);
    fd = -1;
    return settled(fileFailure::kNotRegularFile);
  }
  return {};
}

// The whole path of the entry `name` of `dir`, in `out`: the text the run
// names the directory by, "/" and the name.
void wholePath(const lookupDirectory& dir, const char* name, std::string& out) {
  out.assign(dir.Path);
  out.push_back('/');
  out.append(name);
}

// Holds the file the link `name` of `dir` leads to by `pathFd`, a
// descriptor that cannot read it. A whole path is resolved through at most
// 40 links, those on the way to the directory counted too, so a chain that
// the directory's descriptor follows to its end may be a loop to the whole
// path: the link is followed from the directory's descriptor, so that a
// month replaced meanwhile is not read, and by the whole path, and both
// must reach the same file. A link the whole path cannot follow leads
// nowhere; two different files mean that the tree changed between them.
attempt followLink(const lookupDirectory& dir, int dirFd, const char* name,
                   int& pathFd) {
  pathFd = openAt(dirFd, name, O_PATH | O_CLOEXEC);
  if (pathFd < 0 || dir.Path.empty()) {
    if (pathFd >= 0) return {};
    const fileStatus s =
        failureOf(errno, fileFailure::kCannotOpen, fileFailure::kNotFound);
    return settled(s.Failure, s.Error);
  }
  std::string whole;
  wholePath(dir, name, whole);
  const int textFd = openAt(AT_FDCWD, whole.c_str(), O_PATH | O_CLOEXEC);
  attempt end;
  if (textFd < 0) {
    const int err = errno;
    if (isProcessError(err)) {
      end = settled(fileFailure::kCannotOpen, err);
    } else if (err == ELOOP || err == ENAMETOOLONG) {
      end = settled(fileFailure::kReadError);
    } else {
      end = kAgain;
    }
  } else {
    const fdCloser textCloser{textFd};
    struct stat held, named;
    if (fstat(pathFd, &held) != 0 || fstat(textFd, &named) != 0) {
      const fileStatus s =
          failureOf(errno, fileFailure::kCannotOpen, fileFailure::kNotFound);
      end = settled(s.Failure, s.Error);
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

// Opens the entry `name` for reading by way of a descriptor that only
// holds it, whatever it is: opening that opens nothing for reading, so a
// FIFO cannot block the run and a device has no effect. Sets `fd` and
// `before`, or returns why it cannot.
attempt openLooked(const lookupDirectory& dir, int dirFd, const char* name,
                   struct stat& before, const readOptions& o, int& fd) {
  fd = openAt(dirFd, name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    const fileStatus s =
        failureOf(errno, fileFailure::kCannotOpen, fileFailure::kNotFound);
    return settled(s.Failure, s.Error);
  }
  if (fstat(fd, &before) != 0) {
    const fileStatus s =
        failureOf(errno, fileFailure::kCannotOpen, fileFailure::kNotFound);
    close(fd);
    fd = -1;
    return settled(s.Failure, s.Error);
  }
  if (S_ISLNK(before.st_mode)) {
    close(fd);
    const attempt followed = followLink(dir, dirFd, name, fd);
    if (fd < 0) return followed;
    if (fstat(fd, &before) != 0) {
      const fileStatus s =
          failureOf(errno, fileFailure::kCannotOpen, fileFailure::kNotFound);
      close(fd);
      fd = -1;
      return settled(s.Failure, s.Error);
    }
  }
  const fdCloser pathCloser{fd};
  if (!S_ISREG(before.st_mode)) {
    fd = -1;
    return settled(fileFailure::kNotRegularFile);
  }
  hook(o, readStage::kLooked, fd);
  const int pathFd = fd;
  return openForReading(dir, dirFd, name, pathFd, before, fd);
}

attempt readOnce(const lookupDirectory& dir, int dirFd, const char* name,
                 listedType listed, memory::PaddedBuffer& data,
                 const readOptions& o) {
  data.Clear();
  int fd = -1;
  struct stat before;
  if (listed == listedType::kRegularFile) {
    const attempt opened = openListedRegular(dirFd, name, before, fd);
    if (fd < 0 && (opened.End != attemptEnd::kSettled ||
                   opened.Status.Failure != fileFailure::kNone)) {
      return opened;
    }
  }
  if (fd < 0) {
    const attempt opened = openLooked(dir, dirFd, name, before, o, fd);
    if (fd < 0) return opened;
  }
  const fdCloser closer{fd};
  hook(o, readStage::kOpened, fd);
  const attempt read = readOpened(fd, before, data, o);
  if (read.End != attemptEnd::kSettled ||
      read.Status.Failure != fileFailure::kNone) {
    data.Clear();
    return read;
  }
  hook(o, readStage::kRead, fd);
  struct stat after;
  if (fstat(fd, &after) != 0) {
    data.Clear();
    const int err = errno;
    return isProcessError(err) ? settled(fileFailure::kCannotRead, err)
                               : settled(fileFailure::kReadError);
  }
  if (!sameLook(before, after)) return kAgain;
  if (o.Now) {
    const timespec now = o.Now();
    const int wait = std::max(msUntilSettled(after.st_mtim, now),
                              msUntilSettled(after.st_ctim, now));
    // The clock asked may lag the times by a tick: never less than a pause.
    if (wait > 0) return againIn(std::max(wait, kPauseMs));
  }
  return {};
}

// `name` relative to the open directory `dir` into `data`.
fileStatus readAt(const lookupDirectory& dir, const char* name,
                  listedType listed, memory::PaddedBuffer& data,
                  const readOptions& o) {
  const int dirFd = dir.Fd;
  for (int i = 0; i < kAttempts; ++i) {
    const attempt a = readOnce(dir, dirFd, name, listed, data, o);
    if (a.End == attemptEnd::kSettled) {
      if (a.Status.Failure != fileFailure::kNone) data.Clear();
      return a.Status;
    }
    if (i + 1 < kAttempts && o.Pause) o.Pause(a.PauseMs);
  }
  data.Clear();
  return {fileFailure::kChanging, 0};
}

}  // namespace

fileStatus readRegularFileAt(const lookupDirectory& dir,
                             const std::string& name,
                             memory::PaddedBuffer& data,
                             const readOptions& options, listedType listed) {
  if (dir.Fd < 0) {
    data.Clear();
    // A file in a directory that cannot be opened is not found, unless
    // the directory failed for want of the process's resources.
    return isOwnCondition(dir.Status.Failure)
               ? fileStatus{fileFailure::kNotFound, 0}
               : dir.Status;
  }
  if (!dir.Path.empty() && dir.Path.size() + 1 + name.size() >= PATH_MAX) {
    data.Clear();
    return {fileFailure::kReadError, 0};  // a name too long to open by
  }
  return readAt(dir, name.c_str(), listed, data, options);
}
