// What the reader carries through one document: where it may look, the
// runs of white space it remembers, the strings that grew, and why and
// where it gave up.
#ifndef RELEASEDIFF_READER_STATE_H_
#define RELEASEDIFF_READER_STATE_H_

#include <cstddef>
#include <forward_list>
#include <string>

#include "internal/memory/padded_buffer.h"
#include "reader/json_reader.h"
#include "reader/scan.h"

namespace reader {

// How far past the end of the data the reader may look: a 16-byte block
// loaded where the data ends, and the five bytes after a backslash that is
// the last byte of data, since a \u escape reads its four digits (and a
// literal its letters) before judging them.
inline constexpr std::size_t kBlockBytes = 16;
inline constexpr std::size_t kEscapeLookahead = sizeof("\\uFFFF") - 2;
inline constexpr std::size_t kLiteralLookahead = sizeof("false") - 2;
static_assert(memory::PaddedBuffer::kPadding >= kBlockBytes);
static_assert(memory::PaddedBuffer::kPadding >= kEscapeLookahead);
static_assert(memory::PaddedBuffer::kPadding >= kLiteralLookahead);

// The places of the release list whose runs are remembered.
enum runPlace : int {
  kReleaseStart,  // after a release's '{'
  kAfterValue,    // after a member's value
  kMemberStart,   // after the ',' between members
  kElementStart,  // after the '[' or a ',' between releases
  kAfterElement,  // after a release
  kRunPlaces,
};

struct readState {
  std::forward_list<std::string>& Grown;
  releaseSink& Sink;
  spaceRun Runs[kRunPlaces];  // each kNoRun at first
  // Decoded keys that did not fit in place; reused from key to key.
  std::string Scratch;
  // Closing bytes of the containers open inside a skipped value.
  std::string Closers;
  // Why and where the document was rejected: a syntax error unless the
  // rejection names another reason.
  decodeFailure Failure = decodeFailure::kSyntax;
  const char* FailedAt = nullptr;
};

// Records where a byte cannot stand, and returns nullptr for the caller to
// pass up. A single store: the reason stays the syntax error it starts as
// unless reject named another. The reason and the place are tested by
// DecodeCacheTest.KindsAtEachLevel and SyntaxWhiteSpaceAndTrailingText.
inline char* syntaxError(readState& state, const char* at) {
  state.FailedAt = at;
  return nullptr;
}

// The same for a rejection with another reason.
[[gnu::cold, gnu::noinline]] inline char* reject(readState& state,
                                                 decodeFailure why,
                                                 const char* at) {
  state.Failure = why;
  state.FailedAt = at;
  return nullptr;
}

}  // namespace reader

#endif  // RELEASEDIFF_READER_STATE_H_
