// Whole reads of regular files that never block, taken only when the file
// held still while it was read.
#ifndef RELEASEDIFF_STORE_READ_FILE_H_
#define RELEASEDIFF_STORE_READ_FILE_H_

#include <ctime>
#include <functional>
#include <string>
#include <string_view>

#include "internal/memory/padded_buffer.h"
#include "store/directory.h"
#include "store/failure.h"
#include "store/open_file.h"

// What a read may do and see besides the file: the clock the file system
// stamps its times by, a pause, and a hook for tests. A run passes the
// system's (runClock), tests scripted ones.
struct readOptions {
  // The real time, coarse as the file times are. Empty: no time is asked
  // and a file written just before it is read is taken as it is.
  std::function<timespec()> Now;
  // Waits `milliseconds`; empty waits not at all.
  std::function<void(int milliseconds)> Pause;
  // Called at each stage of every attempt; empty for a run.
  readHook Hook;
  // Bytes that show that a file cannot be of use: a first byte other than
  // white space that is none of `FirstBytes` (when not empty), or a NUL
  // byte (when `NoNul`). The read then stops at the bytes read so far,
  // which hold the proof, so that a sparse file of a terabyte costs one
  // chunk.
  std::string_view FirstBytes;
  bool NoNul = false;
};

// The entry `name` of `dir` into `data`, whose memory is reused; `data` is
// empty unless the result is kNone. Only a regular file (after following
// links) is read, opened as open_file.h says, so a directory, FIFO, socket
// or device is never opened for reading, whatever replaces the entry
// meanwhile; `listed` is what the listing of `dir` showed the entry to be.
// The memory taken follows the bytes that arrive, not the size the file
// claims. A file whose size or times differ between the looks before and
// after the read, that gives more bytes than its size and a small margin,
// or whose times are so recent that a write may go unseen, is read again
// after a pause, a few times at most, and is then kChanging.
fileStatus readRegularFileAt(const lookupDirectory& dir,
                             const std::string& name,
                             memory::PaddedBuffer& data,
                             const readOptions& options,
                             listedType listed = listedType::kOther);

#endif  // RELEASEDIFF_STORE_READ_FILE_H_
