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

struct fileRead {
  memory::PaddedBuffer Bytes;  // empty unless Failure is kNone
  fileFailure Failure = fileFailure::kNone;
};

// The whole content of `path`. Only a regular file (after following links)
// is read; a directory, FIFO, socket or device is never opened for reading.
fileRead readRegularFile(const std::string& path);

// The same into `data`, whose memory is reused; `data` is empty unless the
// result is kNone.
fileFailure readRegularFileInto(const std::string& path,
                                memory::PaddedBuffer& data);

#endif  // RELEASEDIFF_CMD_RELEASEDIFF_FSYS_H_
