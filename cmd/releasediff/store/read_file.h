// Whole reads of regular files that never block, taken only when the file
// held still while it was read.
#ifndef RELEASEDIFF_STORE_READ_FILE_H_
#define RELEASEDIFF_STORE_READ_FILE_H_

#include <string>

#include "internal/memory/padded_buffer.h"
#include "store/directory.h"
#include "store/failure.h"
#include "store/open_file.h"
#include "store/options.h"

// The entry `name` of `dir` into `data`, whose memory is reused; `data` is
// empty unless the result is kNone. Only a regular file (after following
// links) is read, opened as open_file.h says, so a directory, FIFO, socket
// or device is never opened for reading, whatever replaces the entry
// meanwhile; `listed` is what the listing of `dir` showed the entry to be.
// The memory taken follows the bytes that arrive, not the size the file
// claims. A file whose size or times differ between the looks before and
// after the read, that gives more bytes than its size and a small margin,
// that is busy, or whose times are so recent that a write may go unseen, is
// read again after a pause, a few times at most, and is then kChanging. A
// call interrupted by a signal is made again.
fileStatus readRegularFileAt(const lookupDirectory& dir,
                             const std::string& name,
                             memory::PaddedBuffer& data,
                             const readOptions& options,
                             listedType listed = listedType::kOther);

#endif  // RELEASEDIFF_STORE_READ_FILE_H_
