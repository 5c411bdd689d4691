// A plain recursive reader of cache files, written from the reading rules
// alone, that the differential fuzz target holds the command's reader to.
#ifndef RELEASEDIFF_FUZZ_REFERENCE_READER_H_
#define RELEASEDIFF_FUZZ_REFERENCE_READER_H_

#include <string_view>

#include "internal/memory/padded_buffer.h"
#include "reader/json_reader.h"

namespace reference {

// Decodes one cache file as the command's decodeCacheFile must: the same
// verdict, failure kind and offset, and the same releases.
decodeResult decodeCacheFile(memory::PaddedBuffer file);

// True when `bytes` is one JSON text (white space, one value of any kind,
// white space) nested no deeper than kMaxJsonDepth. Strings may hold bytes
// that are not UTF-8, as in a cache file.
bool IsJsonText(std::string_view bytes);

// True when every byte of `bytes` belongs to a well-formed UTF-8 sequence.
bool IsWellFormedUtf8(std::string_view bytes);

}  // namespace reference

#endif  // RELEASEDIFF_FUZZ_REFERENCE_READER_H_
