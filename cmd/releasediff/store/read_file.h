// Whole reads of regular files that never block, taken only when the file
// held still while it was read.
#ifndef RELEASEDIFF_STORE_READ_FILE_H_
#define RELEASEDIFF_STORE_READ_FILE_H_

#include <cstddef>
#include <string>

#include "internal/memory/padded_buffer.h"
#include "store/directory.h"
#include "store/failure.h"
#include "store/open_file.h"
#include "store/options.h"

// What a file may yield beyond its size before it counts as growing while
// read; no attempt at a file takes more than its size at the first look and
// this margin.
inline constexpr std::size_t kReadMargin = std::size_t{1} << 16;

// The entry `name` of `dir` into `data`, whose memory is reused; `data` is
// empty unless the result is kNone. Only a regular file (after following
// links) is read, opened as open_file.h says, so a directory, FIFO, socket
// or device is never opened for reading, whatever replaces the entry
// meanwhile; `listed` is what the listing of `dir` showed the entry to be.
// The memory taken follows the bytes that arrive, not the size the file
// claims. A file whose size or times differ between the looks before and
// after the read, that gives more bytes than its size and a small margin,
// that is busy, or whose times are so recent that a write may go unseen
// (dir.StampGrainMs says how recent a time of whole seconds may be), is
// read again after a pause drawn from options.Budget, a few times at most,
// and is then kChanging; so is a file that has grown past its size at the
// first look and the margin, at once, and one that would be waited for
// when the budget is spent. A call interrupted by a signal is made again.
fileStatus readRegularFileAt(const lookupDirectory& dir,
                             const std::string& name,
                             memory::PaddedBuffer& data,
                             const readOptions& options,
                             listedType listed = listedType::kOther);

#endif  // RELEASEDIFF_STORE_READ_FILE_H_
