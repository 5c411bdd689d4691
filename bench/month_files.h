// The file walk the floors share: the newest month directory of a root,
// and each of its cache files read whole into one buffer that only grows.
#ifndef BENCH_MONTH_FILES_H_
#define BENCH_MONTH_FILES_H_

#include <cstdint>
#include <functional>
#include <string>

#include "internal/memory/padded_buffer.h"

namespace bench {

struct FileCounts {
  int64_t files = 0;
  int64_t bytes = 0;
  int64_t absent = 0;  // files that could not be read (or were refused)
};

// The newest month directory of a root, chosen as the command chooses it:
// a directory by its own type whose name is 7 bytes with "-" fifth; empty
// when there is none.
std::string NewestMonth(const std::string& root);

// Reads every ".json" entry of the directory `path` that is a regular
// file: opened relative to the directory, checked with fstat, read with
// one read of its size into `buf` (the tool's buffer: it grows by moving
// its pages, on huge pages, and is never freed and taken anew), closed.
// Then `use(data, size)` is called, and a false answer counts the file as
// absent.
void ReadMonth(const std::string& path, memory::PaddedBuffer& buf,
               FileCounts& counts,
               const std::function<bool(const char*, size_t)>& use);

}  // namespace bench

#endif  // BENCH_MONTH_FILES_H_
