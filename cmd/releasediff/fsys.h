// The file-system access of a run: directory listings by each entry's own
// type, and whole reads of regular files that never block.
#ifndef RELEASEDIFF_CMD_RELEASEDIFF_FSYS_H_
#define RELEASEDIFF_CMD_RELEASEDIFF_FSYS_H_

#include <string>
#include <vector>

#include "internal/memory/padded_buffer.h"

struct dirEntry {
  std::string Name;
  bool IsDir = false;  // by the entry's own type; links are not followed
};

// Why a directory cannot be listed or a file cannot be read.
enum class fileFailure {
  kNone,
  kNotFound,        // nothing at the path, a dangling link included
  kNotDirectory,    // listing what is not a directory
  kNotRegularFile,  // reading a directory, FIFO, socket or device
  kNoPermission,
  kReadError,  // any other refusal, or a failure part way through
};

struct dirListing {
  std::vector<dirEntry> Entries;  // empty unless Failure is kNone
  fileFailure Failure = fileFailure::kNone;
};

// The entries of `dir` other than "." and "..", in no particular order. A
// listing that fails part way gives no entries.
dirListing listDirectory(const std::string& dir);

// A directory held open to look files up in: one step per file instead of
// a walk of the whole path (tiny, 195,000 files: 0.87 of the time, system
// time -16%; skewed and L: no change). Opening it needs no read
// permission, so that a directory that may be searched but not listed
// still gives its files. Tested by ReadRegularFileAtTest.*.
struct lookupDirectory {
  int Fd = -1;
  fileFailure Failure = fileFailure::kNotFound;  // why Fd is -1

  lookupDirectory() = default;
  lookupDirectory(lookupDirectory&& other) noexcept;
  lookupDirectory& operator=(lookupDirectory&& other) noexcept;
  lookupDirectory(const lookupDirectory&) = delete;
  lookupDirectory& operator=(const lookupDirectory&) = delete;
  ~lookupDirectory();
};

// The directory `dir`; an empty path opens nothing and finds nothing.
lookupDirectory openLookupDirectory(const std::string& dir);

// The whole content of the entry `name` of `dir` into `data`, whose memory
// is reused; `data` is empty unless the result is kNone. Only a regular file
// (after following links) is read; a directory, FIFO, socket or device is
// never opened for reading.
fileFailure readRegularFileAt(const lookupDirectory& dir,
                              const std::string& name,
                              memory::PaddedBuffer& data);

#endif  // RELEASEDIFF_CMD_RELEASEDIFF_FSYS_H_
