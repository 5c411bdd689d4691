#include "bench/month_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace bench {
namespace {

// Closes a directory stream when the scope ends.
struct DirCloser {
  DIR* dir;
  ~DirCloser() {
    if (dir != nullptr) closedir(dir);
  }
};

DIR* OpenDir(const std::string& path) {
  const int fd =
      open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return nullptr;
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) close(fd);
  return dir;
}

// Reads the regular file name in dir whole into buf. Returns false when
// it cannot be opened or read, or is not a regular file.
bool ReadFile(int dir, const char* name, memory::PaddedBuffer& buf) {
  // O_NONBLOCK: a FIFO named like a cache file must not hold the run up.
  const int fd =
      openat(dir, name, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      !buf.Resize(static_cast<size_t>(st.st_size))) {
    close(fd);
    return false;
  }
  const size_t size = buf.Size();
  char* out = buf.Data();
  size_t got = 0;
  while (got < size) {
    const ssize_t n = read(fd, out + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  close(fd);
  return got == size;
}

}  // namespace

std::string NewestMonth(const std::string& root) {
  std::string best;
  DirCloser dir{OpenDir(root)};
  if (dir.dir == nullptr) return best;
  while (const dirent* e = readdir(dir.dir)) {
    const std::string_view name = e->d_name;
    if (name.size() != 7 || name[4] != '-' || name <= best) continue;
    bool isDir = e->d_type == DT_DIR;
    if (e->d_type == DT_UNKNOWN) {
      struct stat st;
      isDir =
          fstatat(dirfd(dir.dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
          S_ISDIR(st.st_mode);
    }
    if (isDir) best = name;
  }
  return best;
}

void ReadMonth(const std::string& path, memory::PaddedBuffer& buf,
               FileCounts& counts,
               const std::function<bool(const char*, size_t)>& use) {
  DirCloser dir{OpenDir(path)};
  if (dir.dir == nullptr) return;
  const int fd = dirfd(dir.dir);
  while (const dirent* e = readdir(dir.dir)) {
    const std::string_view name = e->d_name;
    if (!name.ends_with(".json")) continue;
    if (!ReadFile(fd, e->d_name, buf) || !use(buf.Data(), buf.Size())) {
      ++counts.absent;
      continue;
    }
    ++counts.files;
    counts.bytes += static_cast<int64_t>(buf.Size());
  }
}

}  // namespace bench
