// The command's cache-file reader against the reader it grew from, on
// arbitrary bytes: the same verdict, the same place of a fault, the same
// releases. The tuned reader guesses keys, indentation and fields left
// unset from what it read before, so inputs that break those guesses must
// read as the plain reader reads them.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "cmd/releasediff/json_reader.h"
#include "fuzz/check.h"
#include "fuzz/json_writer.h"
#include "fuzz/reference_reader.h"
#include "internal/memory/padded_buffer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const decodeResult tuned = decodeCacheFile(memory::PaddedBuffer(input));
  const decodeResult plain =
      reference::decodeCacheFile(memory::PaddedBuffer(input));
  FUZZ_CHECK(tuned.Failure == plain.Failure);
  FUZZ_CHECK(tuned.Offset == plain.Offset);
  FUZZ_CHECK(tuned.Entry.has_value() == plain.Entry.has_value());
  if (tuned.Entry) {
    FUZZ_CHECK(fuzzjson::SameReleases(*tuned.Entry, *plain.Entry));
  }
  return 0;
}
