// The cache grammar: a document is an object or null; its "releases"
// member an array or null of release objects or nulls; a release's fields
// strings or null; every other member is validated and skipped.
//
// The reader walks the bytes once with a plain pointer. The buffer keeps
// zero bytes after the data, and a zero byte is wrong at every place of the
// grammar, so no step needs a bounds check: a scan that reaches the end stops
// there as on any other bad byte, and only the final check compares the
// position with the end. Looking a few bytes ahead stays inside the padding
// (state.h says how far).
//
// Functions return the position after what they read, or nullptr when the
// document is not acceptable; the caller then gives up on the whole file.
// Whatever returns nullptr first records why and where, through
// syntaxError or reject, which only the failure path reaches.
//
// The parts, each a header of inline functions that this file alone
// compiles, so that the hot ones inline into the grammar: scan.h (white
// space and string bodies), lex.h (strings, escapes, numbers, literals,
// skipped values), keys.h (which field a member name fills) and state.h.
#include "reader/json_reader.h"

#include <cassert>
#include <cstdint>
#include <forward_list>
#include <string>
#include <string_view>

#include "internal/simd/words.h"
#include "reader/keys.h"
#include "reader/lex.h"
#include "reader/scan.h"
#include "reader/state.h"

namespace reader {
namespace {

// Nesting levels (the top-level value is level 1) of the top-level object
// and of a release object, where unknown values are skipped.
constexpr std::size_t kTopLevel = 1;
constexpr std::size_t kReleaseLevel = 3;

// After a member or an element: the start of the next one, or, with
// `closed` set, the position after the container's `closer`; nullptr on
// anything else.
inline char* nextItem(char* p, char closer, bool& closed, readState& state) {
  p = skipSpace(p);
  if (*p == ',') return skipSpace(p + 1);
  if (*p != closer) return syntaxError(state, p);
  closed = true;
  return p + 1;
}

// The same in the release list, where the runs of white space before and
// after the ',' are those of the places `before` and `after`.
inline char* nextListItem(char* p, char closer, bool& closed, readState& state,
                          runPlace before, runPlace after) {
  p = skipSpaceAt(p, state.Runs[before]);
  if (*p == ',') return skipSpaceAt(p + 1, state.Runs[after]);
  if (*p != closer) return syntaxError(state, p);
  closed = true;
  return p + 1;
}

// Reads and decodes a member name and its colon; `p` is at the name's
// opening quote and the result at the member's value. The name views the
// buffer or `state.Scratch` until the next name.
inline char* readMemberName(char* p, std::string_view& key, readState& state) {
  if (*p != '"') return syntaxError(state, p);
  p = readString(p + 1, key, state, nullptr);
  if (p == nullptr) return nullptr;
  p = skipSpace(p);
  if (*p != ':') return syntaxError(state, p);
  return skipSpace(p + 1);
}

// Rejects the value at `p`, which is of no kind accepted where it stands:
// `wrongKind` when a value of another kind starts there, a syntax error when
// none does. Containers and strings are judged by their first byte, numbers
// and literals by their whole token.
[[gnu::cold]] char* rejectValue(char* p, decodeFailure wrongKind,
                                readState& state) {
  const char c = *p;
  if (c == '[' || c == '{' || c == '"') return reject(state, wrongKind, p);
  if (c == '-' || isDigit(static_cast<unsigned char>(c))) {
    return skipNumber(p, state) == nullptr ? nullptr
                                           : reject(state, wrongKind, p);
  }
  auto literal = [&](const auto& word) {
    return startsWith(p, word) ? reject(state, wrongKind, p)
                               : rejectLiteral(state, p, word);
  };
  if (c == 't') return literal("true");
  if (c == 'f') return literal("false");
  if (c == 'n') return literal("null");
  return syntaxError(state, p);
}

// Empties the fields of `release` whose bit in `set` (by fieldId) is clear.
// The record is reused from release to release and only the fields a
// release does not set are cleared: zeroing all 144 bytes for each release
// compiled to `rep stos` and took 7% of decoding; this is 0.96 of the time
// on L. Tested by
// DecodeReleasesTest.RestartsBeforeEachReleasesValueAndTakesWholeOnes.
inline void clearUnset(cacheRelease& release, unsigned set) {
  constexpr unsigned kAll = (1u << kReleaseKeyCount) - 1;
  for (unsigned unset = ~set & kAll; unset != 0; unset &= unset - 1) {
    release.*kFieldMembers[__builtin_ctz(unset)] = {};
  }
}

// The two bytes `a` and `b` as Load32 holds them in its low bits.
constexpr std::uint32_t bytePair(char a, char b) {
  return static_cast<unsigned char>(a) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 8;
}

// After a member name's closing quote at `p`: the start of the member's
// value. Compact files put the value's quote right after the colon and
// indented ones one space between, each told by one word comparison
// instead of a test of each byte: together with the "," test after a
// value (readRelease), 3.5% fewer instructions on dense0 and 3.0% on
// dense30. Tested by DecodeCacheTest.SyntaxWhiteSpaceAndTrailingText.
inline char* memberValue(char* p, readState& state) {
  const std::uint32_t w = simd::Load32(p);
  if ((w & 0xFFFF) == bytePair(':', '"')) return p + 1;
  if ((w & 0xFFFFFF) == (bytePair(':', ' ') | std::uint32_t{'"'} << 16)) {
    return p + 2;
  }
  p = skipSpace(p);
  if (*p != ':') return syntaxError(state, p);
  return skipSpace(p + 1);
}

// Validates the value of a member of no field at `p` and returns the
// position after it. Numbers and strings, which most such members hold, are
// read here rather than by skipValue, whose set-up they do not need.
inline char* skipMemberValue(char* p, readState& state) {
  const auto c = static_cast<unsigned char>(*p);
  if (isDigit(c) || c == '-') return skipNumber(p, state);
  if (c == '"') return skipString(p + 1, state);
  return skipValue(p, kReleaseLevel, state);
}

// Reads the members of a release object; `p` is after its '{'.
char* readRelease(char* p, cacheRelease& release, readState& state) {
  unsigned set = 0;  // fields given a string, by fieldId
  p = skipSpaceAt(p, state.Runs[kReleaseStart]);
  if (*p == '}') {
    clearUnset(release, set);
    return p + 1;
  }
  if (*p != '"') return syntaxError(state, p);
  for (;;) {  // Hot: release members; `p` is at the name's opening quote.
    // The 16 bytes read after the quote lie inside the data or its padding.
    fieldId field = plainField(p + 1);
    if (field < kUnknown) {
      p = memberValue(p + 1 + kPlainKeys.Of[field].Length, state);
    } else if (field == kUnknown) {
      // A name of no field needs no decoding, only validating.
      p = skipString(p + 1, state);
      if (p != nullptr) p = memberValue(p, state);
    } else {
      std::string_view key;
      p = readMemberName(p, key, state);
      field = matchField(key);
    }
    if (p == nullptr) return nullptr;
    if (field == kUnknown) {
      p = skipMemberValue(p, state);
    } else if (*p == '"') {
      p = readString(p + 1, release.*kFieldMembers[field], state, &state.Grown);
      set |= 1u << field;
    } else if (startsWith(p, "null")) {
      p += 4;  // leaves the field as it is
    } else {
      return rejectValue(p, decodeFailure::kFieldKind, state);
    }
    if (p == nullptr) return nullptr;
    // Compact files: the next member's quote right after the comma.
    if ((simd::Load32(p) & 0xFFFF) == bytePair(',', '"')) {
      ++p;
      continue;
    }
    bool closed = false;
    p = nextListItem(p, '}', closed, state, kAfterValue, kMemberStart);
    if (closed) clearUnset(release, set);
    if (closed || p == nullptr) return p;
    if (*p != '"') return syntaxError(state, p);
  }
}

// Reads the value of a top-level "releases" key at `p`. A later "releases"
// key replaces what an earlier one gave.
char* readReleases(char* p, readState& state) {
  state.Sink.restart();
  if (startsWith(p, "null")) return p + 4;
  if (*p != '[') return rejectValue(p, decodeFailure::kReleasesKind, state);
  p = skipSpaceAt(p + 1, state.Runs[kElementStart]);
  if (*p == ']') return p + 1;
  cacheRelease release;
  for (;;) {  // Hot: release elements.
    if (*p == '{') {
      p = readRelease(p + 1, release, state);
      if (p == nullptr) return nullptr;
    } else if (startsWith(p, "null")) {
      clearUnset(release, 0);
      p += 4;
    } else {
      return rejectValue(p, decodeFailure::kReleaseKind, state);
    }
    state.Sink.take(release);
    bool closed = false;
    p = nextListItem(p, ']', closed, state, kAfterElement, kElementStart);
    if (closed || p == nullptr) return p;
  }
}

// Reads the members of the top-level object; `p` is after its '{'.
char* readTopObject(char* p, readState& state) {
  p = skipSpace(p);
  if (*p == '}') return p + 1;
  for (;;) {
    std::string_view key;
    p = readMemberName(p, key, state);
    if (p == nullptr) return nullptr;
    p = isReleasesKey(key) ? readReleases(p, state)
                           : skipValue(p, kTopLevel, state);
    if (p == nullptr) return nullptr;
    bool closed = false;
    p = nextItem(p, '}', closed, state);
    if (closed || p == nullptr) return p;
  }
}

// Rejects a document whose top-level value, at `p`, is neither an object
// nor null.
[[gnu::cold]] char* rejectTopLevel(const char* begin, char* p, const char* end,
                                   readState& state) {
  if (p == end) return reject(state, decodeFailure::kEmpty, p);
  if (p == begin && startsWith(p, "\xEF\xBB\xBF")) {
    return reject(state, decodeFailure::kByteOrderMark, p);
  }
  return rejectValue(p, decodeFailure::kTopLevelKind, state);
}

// Reads the whole document: one value with white space around it.
char* readDocument(char* begin, const char* end, readState& state) {
  char* p = skipSpace(begin);
  if (*p == '{') {
    p = readTopObject(p + 1, state);
    if (p == nullptr) return nullptr;
  } else if (startsWith(p, "null")) {
    p += 4;
  } else {
    return rejectTopLevel(begin, p, end, state);
  }
  char* const after = skipSpace(p);
  if (after != end) return reject(state, decodeFailure::kTrailingText, after);
  return after;
}

decodeStatus rejected(const readState& state, const char* begin,
                      const char* end) {
  assert(state.FailedAt != nullptr);
  decodeFailure why = state.Failure;
  // A byte that cannot stand at the end of the data is the data stopping
  // short.
  if (why == decodeFailure::kSyntax && state.FailedAt == end) {
    why = decodeFailure::kTruncated;
  }
  return {why, static_cast<std::size_t>(state.FailedAt - begin)};
}

}  // namespace
}  // namespace reader

decodeStatus decodeReleases(memory::PaddedBuffer& bytes,
                            std::forward_list<std::string>& decoded,
                            releaseSink& sink) {
  char* const begin = bytes.Data();
  const char* const end = begin + bytes.Size();
  reader::readState state{decoded, sink, {}, {}, {}};
  if (reader::readDocument(begin, end, state) == nullptr) {
    return reader::rejected(state, begin, end);
  }
  return {};
}
