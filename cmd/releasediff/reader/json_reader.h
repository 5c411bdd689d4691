// Strict single-pass decoder of a cache file's bytes into its releases,
// handed to a sink one by one. Ours: no JSON library applies the cache rules.
#ifndef RELEASEDIFF_READER_JSON_READER_H_
#define RELEASEDIFF_READER_JSON_READER_H_

#include <cstddef>
#include <forward_list>
#include <optional>
#include <string>

#include "internal/memory/padded_buffer.h"
#include "reader/release.h"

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
// their bytes are still in the processor's cache. The contract:
// - restart is called each time a top-level "releases" member begins (a
//   later one replaces an earlier one), before the take calls of its
//   elements; the releases taken before it are void from then on. A
//   document without a "releases" member makes no call at all, so a sink
//   must hold nothing when a document begins.
// - take is called once per element of "releases"; a null element has
//   every field empty. The release's fields view the decoded bytes and
//   strings (see decodeReleases): take may keep those views, but not the
//   reference to the release itself, which the reader reuses.
// - When decoding fails, every release taken so far is void; the sink is
//   not told, and the caller who reads the failure clears what it kept.
// A small interface rather than a template parameter, so that the reader
// stays compiled once, in its own file, at the cost of one indirect call a
// release (releases handed over 16 to a call instead were 0.1% more
// instructions in all). No sink may be defined in json_reader.cc
// (json_entry.cc says why).
class releaseSink {
 public:
  virtual void restart() = 0;
  virtual void take(const cacheRelease& release) = 0;

 protected:
  ~releaseSink() = default;
};

struct decodeStatus {
  decodeFailure Failure = decodeFailure::kNone;
  std::size_t Offset = 0;  // as in decodeResult
};

// Decodes `bytes` in place and hands each release to `sink`. The releases
// view `bytes` and the strings that grew when decoded, which are added to
// `decoded`; both must outlive every use of them, and neither may be
// cleared or moved from while they are in use. When decoding fails, the
// releases handed out so far are void. Hot: the failure path alone works
// out the reason.
decodeStatus decodeReleases(memory::PaddedBuffer& bytes,
                            std::forward_list<std::string>& decoded,
                            releaseSink& sink);

#endif  // RELEASEDIFF_READER_JSON_READER_H_
