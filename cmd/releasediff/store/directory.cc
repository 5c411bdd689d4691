#include "store/directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "store/descriptor.h"
#include "store/retry.h"

namespace {

struct dirCloser {
  const systemCalls& Calls;
  DIR* Dir;
  ~dirCloser() {
    if (Dir != nullptr) Calls.closedir(Dir);
  }
};

bool isDotOrDotDot(const char* name) {
  return name[0] == '.' &&
         (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Directories are held by descriptors that can only look things up and be
// statted: such a descriptor needs no read permission, as a walk of a path
// through the directory needs none.
constexpr int kLookupFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

// A descriptor that reads a directory's entries.
constexpr int kListFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK;

// The opening `flags` of `name` in `dirFd`, tried again while interrupted
// or busy; -1 with errno set when it fails.
int openRetried(const readOptions& o, int dirFd, const char* name, int flags) {
  int fd = -1;
  retried(o, [&] {
    fd = o.Calls->openAt(dirFd, name, flags);
    return fd >= 0;
  });
  return fd;
}

lookupDirectory lookupAt(const readOptions& o, int dirFd, const char* name,
                         int flags) {
  lookupDirectory d;
  d.Fd = openRetried(o, dirFd, name, flags);
  if (d.Fd < 0) {
    d.Status =
        failureOf(errno, fileFailure::kCannotOpen, fileFailure::kNotDirectory);
    return d;
  }
  d.Status = {};
  d.OwnFds = openAt(*o.Calls, AT_FDCWD, "/proc/self/fd", kLookupFlags);
  d.OwnPid = static_cast<int>(getpid());
  return d;
}

// The C library's close: a directory is held past the steps whose calls it
// was opened with, and what close returns is not looked at (descriptor.h).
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
      OwnPid(other.OwnPid),
      StampGrainMs(other.StampGrainMs) {}

lookupDirectory& lookupDirectory::operator=(lookupDirectory&& other) noexcept {
  if (this != &other) {
    release(*this);
    Fd = std::exchange(other.Fd, -1);
    Status = other.Status;
    Path = std::move(other.Path);
    OwnFds = std::exchange(other.OwnFds, -1);
    OwnPid = other.OwnPid;
    StampGrainMs = other.StampGrainMs;
  }
  return *this;
}

lookupDirectory::~lookupDirectory() { release(*this); }

lookupDirectory openLookupDirectory(const std::string& dir,
                                    const readOptions& o) {
  if (dir.empty()) return {};
  lookupDirectory d = lookupAt(o, AT_FDCWD, dir.c_str(), kLookupFlags);
  d.Path = dir;
  return d;
}

lookupDirectory openSubdirectory(const lookupDirectory& parent,
                                 const std::string& name, std::string path,
                                 const readOptions& o) {
  lookupDirectory d;
  if (parent.Fd < 0) {
    d.Status = parent.Status;
  } else {
    // O_NOFOLLOW with O_DIRECTORY refuses a link as not a directory.
    d = lookupAt(o, parent.Fd, name.c_str(), kLookupFlags | O_NOFOLLOW);
  }
  d.Path = std::move(path);
  return d;
}

void learnStampGrain(lookupDirectory& d, const readOptions& o) {
  // The magic numbers of the file systems whose times are of even seconds.
  constexpr long kFat = 0x4d44;        // MSDOS_SUPER_MAGIC: msdos, vfat
  constexpr long kExFat = 0x2011BAB0;  // EXFAT_SUPER_MAGIC
  if (d.Fd < 0) return;
  struct statfs fs;
  // A file system that cannot say what it is keeps the grain of one second.
  if (!retried(o, [&] { return o.Calls->fstatfs(d.Fd, &fs) == 0; })) return;
  const long type = static_cast<long>(fs.f_type);
  d.StampGrainMs = type == kFat || type == kExFat ? 2000 : 1000;
}

namespace {

dirListing failedListing(fileStatus why) { return {{}, why}; }

fileStatus listingFailure(int err) {
  return failureOf(err, fileFailure::kCannotList, fileFailure::kNotDirectory);
}

// Opens the directory `dir` holds for reading its entries, in `fd`, or
// says why it cannot be.
fileStatus openForListing(const lookupDirectory& dir, const readOptions& o,
                          int& fd) {
  const systemCalls& calls = *o.Calls;
  // Through /proc, the held descriptor itself: read permission is asked of
  // the directory, and nothing is looked up in it.
  if (dir.OwnFds >= 0 && dir.OwnPid == static_cast<int>(getpid())) {
    char own[32];
    fd = openRetried(o, dir.OwnFds, fdPath("", dir.Fd, own), kListFlags);
    if (fd >= 0) return {};
    // ENOENT: no /proc (the descriptor itself exists); EACCES may also be
    // a /proc that a process without the right to be traced cannot use.
    if (errno != ENOENT && errno != EACCES) return listingFailure(errno);
  }
  // The directory "." in it, which asks for search permission too.
  fd = openRetried(o, dir.Fd, ".", kListFlags);
  if (fd >= 0) return {};
  if (errno != EACCES || dir.Path.empty()) return listingFailure(errno);
  // Its text, which reads a directory that cannot be searched, kept only
  // if it is the one held.
  fd = openRetried(o, AT_FDCWD, dir.Path.c_str(), kListFlags);
  if (fd < 0) return listingFailure(errno);
  struct stat held, named;
  if (fstatOf(calls, dir.Fd, &held) != 0 || fstatOf(calls, fd, &named) != 0) {
    const int err = errno;
    calls.close(fd);
    fd = -1;
    return listingFailure(err);
  }
  if (held.st_dev != named.st_dev || held.st_ino != named.st_ino) {
    calls.close(fd);
    fd = -1;
    return {fileFailure::kChanging, 0};
  }
  return {};
}

dirListing listOpened(DIR* d, const readOptions& o) {
  const systemCalls& calls = *o.Calls;
  dirListing listing;
  std::vector<dirEntry>& entries = listing.Entries;
  for (;;) {
    const dirent* e = nullptr;
    const bool read = retried(o, [&] {
      errno = 0;
      e = calls.readdir(d);
      return e != nullptr || errno == 0;
    });
    if (!read) return failedListing(listingFailure(errno));
    if (e == nullptr) break;
    if (isDotOrDotDot(e->d_name)) continue;
    bool isDir = e->d_type == DT_DIR;
    if (e->d_type == DT_UNKNOWN) {
      struct stat st;
      if (retried(o, [&] {
            return calls.fstatAt(dirfd(d), e->d_name, &st,
                                 AT_SYMLINK_NOFOLLOW) == 0;
          })) {
        isDir = S_ISDIR(st.st_mode);
      } else if (kindOf(errno) != errorKind::kOwnCondition) {
        // An entry gone since, or out of reach (in a directory that cannot
        // be searched), is no directory; any other failure fails the
        // listing.
        return failedListing(listingFailure(errno));
      }
    }
    const listedType listed =
        e->d_type == DT_REG ? listedType::kRegularFile : listedType::kOther;
    // Built in place: a temporary moved in is one more copy of the name.
    dirEntry& entry = entries.emplace_back();
    entry.Name = e->d_name;
    entry.IsDir = isDir;
    entry.Listed = listed;
  }
  return listing;
}

}  // namespace

dirListing listDirectory(const lookupDirectory& dir, const readOptions& o) {
  if (dir.Fd < 0) return failedListing(dir.Status);
  int fd = -1;
  const fileStatus opened = openForListing(dir, o, fd);
  if (fd < 0) return failedListing(opened);
  DIR* d = o.Calls->fdopendir(fd);
  if (d == nullptr) {
    const int err = errno;
    o.Calls->close(fd);
    return failedListing(listingFailure(err));
  }
  const dirCloser closer{*o.Calls, d};
  return listOpened(d, o);
}
