// Strict single-pass decoder from the bytes of a cache file to a cacheEntry.
// Ours because no packaged JSON library applies the cache reading rules.
#ifndef RELEASEDIFF_CMD_RELEASEDIFF_JSON_READER_H_
#define RELEASEDIFF_CMD_RELEASEDIFF_JSON_READER_H_

#include <cstddef>
#include <forward_list>
#include <optional>
#include <string>

#include "cmd/releasediff/records.h"
#include "internal/memory/padded_buffer.h"

// The deepest nesting of arrays and objects a document may have; the
// top-level value counts as level 1.
inline constexpr std::size_t kMaxJsonDepth = 10000;

// Why a file is not present under the reading rules. The reader stops at the
// first fault in reading order; a value of a wrong kind is judged by its
// first byte, a number or literal by its whole token.
enum class decodeFailure {
  kNone,
  kEmpty,          // nothing but white space
  kByteOrderMark,  // a byte-order mark before the value
  kSyntax,         // a byte that cannot stand where it stands
  kTruncated,      // the data ends inside the value
  kTooDeep,        // nested deeper than kMaxJsonDepth
  kTopLevelKind,   // an array, string, number or boolean
  kReleasesKind,   // "releases" holds a string, number, boolean or object
  kReleaseKind,    // a release is a string, number, boolean or array
  kFieldKind,      // a field holds a number, boolean, array or object
  kTrailingText,   // more than white space after the value
};

struct decodeResult {
  std::optional<cacheEntry> Entry;  // present exactly when Failure is kNone
  decodeFailure Failure = decodeFailure::kNone;
  // The byte where the reader gave up: the offending byte, the first byte of
  // a value of the wrong kind or of the trailing text, the opening bracket
  // that is too deep, or the end of the data.
  std::size_t Offset = 0;
};

// Decodes one cache file. The entry takes `file` over and its assets view it.
decodeResult decodeCacheFile(memory::PaddedBuffer file);

// Receives the releases of a document one by one, in file order, while
// their bytes are still in the processor's cache.
struct releaseSink {
  void* Context = nullptr;
  // A "releases" member begins: the releases handed out before are void.
  void (*Restart)(void* context) = nullptr;
  // One element of "releases"; a null element has every field empty.
  void (*Take)(void* context, const cacheRelease& release) = nullptr;
};

struct decodeStatus {
  decodeFailure Failure = decodeFailure::kNone;
  std::size_t Offset = 0;  // as in decodeResult
};

// Decodes `bytes` in place and hands each release to `sink`. The releases
// view `bytes` and the strings that grew when decoded, which are added to
// `grown`; both must outlive them. When decoding fails, the releases handed
// out so far are void. Hot: the failure path alone works out the reason.
decodeStatus decodeReleases(memory::PaddedBuffer& bytes,
                            std::forward_list<std::string>& grown,
                            const releaseSink& sink);

#endif  // RELEASEDIFF_CMD_RELEASEDIFF_JSON_READER_H_
