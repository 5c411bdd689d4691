// Reads every cache file of the newest month of both roots and parses each
// once with simdjson: the least that any comparison of the two caches costs.
//
// Usage: floor -live ROOT -go ROOT [-ondemand]
// Prints the number of entries of all "releases" arrays, the number of files
// and their bytes. The default parse builds the whole document and so checks
// all of it, UTF-8 included; -ondemand instead walks every release and reads
// each of its string values, skipping everything else.
//
// Only what any reader of these files needs is done, each the cheapest way:
// directories listed with readdir, each file opened relative to its
// directory, checked to be a regular file with fstat and read with one read
// of its size into one reused buffer, parsed by one reused parser.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "simdjson.h"

namespace {

struct Counts {
  int64_t releases = 0;
  int64_t files = 0;
  int64_t bytes = 0;
  int64_t absent = 0;  // files that could not be read or parsed
  int64_t textBytes = 0;
};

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

// The newest month directory of a root, chosen as the command chooses it:
// a directory by its own type whose name is 7 bytes with "-" fifth.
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

// One file's bytes with the padding the parser may read past their end,
// kept from file to file so that memory is touched fresh only when a file
// is larger than all before it. Page-aligned, since the kernel copies file
// data into an aligned buffer much faster.
struct PaddedBuffer {
  char* data = nullptr;
  size_t capacity = 0;  // bytes before the padding

  PaddedBuffer() = default;
  PaddedBuffer(const PaddedBuffer&) = delete;
  PaddedBuffer& operator=(const PaddedBuffer&) = delete;
  ~PaddedBuffer() { std::free(data); }

  // Room for size bytes and the padding, or null when memory runs out.
  char* Reserve(size_t size) {
    if (data != nullptr && size <= capacity) return data;
    std::free(data);
    data = nullptr;
    capacity = 0;
    constexpr size_t kPage = 4096;
    const size_t bytes =
        (size + simdjson::SIMDJSON_PADDING + kPage - 1) / kPage * kPage;
    void* p = nullptr;
    if (posix_memalign(&p, kPage, bytes) != 0) return nullptr;
    data = static_cast<char*>(p);
    capacity = bytes - simdjson::SIMDJSON_PADDING;
    return data;
  }
};

// Reads the regular file name in dir whole. Returns its length, or -1.
int64_t ReadFile(int dir, const char* name, PaddedBuffer& buf) {
  // O_NONBLOCK: a FIFO named like a cache file must not hold the run up.
  const int fd =
      openat(dir, name, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return -1;
  }
  const size_t size = static_cast<size_t>(st.st_size);
  char* out = buf.Reserve(size);
  if (out == nullptr) {
    close(fd);
    return -1;
  }
  size_t got = 0;
  while (got < size) {
    const ssize_t n = read(fd, out + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  close(fd);
  if (got != size) return -1;
  std::memset(out + size, 0, simdjson::SIMDJSON_PADDING);
  return static_cast<int64_t>(size);
}

bool ParseWhole(simdjson::dom::parser& parser, const char* text, size_t len,
                Counts& counts) {
  simdjson::dom::element doc;
  if (parser.parse(text, len, false).get(doc)) return false;
  simdjson::dom::object top;
  if (doc.get_object().get(top)) return doc.is_null();
  for (simdjson::dom::key_value_pair field : top) {
    if (field.key != "releases") continue;
    simdjson::dom::array releases;
    if (field.value.get_array().get(releases)) continue;
    for (simdjson::dom::element release : releases) {
      (void)release;
      ++counts.releases;
    }
  }
  return true;
}

bool WalkReleases(simdjson::ondemand::parser& parser, const char* text,
                  size_t len, Counts& counts) {
  simdjson::ondemand::document doc;
  if (parser.iterate(text, len, len + simdjson::SIMDJSON_PADDING).get(doc)) {
    return false;
  }
  simdjson::ondemand::object top;
  if (doc.get_object().get(top)) return false;
  for (auto field : top) {
    std::string_view key;
    if (field.unescaped_key().get(key)) return false;
    simdjson::ondemand::value value;
    if (field.value().get(value)) return false;
    if (key != "releases") continue;
    simdjson::ondemand::array releases;
    if (value.get_array().get(releases)) return false;
    for (auto element : releases) {
      simdjson::ondemand::object release;
      if (element.get_object().get(release)) return false;
      for (auto f : release) {
        std::string_view k;
        if (f.unescaped_key().get(k)) return false;
        simdjson::ondemand::value v;
        if (f.value().get(v)) return false;
        simdjson::ondemand::json_type type;
        if (v.type().get(type)) return false;
        if (type == simdjson::ondemand::json_type::string) {
          std::string_view s;
          if (v.get_string().get(s)) return false;
          counts.textBytes += static_cast<int64_t>(s.size());
        }
      }
      ++counts.releases;
    }
  }
  return true;
}

struct Readers {
  PaddedBuffer buf;
  simdjson::dom::parser dom;
  simdjson::ondemand::parser ondemand;
  bool useOndemand = false;
};

void ReadMonth(const std::string& path, Readers& readers, Counts& counts) {
  DirCloser dir{OpenDir(path)};
  if (dir.dir == nullptr) return;
  const int fd = dirfd(dir.dir);
  while (const dirent* e = readdir(dir.dir)) {
    const std::string_view name = e->d_name;
    if (!name.ends_with(".json")) continue;
    const int64_t len = ReadFile(fd, e->d_name, readers.buf);
    if (len < 0) {
      ++counts.absent;
      continue;
    }
    ++counts.files;
    counts.bytes += len;
    const char* text = readers.buf.data;
    const size_t size = static_cast<size_t>(len);
    const bool ok = readers.useOndemand
                        ? WalkReleases(readers.ondemand, text, size, counts)
                        : ParseWhole(readers.dom, text, size, counts);
    if (!ok) ++counts.absent;
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string live = "./LIVE_cache", go = "./_cache";
  Readers readers;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    auto value = [&](std::string_view flag, std::string& out) {
      if (arg == flag && i + 1 < argc) {
        out = argv[++i];
        return true;
      }
      if (arg.size() > flag.size() && arg.substr(0, flag.size()) == flag &&
          arg[flag.size()] == '=') {
        out = std::string(arg.substr(flag.size() + 1));
        return true;
      }
      return false;
    };
    if (value("-live", live) || value("-go", go)) continue;
    if (arg == "-ondemand") {
      readers.useOndemand = true;
      continue;
    }
    std::fprintf(stderr, "usage: floor -live ROOT -go ROOT [-ondemand]\n");
    return 2;
  }
  const std::string liveMonth = NewestMonth(live);
  if (liveMonth.empty()) {
    std::fprintf(stderr, "floor: no month directories found in %s\n",
                 live.c_str());
    return 1;
  }
  Counts counts;
  ReadMonth(live + "/" + liveMonth, readers, counts);
  const std::string goMonth = NewestMonth(go);
  if (!goMonth.empty()) ReadMonth(go + "/" + goMonth, readers, counts);
  std::printf("releases %lld files %lld bytes %lld absent %lld\n",
              static_cast<long long>(counts.releases),
              static_cast<long long>(counts.files),
              static_cast<long long>(counts.bytes),
              static_cast<long long>(counts.absent));
  if (readers.useOndemand) {
    std::printf("string bytes %lld\n",
                static_cast<long long>(counts.textBytes));
  }
  return 0;
}
