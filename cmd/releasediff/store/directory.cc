#include "store/directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "store/descriptor.h"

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

lookupDirectory lookupAt(const readOptions& o, int dirFd, const char* name,
                         int flags) {
  lookupDirectory d;
  d.Fd = openAt(*o.Calls, dirFd, name, flags);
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

}  // namespace

namespace {

// The C library's close: a directory is held past the steps whose calls it
// was opened with, and what close returns is not looked at.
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

namespace {

dirListing failedListing(fileStatus why) { return {{}, why}; }

dirListing listOpened(DIR* d, const readOptions& o) {
  const systemCalls& calls = *o.Calls;
  dirListing listing;
  std::vector<dirEntry>& entries = listing.Entries;
  for (;;) {
    errno = 0;
    const dirent* e = calls.readdir(d);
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
      if (calls.fstatAt(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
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

dirListing listDirectory(const lookupDirectory& dir, const readOptions& o) {
  if (dir.Fd < 0) return failedListing(dir.Status);
  // A descriptor that can read the entries, of the very directory held.
  const int fd = openAt(*o.Calls, dir.Fd, ".",
                        O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    return failedListing(
        failureOf(errno, fileFailure::kCannotList, fileFailure::kNotDirectory));
  }
  DIR* d = o.Calls->fdopendir(fd);
  if (d == nullptr) {
    const int err = errno;
    o.Calls->close(fd);
    return failedListing(
        failureOf(err, fileFailure::kCannotList, fileFailure::kNotDirectory));
  }
  const dirCloser closer{*o.Calls, d};
  return listOpened(d, o);
}
