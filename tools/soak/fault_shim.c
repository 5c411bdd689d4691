// The soak's fault injector, loaded into the binary under test with
// LD_PRELOAD: fails its file-system calls at a low rate, drops the
// sub-second part of file times or the type of listed entries, and watches
// how much each opened file yields against the size first seen of it.
//
// A call is failed by a hash of the seed, the call's name, the path it
// concerns (the descriptor's, for calls on one) and how often that call has
// been made on that path, not by a global sequence: a replay on a copy of
// the tree meets the same faults at the same files even where other files
// are read another number of times. Paths are kept as the process named
// them; the soak runs the binary with relative roots, so they are the same
// in a copy of the tree. Only calls on paths this process opened are failed
// (and anonymous mappings), so nothing the loader or a library does alone
// is touched.
//
// Settings, all from the environment:
//   SOAK_FAULT_SEED     the seed (decimal)
//   SOAK_FAULT_RATE     the chance of failing each call (0 to 1)
//   SOAK_FAULT_CALLS    the calls to fail, comma-separated: open, openat,
//                       read, fstat, fstatat, statx, readdir, close, mmap
//   SOAK_FAULT_ERRORS   what they fail with, comma-separated: EINTR,
//                       EAGAIN, EIO, EACCES, EMFILE, ENFILE, ENOMEM, or
//                       short (read only: fewer bytes than asked)
//   SOAK_COARSE_TIMES   1: file times without their sub-second part
//   SOAK_UNKNOWN_TYPES  1: listed entries without a type (DT_UNKNOWN)
//   SOAK_OVERREAD       log a descriptor that yields more than this many
//                       bytes past the size first seen of its file
//   SOAK_FAULT_LOG      the file each event is appended to, one line each:
//                       call TAB path TAB what
#define _GNU_SOURCE
#include <dirent.h>
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

enum { kMaxFds = 4096, kCounters = 4096, kInodes = 1024 };

static const struct {
  const char* name;
  int value;
} kErrors[] = {{"EINTR", EINTR},   {"EAGAIN", EAGAIN}, {"EIO", EIO},
               {"EACCES", EACCES}, {"EMFILE", EMFILE}, {"ENFILE", ENFILE},
               {"ENOMEM", ENOMEM}, {"short", -1}};
enum { kErrorCount = sizeof(kErrors) / sizeof(kErrors[0]) };

static int initialised;
static uint64_t seed;
static uint64_t threshold;  // of the hash, out of 2^32
static char calls[256];
static int errors[kErrorCount];
static int errorCount;
static int coarseTimes, unknownTypes;
static long long overread = -1;
static int logFd = -1;
static int loggedCoarse, loggedUnknown;

// What the process opened: each descriptor's path, the file it holds once
// looked at, and the bytes read from it since it was opened.
static char* fdPath[kMaxFds];
static struct {
  int known;
  dev_t dev;
  ino_t ino;
} fdFile[kMaxFds];
static unsigned long long fdBytes[kMaxFds];
static char fdOverread[kMaxFds];

static struct {
  uint64_t key;
  unsigned count;
} counters[kCounters];
static struct {
  int used;
  dev_t dev;
  ino_t ino;
  long long size;
} firstSize[kInodes];

static void* next(const char* name) { return dlsym(RTLD_NEXT, name); }

#define REAL(ret, name, ...)              \
  static ret (*real_##name)(__VA_ARGS__); \
  if (!real_##name) real_##name = next(#name);

static uint64_t mix(uint64_t x) {
  x += 0x9e3779b97f4a7c15ULL;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

static uint64_t hashText(uint64_t h, const char* s) {
  for (; *s; ++s) h = (h ^ (unsigned char)*s) * 0x100000001b3ULL;
  return h;
}

static void logLine(const char* call, const char* path, const char* what) {
  if (logFd < 0) return;
  char line[4200];
  int n = snprintf(line, sizeof line, "%s\t%s\t%s\n", call, path ? path : "-",
                   what);
  if (n > (int)sizeof line - 1) n = sizeof line - 1;
  if (write(logFd, line, (size_t)n) < 0) {
    // Nothing to do: the log is the only place to tell.
  }
}

// Settings are read by the constructor, after the loader and any
// sanitizer runtime have started (which call some of these functions
// themselves): until then every call passes unfailed.
__attribute__((constructor)) static void initialise(void) {
  if (initialised) return;
  initialised = 1;
  const char* s = getenv("SOAK_FAULT_SEED");
  if (s) seed = strtoull(s, NULL, 10);
  s = getenv("SOAK_FAULT_RATE");
  if (s) {
    double r = strtod(s, NULL);
    if (r < 0) r = 0;
    if (r > 1) r = 1;
    threshold = (uint64_t)(r * 4294967296.0);
  }
  s = getenv("SOAK_FAULT_CALLS");
  if (s) snprintf(calls, sizeof calls, ",%s,", s);
  s = getenv("SOAK_FAULT_ERRORS");
  if (s) {
    char list[256];
    snprintf(list, sizeof list, ",%s,", s);
    for (int i = 0; i < kErrorCount; ++i) {
      char want[32];
      snprintf(want, sizeof want, ",%s,", kErrors[i].name);
      if (strstr(list, want)) errors[errorCount++] = i;
    }
  }
  s = getenv("SOAK_COARSE_TIMES");
  coarseTimes = s && *s == '1';
  s = getenv("SOAK_UNKNOWN_TYPES");
  unknownTypes = s && *s == '1';
  s = getenv("SOAK_OVERREAD");
  if (s) overread = strtoll(s, NULL, 10);
  s = getenv("SOAK_FAULT_LOG");
  // Past any interceptor of open: the log is the injector's own.
  if (s) {
    logFd = (int)syscall(SYS_openat, AT_FDCWD, s,
                         O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  }
}

static const char* pathOf(int fd) {
  return fd >= 0 && fd < kMaxFds ? fdPath[fd] : NULL;
}

// "dir/name" as a path of its own, with "." meaning the directory itself.
// Through /proc/self/fd a descriptor's own file is reopened: the new
// descriptor takes that one's path.
static char* joined(const char* dir, const char* name) {
  if (name[0] == '/' || !dir) {
    if (strncmp(name, "/proc/self/fd/", 14) == 0) {
      const char* p = pathOf(atoi(name + 14));
      if (p) return strdup(p);
    }
    return strdup(name);
  }
  if (strcmp(dir, "/proc/self/fd") == 0) {
    const char* p = pathOf(atoi(name));
    if (p) return strdup(p);
  }
  if (strcmp(name, ".") == 0) return strdup(dir);
  size_t a = strlen(dir), b = strlen(name);
  char* out = malloc(a + b + 2);
  if (!out) return NULL;
  memcpy(out, dir, a);
  out[a] = '/';
  memcpy(out + a + 1, name, b + 1);
  return out;
}

static char* pathAt(int dirFd, const char* name) {
  return joined(dirFd == AT_FDCWD ? NULL : pathOf(dirFd), name);
}

// Whether `call` on `path` fails this time; sets `*error` to the index in
// kErrors of what it fails with.
static int fails(const char* call, const char* path, int* error) {
  if (!initialised || !path || threshold == 0 || errorCount == 0) return 0;
  char want[32];
  snprintf(want, sizeof want, ",%s,", call);
  if (!strstr(calls, want)) return 0;
  const uint64_t key = hashText(hashText(0xcbf29ce484222325ULL, call), path);
  unsigned i = (unsigned)(key % kCounters);
  for (unsigned n = 0; counters[i].count != 0 && counters[i].key != key;
       i = (i + 1) % kCounters) {
    if (++n == kCounters) return 0;
  }
  counters[i].key = key;
  const unsigned occurrence = counters[i].count++;
  const uint64_t h = mix(seed ^ mix(key ^ mix(occurrence)));
  if ((h & 0xffffffffULL) >= threshold) return 0;
  *error = errors[(h >> 32) % (uint64_t)errorCount];
  return 1;
}

// Fails with the error of index `e` in kErrors (not "short").
static int failWith(const char* call, const char* path, int e) {
  logLine(call, path, kErrors[e].name);
  errno = kErrors[e].value;
  return -1;
}

static void forget(int fd) {
  if (fd < 0 || fd >= kMaxFds) return;
  free(fdPath[fd]);
  fdPath[fd] = NULL;
  fdFile[fd].known = 0;
  fdBytes[fd] = 0;
  fdOverread[fd] = 0;
}

static void remember(int fd, char* path) {
  if (fd < 0 || fd >= kMaxFds) {
    free(path);
    return;
  }
  forget(fd);
  fdPath[fd] = path;
  // A descriptor reopened through /proc holds the file the other one did.
  for (int other = 0; path && other < kMaxFds; ++other) {
    if (other != fd && fdFile[other].known && fdPath[other] &&
        strcmp(fdPath[other], path) == 0) {
      fdFile[fd] = fdFile[other];
    }
  }
}

static long long firstSizeOf(dev_t dev, ino_t ino, long long size) {
  unsigned i = (unsigned)(mix((uint64_t)dev ^ mix((uint64_t)ino)) % kInodes);
  for (unsigned n = 0; n < kInodes; ++n, i = (i + 1) % kInodes) {
    if (!firstSize[i].used) {
      firstSize[i].used = 1;
      firstSize[i].dev = dev;
      firstSize[i].ino = ino;
      firstSize[i].size = size;
      return size;
    }
    if (firstSize[i].dev == dev && firstSize[i].ino == ino) {
      return firstSize[i].size;
    }
  }
  return size;
}

// A successful look at `st`, on `fd` if it is one of the process's.
static void looked(int fd, struct stat* st) {
  if (coarseTimes) {
    if (st->st_mtim.tv_nsec || st->st_ctim.tv_nsec) {
      if (!loggedCoarse++) logLine("stat", "-", "coarse");
    }
    st->st_atim.tv_nsec = 0;
    st->st_mtim.tv_nsec = 0;
    st->st_ctim.tv_nsec = 0;
  }
  if (S_ISREG(st->st_mode)) {
    firstSizeOf(st->st_dev, st->st_ino, (long long)st->st_size);
    if (fd >= 0 && fd < kMaxFds && fdPath[fd]) {
      fdFile[fd].known = 1;
      fdFile[fd].dev = st->st_dev;
      fdFile[fd].ino = st->st_ino;
    }
  }
}

static int openAny(const char* call, int dirFd, const char* name, int flags,
                   mode_t mode, int (*real)(int, const char*, int, ...)) {
  char* path = pathAt(dirFd, name);
  int e;
  if (fails(call, path, &e) && kErrors[e].value > 0) {
    const int r = failWith(call, path, e);
    free(path);
    return r;
  }
  const int fd = real(dirFd, name, flags, mode);
  if (fd >= 0) {
    remember(fd, path);
  } else {
    free(path);
  }
  return fd;
}

static int realOpenAsAt(int dirFd, const char* name, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  const mode_t mode = va_arg(ap, mode_t);
  va_end(ap);
  REAL(int, openat, int, const char*, int, ...);
  return real_openat(dirFd, name, flags, mode);
}

static mode_t modeArg(int flags, va_list ap) {
  return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE
             ? va_arg(ap, mode_t)
             : 0;
}

int open(const char* name, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  const mode_t mode = modeArg(flags, ap);
  va_end(ap);
  return openAny("open", AT_FDCWD, name, flags, mode, realOpenAsAt);
}

int open64(const char* name, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  const mode_t mode = modeArg(flags, ap);
  va_end(ap);
  return openAny("open", AT_FDCWD, name, flags, mode, realOpenAsAt);
}

int openat(int dirFd, const char* name, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  const mode_t mode = modeArg(flags, ap);
  va_end(ap);
  return openAny("openat", dirFd, name, flags, mode, realOpenAsAt);
}

int openat64(int dirFd, const char* name, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  const mode_t mode = modeArg(flags, ap);
  va_end(ap);
  return openAny("openat", dirFd, name, flags, mode, realOpenAsAt);
}

ssize_t read(int fd, void* buf, size_t count) {
  REAL(ssize_t, read, int, void*, size_t);
  const char* path = pathOf(fd);
  int e;
  if (fails("read", path, &e)) {
    if (kErrors[e].value > 0) return failWith("read", path, e);
    if (count > 1) {
      logLine("read", path, "short");
      count = 1 + (size_t)(mix(seed ^ count) % (count - 1));
    }
  }
  const ssize_t got = real_read(fd, buf, count);
  if (got > 0 && path && fd < kMaxFds && overread >= 0 && fdFile[fd].known) {
    fdBytes[fd] += (unsigned long long)got;
    const long long first = firstSizeOf(fdFile[fd].dev, fdFile[fd].ino, 0);
    if (!fdOverread[fd] &&
        fdBytes[fd] > (unsigned long long)(first + overread)) {
      fdOverread[fd] = 1;
      char what[96];
      snprintf(what, sizeof what, "overread %llu of %lld", fdBytes[fd], first);
      logLine("read", path, what);
    }
  }
  return got;
}

static int statFails(const char* call, const char* path) {
  int e;
  if (fails(call, path, &e) && kErrors[e].value > 0) {
    return failWith(call, path, e);
  }
  return 0;
}

int fstat(int fd, struct stat* st) {
  REAL(int, fstat, int, struct stat*);
  if (statFails("fstat", pathOf(fd))) return -1;
  const int r = real_fstat(fd, st);
  if (r == 0) looked(fd, st);
  return r;
}

int fstat64(int fd, struct stat64* st) { return fstat(fd, (struct stat*)st); }

static int statAtFails(int dirFd, const char* name) {
  char* path = pathAt(dirFd, name);
  // Only looks at what the process has opened a directory of are failed.
  const int r =
      dirFd == AT_FDCWD || pathOf(dirFd) ? statFails("fstatat", path) : 0;
  free(path);
  return r;
}

int fstatat(int dirFd, const char* name, struct stat* st, int flags) {
  REAL(int, fstatat, int, const char*, struct stat*, int);
  if (statAtFails(dirFd, name)) return -1;
  const int r = real_fstatat(dirFd, name, st, flags);
  if (r == 0) looked(-1, st);
  return r;
}

int fstatat64(int dirFd, const char* name, struct stat64* st, int flags) {
  return fstatat(dirFd, name, (struct stat*)st, flags);
}

int statx(int dirFd, const char* name, int flags, unsigned mask,
          struct statx* st) {
  REAL(int, statx, int, const char*, int, unsigned, struct statx*);
  char* path = pathAt(dirFd, name);
  int e;
  if (fails("statx", path, &e) && kErrors[e].value > 0) {
    const int r = failWith("statx", path, e);
    free(path);
    return r;
  }
  free(path);
  const int r = real_statx(dirFd, name, flags, mask, st);
  if (r == 0 && coarseTimes) {
    st->stx_atime.tv_nsec = 0;
    st->stx_mtime.tv_nsec = 0;
    st->stx_ctime.tv_nsec = 0;
    st->stx_btime.tv_nsec = 0;
  }
  return r;
}

// readdir is where glibc's getdents64 is reached from: a failure here is
// one of the listing, left for the caller to find in errno.
static void* listed(void* entry, unsigned char* type) {
  if (entry && unknownTypes) {
    if (!loggedUnknown++) logLine("readdir", "-", "unknown-types");
    *type = DT_UNKNOWN;
  }
  return entry;
}

struct dirent* readdir(DIR* d) {
  REAL(struct dirent*, readdir, DIR*);
  const char* path = pathOf(dirfd(d));
  int e;
  if (fails("readdir", path, &e) && kErrors[e].value > 0) {
    failWith("readdir", path, e);
    return NULL;
  }
  struct dirent* entry = real_readdir(d);
  return listed(entry, entry ? &entry->d_type : NULL);
}

struct dirent64* readdir64(DIR* d) {
  REAL(struct dirent64*, readdir64, DIR*);
  const char* path = pathOf(dirfd(d));
  int e;
  if (fails("readdir", path, &e) && kErrors[e].value > 0) {
    failWith("readdir", path, e);
    return NULL;
  }
  struct dirent64* entry = real_readdir64(d);
  return listed(entry, entry ? &entry->d_type : NULL);
}

// A close that fails has still released the descriptor, as on Linux.
int close(int fd) {
  REAL(int, close, int);
  const char* path = pathOf(fd);
  int e;
  const int failing = fails("close", path, &e) && kErrors[e].value > 0;
  if (failing) logLine("close", path, kErrors[e].name);
  forget(fd);
  const int r = real_close(fd);
  if (failing) {
    errno = kErrors[e].value;
    return -1;
  }
  return r;
}

void* mmap(void* addr, size_t length, int prot, int flags, int fd,
           off_t offset) {
  REAL(void*, mmap, void*, size_t, int, int, int, off_t);
  int e;
  if ((flags & MAP_ANONYMOUS) && fails("mmap", "anonymous", &e) &&
      kErrors[e].value > 0) {
    failWith("mmap", "anonymous", e);
    return MAP_FAILED;
  }
  return real_mmap(addr, length, prot, flags, fd, offset);
}

void* mmap64(void* addr, size_t length, int prot, int flags, int fd,
             off_t offset) {
  return mmap(addr, length, prot, flags, fd, offset);
}
