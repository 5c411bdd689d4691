// Cache-file decoding on arbitrary bytes: no crash, the same result twice,
// a reason that fits the bytes where the reader gave up, valid UTF-8 in
// every field, and a present entry survives being written out and read
// back.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/check.h"
#include "fuzz/json_writer.h"
#include "internal/memory/padded_buffer.h"
#include "internal/text/utf8.h"
#include "reader/json_reader.h"

namespace {

decodeResult decode(std::string_view text) {
  return decodeCacheFile(memory::PaddedBuffer(text));
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool allSpace(std::string_view s) {
  for (const char c : s) {
    if (!isSpace(c)) return false;
  }
  return true;
}

// The bytes a value of some kind can start with.
bool startsValue(char c) {
  return std::string_view("[{\"-0123456789tfn").find(c) !=
         std::string_view::npos;
}

// What the reason says about the bytes, and, since the reader stops at the
// first fault, about the text before the place it gave up.
void checkReason(std::string_view input, const decodeResult& r) {
  FUZZ_CHECK(r.Offset <= input.size());
  const bool atEnd = r.Offset == input.size();
  const char at = atEnd ? '\0' : input[r.Offset];
  const std::string_view before = input.substr(0, r.Offset);
  switch (r.Failure) {
    case decodeFailure::kNone:
      return;
    case decodeFailure::kEmpty:
      FUZZ_CHECK(atEnd && allSpace(input));
      return;
    case decodeFailure::kByteOrderMark:
      FUZZ_CHECK(r.Offset == 0 && input.starts_with("\xEF\xBB\xBF"));
      break;
    case decodeFailure::kSyntax:
      FUZZ_CHECK(!atEnd);
      break;
    case decodeFailure::kTruncated:
      FUZZ_CHECK(atEnd);
      break;
    case decodeFailure::kTooDeep:
      FUZZ_CHECK(at == '[' || at == '{');
      break;
    case decodeFailure::kTopLevelKind:
    case decodeFailure::kReleasesKind:
    case decodeFailure::kReleaseKind:
    case decodeFailure::kFieldKind:
      FUZZ_CHECK(!atEnd && startsValue(at));
      break;
    case decodeFailure::kTrailingText:
      FUZZ_CHECK(!atEnd && !isSpace(at));
      FUZZ_CHECK(decode(before).Failure == decodeFailure::kNone);
      return;
  }
  const decodeResult cut = decode(before);
  if (cut.Failure == decodeFailure::kEmpty) {
    FUZZ_CHECK(allSpace(before));
  } else {
    FUZZ_CHECK(cut.Failure == decodeFailure::kTruncated);
    FUZZ_CHECK(cut.Offset == r.Offset);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const decodeResult first = decode(input);
  const decodeResult second = decode(input);
  FUZZ_CHECK(first.Entry.has_value() ==
             (first.Failure == decodeFailure::kNone));
  FUZZ_CHECK(first.Failure == second.Failure);
  FUZZ_CHECK(first.Offset == second.Offset);
  checkReason(input, first);
  if (!first.Entry) return 0;
  FUZZ_CHECK(fuzzjson::SameReleases(*first.Entry, *second.Entry));

  for (const cacheRelease& r : first.Entry->Releases) {
    for (std::string_view field : {r.Name, r.Filename, r.Version, r.Download,
                                   r.Channel, r.OS, r.Arch, r.Libc, r.Ext}) {
      FUZZ_CHECK(text::IsValidUtf8(field));
    }
  }

  for (const bool escapeNonAscii : {false, true}) {
    const std::string written =
        fuzzjson::WriteCache(*first.Entry, escapeNonAscii);
    const decodeResult reread = decode(written);
    FUZZ_CHECK(reread.Entry.has_value());
    FUZZ_CHECK(fuzzjson::SameReleases(*first.Entry, *reread.Entry));
  }
  return 0;
}
