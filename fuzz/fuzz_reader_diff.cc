// The command's cache-file reader against a plain reader written from the
// reading rules alone, on arbitrary bytes: the same verdict, the same place
// of a fault, the same releases. The tuned reader guesses keys, indentation
// and fields left unset from what it read before, so inputs that break
// those guesses must read as the plain reader reads them. The plain
// reader's grammar and UTF-8 table are held in turn to a packaged parser,
// where one is built in.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "fuzz/check.h"
#include "fuzz/json_writer.h"
#include "fuzz/packaged_json.h"
#include "fuzz/reference_reader.h"
#include "internal/memory/padded_buffer.h"
#include "reader/json_reader.h"

namespace {

// Failures that say the bytes are no JSON text, whatever the rules take.
bool notJson(decodeFailure f) {
  switch (f) {
    case decodeFailure::kEmpty:
    case decodeFailure::kByteOrderMark:
    case decodeFailure::kSyntax:
    case decodeFailure::kTruncated:
    case decodeFailure::kTooDeep:
    case decodeFailure::kTrailingText:
      return true;
    default:
      return false;
  }
}

}  // namespace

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

  // A present file is a JSON text; a file absent for its syntax is not.
  const bool json = reference::IsJsonText(input);
  if (plain.Failure == decodeFailure::kNone) FUZZ_CHECK(json);
  if (notJson(plain.Failure)) FUZZ_CHECK(!json);
  const std::optional<bool> utf8 = packaged::IsWellFormedUtf8(input);
  if (utf8) FUZZ_CHECK(*utf8 == reference::IsWellFormedUtf8(input));
  if (utf8.value_or(false)) {
    const std::optional<bool> second = packaged::IsJsonText(input);
    if (second) FUZZ_CHECK(*second == json);
  }
  return 0;
}
