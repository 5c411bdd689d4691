#include "cmd/releasediff/fsys.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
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

// What the error `err` of a look at or an opening of a path means. ENOTDIR
// names a directory on the way that is not one, or, for `notDirectory`
// openings, the path itself.
fileFailure failureOf(int err, fileFailure notDirectory) {
  switch (err) {
    case ENOENT:
      return fileFailure::kNotFound;
    case ENOTDIR:
      return notDirectory;
    case EACCES:
    case EPERM:
      return fileFailure::kNoPermission;
    default:
      return fileFailure::kReadError;
  }
}

dirListing failedListing(fileFailure why) { return {{}, why}; }

}  // namespace

dirListing listDirectory(const std::string& dir) {
  // O_DIRECTORY refuses anything else before it is opened, so a FIFO named
  // like a root cannot block the run.
  const int fd =
      open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0)
    return failedListing(failureOf(errno, fileFailure::kNotDirectory));
  DIR* d = fdopendir(fd);
  if (d == nullptr) {
    const int err = errno;
    close(fd);
    return failedListing(failureOf(err, fileFailure::kNotDirectory));
  }
  dirCloser closer{d};
  dirListing listing;
  std::vector<dirEntry>& entries = listing.Entries;
  for (;;) {
    errno = 0;
    const dirent* e = readdir(d);
    if (e == nullptr) {
      if (errno != 0) return failedListing(fileFailure::kReadError);
      break;
    }
    if (isDotOrDotDot(e->d_name)) continue;
    bool isDir = e->d_type == DT_DIR;
    if (e->d_type == DT_UNKNOWN) {
      struct stat st;
      isDir = fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
              S_ISDIR(st.st_mode);
    }
    entries.push_back({e->d_name, isDir});
  }
  return listing;
}

namespace {

// `name` relative to the directory `dirFd` into `data`.
fileFailure readAt(int dirFd, const char* name, memory::PaddedBuffer& data) {
  data.Resize(0);
  // Look before opening: opening a FIFO would wait for a writer, and a
  // device such as /dev/zero never ends.
  struct stat st;
  if (fstatat(dirFd, name, &st, 0) != 0) {
    return failureOf(errno, fileFailure::kNotFound);
  }
  if (!S_ISREG(st.st_mode)) return fileFailure::kNotRegularFile;
  const int fd =
      openat(dirFd, name, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return failureOf(errno, fileFailure::kNotFound);
  fdCloser closer{fd};
  // The entry may have been replaced between the two looks.
  if (fstat(fd, &st) != 0) return fileFailure::kReadError;
  if (!S_ISREG(st.st_mode)) return fileFailure::kNotRegularFile;

  // The size is only a first guess: the file may grow or shrink while read.
  // One byte more than the guess lets the read that sees the end go without
  // growing the buffer.
  const std::size_t guess =
      st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
  data.Resize(guess + 1);
  std::size_t used = 0;
  for (;;) {
    if (used == data.Size()) data.Resize(data.Size() * 2);
    const ssize_t got = read(fd, data.Data() + used, data.Size() - used);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      data.Resize(0);
      return fileFailure::kReadError;
    }
    used += static_cast<std::size_t>(got);
  }
  data.Resize(used);
  return fileFailure::kNone;
}

// Opens a directory for lookups only. O_PATH needs no read permission on
// the directory itself, as a walk of a path through it needs none.
#if defined(O_PATH)
constexpr int kLookupFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int kLookupFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK;
#endif

}  // namespace

lookupDirectory::lookupDirectory(lookupDirectory&& other) noexcept
    : Fd(std::exchange(other.Fd, -1)), Failure(other.Failure) {}

lookupDirectory& lookupDirectory::operator=(lookupDirectory&& other) noexcept {
  if (this != &other) {
    if (Fd >= 0) close(Fd);
    Fd = std::exchange(other.Fd, -1);
    Failure = other.Failure;
  }
  return *this;
}

lookupDirectory::~lookupDirectory() {
  if (Fd >= 0) close(Fd);
}

lookupDirectory openLookupDirectory(const std::string& dir) {
  lookupDirectory d;
  if (dir.empty()) return d;
  d.Fd = open(dir.c_str(), kLookupFlags);
  if (d.Fd < 0) {
    d.Failure = failureOf(errno, fileFailure::kNotFound);
  } else {
    d.Failure = fileFailure::kNone;
  }
  return d;
}

fileFailure readRegularFileAt(const lookupDirectory& dir,
                              const std::string& name,
                              memory::PaddedBuffer& data) {
  if (dir.Fd < 0) {
    data.Resize(0);
    return dir.Failure;
  }
  return readAt(dir.Fd, name.c_str(), data);
}
