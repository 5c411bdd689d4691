#include "cmd/releasediff/fsys.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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

}  // namespace

std::optional<std::vector<dirEntry>> listDirectory(const std::string& dir) {
  // O_DIRECTORY refuses anything else before it is opened, so a FIFO named
  // like a root cannot block the run.
  const int fd =
      open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  DIR* d = fdopendir(fd);
  if (d == nullptr) {
    close(fd);
    return std::nullopt;
  }
  dirCloser closer{d};
  std::vector<dirEntry> entries;
  for (;;) {
    errno = 0;
    const dirent* e = readdir(d);
    if (e == nullptr) {
      if (errno != 0) return std::nullopt;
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
  return entries;
}

std::optional<memory::PaddedBuffer> readRegularFile(const std::string& path) {
  // Look before opening: opening a FIFO would wait for a writer, and a
  // device such as /dev/zero never ends.
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    return std::nullopt;
  }
  const int fd =
      open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  fdCloser closer{fd};
  // The entry may have been replaced between the two looks.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;

  // The size is only a first guess: the file may grow or shrink while read.
  // One byte more than the guess lets the read that sees the end go without
  // growing the buffer.
  const std::size_t guess =
      st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
  memory::PaddedBuffer data;
  data.Resize(guess + 1);
  std::size_t used = 0;
  for (;;) {
    if (used == data.Size()) data.Resize(data.Size() * 2);
    const ssize_t got = read(fd, data.Data() + used, data.Size() - used);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    used += static_cast<std::size_t>(got);
  }
  data.Resize(used);
  return data;
}
