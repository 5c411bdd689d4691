// The cache-file reader as it stood before the reader of the command was
// tuned, kept as the oracle that the differential fuzz target checks it by.
#ifndef RELEASEDIFF_FUZZ_REFERENCE_READER_H_
#define RELEASEDIFF_FUZZ_REFERENCE_READER_H_

#include "cmd/releasediff/json_reader.h"
#include "internal/memory/padded_buffer.h"

namespace reference {

// Decodes one cache file as the command's decodeCacheFile must.
decodeResult decodeCacheFile(memory::PaddedBuffer file);

}  // namespace reference

#endif  // RELEASEDIFF_FUZZ_REFERENCE_READER_H_
