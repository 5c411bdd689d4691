// One package's cache file from one side: read from its month directory
// and decoded into a sink, with why it is not present when it is not.
#ifndef RELEASEDIFF_COMPARE_CACHE_FILE_H_
#define RELEASEDIFF_COMPARE_CACHE_FILE_H_

#include <cstddef>
#include <cstdint>
#include <forward_list>
#include <string>

#include "internal/memory/padded_buffer.h"
#include "reader/json_reader.h"
#include "store/directory.h"
#include "store/read_file.h"

// Which of a package's files a comparison is at: none between packages,
// LIVE's while it is read, Go's from its read to the end of the comparison.
enum class packageSide : std::uint8_t { kNone, kLive, kGo };

// Whether one package's cache file from one side is present, and if not,
// why: it could not be read (an empty month path, the side without a cache,
// counts as not found), or its bytes break the reading rules. The run shows
// no reason for the file's own conditions; the others end the run or keep
// it from being a clean one (run_failure.h). The reasons are also for
// tests, fuzzers and whoever debugs.
struct fileOutcome {
  fileFailure Read = fileFailure::kNone;
  int Error = 0;  // the system's error number of a failure of the process
  decodeFailure Decode = decodeFailure::kNone;
  std::size_t Offset = 0;  // where decoding stopped, when Decode says why
  // More releases than the comparison's 32-bit ids and positions can
  // count; those past the bound were not taken.
  bool TooManyReleases = false;

  bool present() const {
    return Read == fileFailure::kNone && Decode == decodeFailure::kNone &&
           !TooManyReleases;
  }
};

// The text of one cache file while its releases are in use: the bytes,
// decoded in place, and the strings that grew when decoded. The releases
// handed out view both, so they last until the next read into the text.
struct cacheText {
  memory::PaddedBuffer Bytes;
  std::forward_list<std::string> Decoded;
};

// `options` with the content rule of cache files added: a cache file is an
// object or null and never holds a NUL byte, so bytes that show otherwise
// end its read.
readOptions withCacheContent(readOptions options);

// Reads `pkg`.json of the month directory `dir`, which its listing showed
// as `listed`, into `text` with `options` (withCacheContent's, for a run)
// and hands its releases to `sink` (`pkg` is a discovered name, so it holds
// no "/"). When the file is not present, the releases handed out are void.
fileOutcome streamCache(const lookupDirectory& dir, const std::string& pkg,
                        cacheText& text, releaseSink& sink,
                        const readOptions& options,
                        listedType listed = listedType::kOther);

#endif  // RELEASEDIFF_COMPARE_CACHE_FILE_H_
