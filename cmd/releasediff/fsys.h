// The file-system access of a run: directory listings by each entry's own
// type, and whole reads of regular files that never block.
#ifndef RELEASEDIFF_CMD_RELEASEDIFF_FSYS_H_
#define RELEASEDIFF_CMD_RELEASEDIFF_FSYS_H_

#include <optional>
#include <string>
#include <vector>

#include "internal/memory/padded_buffer.h"

struct dirEntry {
  std::string Name;
  bool IsDir = false;  // by the entry's own type; links are not followed
};

// The entries of `dir` other than "." and "..", in no particular order, or
// nullopt when the directory cannot be listed or the listing fails part way.
std::optional<std::vector<dirEntry>> listDirectory(const std::string& dir);

// The whole content of `path`, or nullopt when it cannot be read. Only a
// regular file (after following links) is read; a directory, FIFO, socket or
// device is never opened for reading.
std::optional<memory::PaddedBuffer> readRegularFile(const std::string& path);

#endif  // RELEASEDIFF_CMD_RELEASEDIFF_FSYS_H_
