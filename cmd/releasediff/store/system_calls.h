// The system calls the store makes, as a table of functions passed in with
// its options, so that a test can make any of them fail as a signal, a
// lease or a failing device would. A run uses the C library's own
// functions, which a preloaded library can still replace.
#ifndef RELEASEDIFF_STORE_SYSTEM_CALLS_H_
#define RELEASEDIFF_STORE_SYSTEM_CALLS_H_

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/types.h>

#include <cstddef>

// Each entry does what the C library's function of the same name does: the
// same result, with errno set on a failure. It is given the table it is
// called through, so that a test's table (a type that begins with this
// one) reaches its own state; a test's entry may fail a call without
// making it, or change what a call that succeeded gives. Plain function
// pointers: one indirect call each, and no virtual table, whose calls the
// undefined-behaviour sanitizer checks with a pipe that a process out of
// descriptors cannot open.
struct systemCalls {
  int (*OpenAt)(const systemCalls& self, int dirFd, const char* name,
                int flags);
  int (*Fstat)(const systemCalls& self, int fd, struct stat* st);
  int (*FstatAt)(const systemCalls& self, int dirFd, const char* name,
                 struct stat* st, int flags);
  int (*Fstatfs)(const systemCalls& self, int fd, struct statfs* st);
  ssize_t (*Read)(const systemCalls& self, int fd, void* buf, std::size_t n);
  int (*Close)(const systemCalls& self, int fd);
  DIR* (*Fdopendir)(const systemCalls& self, int fd);
  dirent* (*Readdir)(const systemCalls& self, DIR* dir);
  int (*Closedir)(const systemCalls& self, DIR* dir);

  // The calls as the store makes them.
  int openAt(int dirFd, const char* name, int flags) const {
    return OpenAt(*this, dirFd, name, flags);
  }
  int fstat(int fd, struct stat* st) const { return Fstat(*this, fd, st); }
  int fstatAt(int dirFd, const char* name, struct stat* st, int flags) const {
    return FstatAt(*this, dirFd, name, st, flags);
  }
  int fstatfs(int fd, struct statfs* st) const {
    return Fstatfs(*this, fd, st);
  }
  ssize_t read(int fd, void* buf, std::size_t n) const {
    return Read(*this, fd, buf, n);
  }
  int close(int fd) const { return Close(*this, fd); }
  DIR* fdopendir(int fd) const { return Fdopendir(*this, fd); }
  dirent* readdir(DIR* dir) const { return Readdir(*this, dir); }
  int closedir(DIR* dir) const { return Closedir(*this, dir); }
};

// The C library's calls.
const systemCalls& libcCalls();

#endif  // RELEASEDIFF_STORE_SYSTEM_CALLS_H_
