#include "reader/json_reader.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

#include "internal/memory/words.h"
#include "internal/text/ascii.h"
#include "internal/text/unicode_case.h"
#include "internal/text/utf8.h"

// The string scans use SSE2, which every x86-64 processor has; elsewhere,
// and in builds with RELEASEDIFF_PORTABLE (which the portable preset tests),
// they are plain loops.
#if defined(__SSE2__) && !defined(RELEASEDIFF_PORTABLE)
#define RELEASEDIFF_SSE2 1
#include <emmintrin.h>
#endif

// The reader walks the bytes once with a plain pointer. The buffer keeps
// zero bytes after the data, and a zero byte is wrong at every place of the
// grammar, so no step needs a bounds check: a scan that reaches the end stops
// there as on any other bad byte, and only the final check compares the
// position with the end. Looking a few bytes ahead stays inside the padding.
//
// Functions return the position after what they read, or nullptr when the
// document is not acceptable; the caller then gives up on the whole file.
// Whatever returns nullptr first records why and where, through
// syntaxError or reject, which only the failure path reaches.

namespace {

// How far past the end of the data the reader may look: a 16-byte block
// loaded where the data ends, and the five bytes after a backslash that is
// the last byte of data, since a \u escape reads its four digits (and a
// literal its letters) before judging them.
constexpr std::size_t kBlockBytes = 16;
constexpr std::size_t kEscapeLookahead = sizeof("\\uFFFF") - 2;
constexpr std::size_t kLiteralLookahead = sizeof("false") - 2;
static_assert(memory::PaddedBuffer::kPadding >= kBlockBytes);
static_assert(memory::PaddedBuffer::kPadding >= kEscapeLookahead);
static_assert(memory::PaddedBuffer::kPadding >= kLiteralLookahead);

// A run of white space as it last stood at one place of the release list:
// indented files repeat the same indentation at the same place, so a run
// there is first checked against the one before by a masked comparison,
// whose outcome the processor guesses, instead of found by a scan that the
// next read must wait for. Indented files decode 1.45 times as fast, 0.92
// of the time on L when it came in, 3.4% of the instructions on M now;
// tested by DecodeCacheTest.WhiteSpaceThatChangesFromReleaseToRelease.
// Aligned, so that the SSE2 comparison takes the two words as one operand.
struct alignas(16) spaceRun {
  std::uint64_t words[2] = {};
  std::uint64_t masks[2] = {};
  std::size_t length = 0;  // 0: none remembered
  // A bit for each of the 16 bytes past `length`. With none remembered only
  // the first byte counts, and it must be zero, which no run's is.
  unsigned ignored = 0xFFFEu;
};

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
  std::forward_list<std::string>& grown;
  releaseSink& sink;
  spaceRun runs[kRunPlaces];
  // Decoded keys that did not fit in place; reused from key to key.
  std::string scratch;
  // Closing bytes of the containers open inside a skipped value.
  std::string closers;
  // Why and where the document was rejected: a syntax error unless the
  // rejection names another reason.
  decodeFailure failure = decodeFailure::kSyntax;
  const char* failedAt = nullptr;
};

// Records where a byte cannot stand, and returns nullptr for the caller to
// pass up. A single store: the reason stays the syntax error it starts as
// unless reject named another. Storing the reason here as well measures the
// same (callgrind on M: 0.09% fewer instructions, which is code placement);
// the reason and the place are tested by DecodeCacheTest.KindsAtEachLevel
// and SyntaxWhiteSpaceAndTrailingText.
inline char* syntaxError(readState& state, const char* at) {
  state.failedAt = at;
  return nullptr;
}

// The same for a rejection with another reason.
[[gnu::cold, gnu::noinline]] char* reject(readState& state, decodeFailure why,
                                          const char* at) {
  state.failure = why;
  state.failedAt = at;
  return nullptr;
}

enum fieldId : int {
  kName,
  kFilename,
  kVersion,
  kDownload,
  kChannel,
  kOS,
  kArch,
  kLibc,
  kExt,
  kReleaseKeyCount,
  kUnknown = kReleaseKeyCount,
};

// Both tables are indexed by fieldId.
constexpr std::string_view kFieldKeys[] = {
    "name", "_filename", "version", "download", "channel",
    "os",   "arch",      "libc",    "ext",
};
static_assert(std::size(kFieldKeys) == kReleaseKeyCount);
constexpr std::string_view cacheRelease::*kFieldMembers[] = {
    &cacheRelease::Name,     &cacheRelease::Filename, &cacheRelease::Version,
    &cacheRelease::Download, &cacheRelease::Channel,  &cacheRelease::OS,
    &cacheRelease::Arch,     &cacheRelease::Libc,     &cacheRelease::Ext,
};
static_assert(std::size(kFieldMembers) == kReleaseKeyCount);

constexpr std::string_view kReleasesKey = "releases";

// Nesting levels (the top-level value is level 1) of the top-level object
// and of a release object, where unknown values are skipped.
constexpr std::size_t kTopLevel = 1;
constexpr std::size_t kReleaseLevel = 3;

inline bool isSpace(unsigned char c) {
  constexpr std::uint64_t kSpaces =
      (1ULL << ' ') | (1ULL << '\t') | (1ULL << '\n') | (1ULL << '\r');
  return c <= ' ' && ((kSpaces >> c) & 1) != 0;
}

inline bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

inline char* skipSpace(char* p) {
  // Compact files have no white space between tokens at all.
  if (!isSpace(static_cast<unsigned char>(*p))) return p;
  // Indented files have one space after each colon. Telling it apart costs
  // a byte test whose outcome the processor guesses, so the next read does
  // not wait for a scan: 1.2 times the decoding speed of indented files and
  // 0.96 of the time on L when it came in, 2.7% of the instructions on M
  // now. Tested by DecodeCacheTest.SyntaxWhiteSpaceAndTrailingText.
  if (!isSpace(static_cast<unsigned char>(p[1]))) return p + 1;
  // A plain loop: the runs of indented files are mostly found by
  // skipSpaceAt without a scan, and scanning 16 bytes at a time with SSE2
  // saved only 0.4% of the instructions on M and on skewed.
  while (isSpace(static_cast<unsigned char>(*p))) ++p;
  return p;
}

// skipSpace for a place whose last run is `run`, which it then holds.
inline char* skipSpaceAt(char* p, spaceRun& run) {
  if (!isSpace(static_cast<unsigned char>(*p))) return p;
#if defined(RELEASEDIFF_SSE2)
  // The 16 bytes read lie inside the data or its padding, and the byte
  // after a run that matches is at most its 16th. One compare of 16 bytes
  // instead of two masked words: 0.6% fewer instructions on dense0, whose
  // LIVE files are indented.
  const __m128i written = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i remembered =
      _mm_load_si128(reinterpret_cast<const __m128i*>(run.words));
  const auto same = static_cast<unsigned>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(written, remembered)));
  if ((same | run.ignored) == 0xFFFFu &&
      !isSpace(static_cast<unsigned char>(p[run.length]))) {
    return p + run.length;
  }
#else
  // As above, with two masked words.
  const std::uint64_t differ =
      ((memory::Load64(p) ^ run.words[0]) & run.masks[0]) |
      ((memory::Load64(p + 8) ^ run.words[1]) & run.masks[1]);
  if (differ == 0 && run.length != 0 &&
      !isSpace(static_cast<unsigned char>(p[run.length]))) {
    return p + run.length;
  }
#endif
  char* const end = skipSpace(p);
  const auto length = static_cast<std::size_t>(end - p);
  run = spaceRun{};
  if (length <= 16) {
    run.length = length;
    run.ignored = 0xFFFFu & ~((1u << length) - 1);
    for (std::size_t i = 0; i < length; ++i) {
      run.words[i / 8] |=
          static_cast<std::uint64_t>(static_cast<unsigned char>(p[i]))
          << (8 * (i % 8));
      run.masks[i / 8] |= std::uint64_t{0xFF} << (8 * (i % 8));
    }
  }
  return end;
}

template <std::size_t N>
inline bool startsWith(const char* p, const char (&word)[N]) {
  return std::memcmp(p, word, N - 1) == 0;
}

// Rejects the literal at `p`, which is not all of `word`, at its first byte
// that differs.
template <std::size_t N>
[[gnu::cold]] char* rejectLiteral(readState& state, const char* p,
                                  const char (&word)[N]) {
  std::size_t i = 0;
  while (i + 1 < N && p[i] == word[i]) ++i;
  return syntaxError(state, p + i);
}

// Bytes that end a run of plain string bytes: '"', '\\', control bytes, and,
// when the run must be valid UTF-8, bytes 0x80 and above.
template <bool kStopAtHigh>
inline bool endsPlainRun(unsigned char c) {
  return c == '"' || c == '\\' || c < 0x20 || (kStopAtHigh && c >= 0x80);
}

// The first byte at or after `p` that ends a run of plain string bytes.
// Sixteen bytes per step with SSE2: the plain loop takes 1.7 times the
// instructions of the whole run on M. Tested by DecodeCacheTest.StringDecoding
// and BadStringsSpoilTheFileEvenWhenSkipped, the plain loop by the
// portable preset.
template <bool kStopAtHigh>
inline char* scanPlain(char* p) {
#if defined(RELEASEDIFF_SSE2)
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  for (;;) {  // Hot: string bodies, 16 bytes per step.
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i stop =
        _mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash));
    if constexpr (kStopAtHigh) {
      // Bytes below 0x20 and bytes 0x80 and above, as signed bytes those
      // below 0x20: the saturating difference is negative exactly for them,
      // and only the sign bits are gathered below. A signed compare instead
      // compiled to three instructions, the difference to one: 2.7% fewer
      // instructions on dense0.
      stop = _mm_or_si128(stop, _mm_subs_epi8(v, _mm_set1_epi8(0x20)));
    } else {
      const __m128i max = _mm_set1_epi8(0x1F);
      stop = _mm_or_si128(stop, _mm_cmpeq_epi8(_mm_max_epu8(v, max), max));
    }
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(stop));
    if (mask != 0) return p + __builtin_ctz(mask);
    p += 16;
  }
#else
  // Hot: string bodies, one byte per step.
  while (!endsPlainRun<kStopAtHigh>(static_cast<unsigned char>(*p))) ++p;
  return p;
#endif
}

inline int hexValue(unsigned char c) {
  if (isDigit(c)) return c - '0';
  c |= 0x20;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The value of the four hex digits at `p`, or -1.
inline int hex4(const char* p) {
  const int a = hexValue(static_cast<unsigned char>(p[0]));
  const int b = hexValue(static_cast<unsigned char>(p[1]));
  const int c = hexValue(static_cast<unsigned char>(p[2]));
  const int d = hexValue(static_cast<unsigned char>(p[3]));
  if ((a | b | c | d) < 0) return -1;
  return a << 12 | b << 8 | c << 4 | d;
}

// Rejects the escape at `p` (a backslash) at its first wrong byte: the
// letter after the backslash, or the first of four that is no hex digit.
[[gnu::cold]] char* rejectEscape(readState& state, const char* p) {
  if (p[1] != 'u') return syntaxError(state, p + 1);
  const char* digit = p + 2;
  while (hexValue(static_cast<unsigned char>(*digit)) >= 0) ++digit;
  return syntaxError(state, digit);
}

// Validates the escape at `p` (a backslash) without decoding it.
inline char* skipEscape(char* p, readState& state) {
  switch (p[1]) {
    case '"':
    case '\\':
    case '/':
    case 'b':
    case 'f':
    case 'n':
    case 'r':
    case 't':
      return p + 2;
    case 'u':
      return hex4(p + 2) < 0 ? rejectEscape(state, p) : p + 6;
    default:
      return rejectEscape(state, p);
  }
}

// Decodes the escape at `p` (a backslash) into `out`, which has room for 4
// bytes, and sets `len`. A high surrogate escape takes a directly following
// low surrogate escape with it; any other surrogate becomes U+FFFD.
char* decodeEscape(char* p, char* out, int& len, readState& state) {
  char c;
  switch (p[1]) {
    case '"':
      c = '"';
      break;
    case '\\':
      c = '\\';
      break;
    case '/':
      c = '/';
      break;
    case 'b':
      c = '\b';
      break;
    case 'f':
      c = '\f';
      break;
    case 'n':
      c = '\n';
      break;
    case 'r':
      c = '\r';
      break;
    case 't':
      c = '\t';
      break;
    case 'u': {
      int cp = hex4(p + 2);
      if (cp < 0) return rejectEscape(state, p);
      p += 6;
      if (cp >= 0xD800 && cp < 0xDC00) {
        const int low = p[0] == '\\' && p[1] == 'u' ? hex4(p + 2) : -1;
        if (low >= 0xDC00 && low < 0xE000) {
          cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          p += 6;
        } else {
          cp = text::kReplacementChar;
        }
      } else if (cp >= 0xDC00 && cp < 0xE000) {
        cp = text::kReplacementChar;
      }
      len = text::EncodeRune(static_cast<char32_t>(cp), out);
      return p;
    }
    default:
      return rejectEscape(state, p);
  }
  out[0] = c;
  len = 1;
  return p + 2;
}

// The UTF-8 sequence at `p`. A well-formed sequence never holds a byte below
// 0x80, so the four-byte window cannot run past the closing quote or the end.
inline text::DecodedRune runeAt(const char* p) {
  return text::DecodeRune(std::string_view(p, 4), 0);
}

// Decodes the rest of a string whose text [start, p) is final and whose byte
// at `p` needs work (an escape or a byte that is not valid UTF-8). Escapes
// never decode longer than they are written, so the text is rewritten in
// place until an invalid byte grows into U+FFFD; from then on it is built in
// `state.scratch`. A value built there moves to `keep`; a key (no `keep`)
// views the scratch text until the next key.
char* readStringSlow(char* start, char* p, std::string_view& out,
                     readState& state, std::forward_list<std::string>* keep) {
  char* w = p;
  std::string* grown = nullptr;
  auto emit = [&](const char* bytes, std::size_t len) {
    if (grown != nullptr) {
      grown->append(bytes, len);
    } else {
      std::memmove(w, bytes, len);
      w += len;
    }
  };
  for (;;) {
    const auto c = static_cast<unsigned char>(*p);
    if (c == '"') break;
    if (c == '\\') {
      char bytes[4];
      int len = 0;
      p = decodeEscape(p, bytes, len, state);
      if (p == nullptr) return nullptr;
      emit(bytes, static_cast<std::size_t>(len));
    } else if (c < 0x20) {
      return syntaxError(state, p);
    } else if (c >= 0x80) {
      const text::DecodedRune r = runeAt(p);
      if (text::IsInvalidByte(r)) {
        if (grown == nullptr) {
          state.scratch.assign(start, w);
          grown = &state.scratch;
        }
        grown->append("\xEF\xBF\xBD");
        ++p;
      } else {
        emit(p, static_cast<std::size_t>(r.Length));
        p += r.Length;
      }
    } else {
      char* const runEnd = scanPlain<true>(p);
      emit(p, static_cast<std::size_t>(runEnd - p));
      p = runEnd;
    }
  }
  if (grown == nullptr) {
    out = std::string_view(start, static_cast<std::size_t>(w - start));
  } else if (keep != nullptr) {
    keep->push_front(std::move(*grown));
    out = keep->front();
  } else {
    out = *grown;
  }
  return p + 1;
}

// Reads and decodes the string whose body starts at `p` (after the opening
// quote). Text without escapes and with valid UTF-8 is viewed as it stands.
inline char* readString(char* p, std::string_view& out, readState& state,
                        std::forward_list<std::string>* keep) {
  char* const start = p;
  for (;;) {
    p = scanPlain<true>(p);
    const auto c = static_cast<unsigned char>(*p);
    if (c == '"') {
      out = std::string_view(start, static_cast<std::size_t>(p - start));
      return p + 1;
    }
    if (c >= 0x80) {
      const text::DecodedRune r = runeAt(p);
      if (!text::IsInvalidByte(r)) {
        p += r.Length;
        continue;
      }
    } else if (c != '\\') {
      return syntaxError(state, p);  // a control byte, or the end of the data
    }
    return readStringSlow(start, p, out, state, keep);
  }
}

// Validates the string whose body starts at `p`; any byte 0x80 and above is
// accepted, since the text is not kept.
inline char* skipString(char* p, readState& state) {
  for (;;) {
    p = scanPlain<false>(p);
    if (*p == '"') return p + 1;
    if (*p != '\\') return syntaxError(state, p);
    p = skipEscape(p, state);
    if (p == nullptr) return nullptr;
  }
}

inline char* skipDigits(char* p) {
  while (isDigit(static_cast<unsigned char>(*p))) ++p;
  return p;
}

// Validates -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
inline char* skipNumber(char* p, readState& state) {
  if (*p == '-') ++p;
  if (*p == '0') {
    ++p;
  } else if (isDigit(static_cast<unsigned char>(*p))) {
    p = skipDigits(p + 1);
  } else {
    return syntaxError(state, p);
  }
  if (*p == '.') {
    ++p;
    if (!isDigit(static_cast<unsigned char>(*p))) return syntaxError(state, p);
    p = skipDigits(p + 1);
  }
  if ((*p | 0x20) == 'e') {
    ++p;
    if (*p == '+' || *p == '-') ++p;
    if (!isDigit(static_cast<unsigned char>(*p))) return syntaxError(state, p);
    p = skipDigits(p + 1);
  }
  return p;
}

// Validates a member name and its colon inside a skipped object; `p` is at
// the name's opening quote and the result at the member's value.
inline char* skipMemberName(char* p, readState& state) {
  if (*p != '"') return syntaxError(state, p);
  p = skipString(p + 1, state);
  if (p == nullptr) return nullptr;
  p = skipSpace(p);
  if (*p != ':') return syntaxError(state, p);
  return skipSpace(p + 1);
}

// Validates the value at `p` and returns the position after it. `outer` is
// the number of containers open around the value. Nested containers are
// tracked in `state.closers` rather than by recursion, so no depth of input
// can exhaust the stack.
char* skipValue(char* p, std::size_t outer, readState& state) {
  std::string& closers = state.closers;
  closers.clear();
  for (;;) {  // Hot: skipped values.
    // `p` is at the start of a value.
    switch (*p) {
      case '"':
        p = skipString(p + 1, state);
        break;
      case '-':
      case '0':
      case '1':
      case '2':
      case '3':
      case '4':
      case '5':
      case '6':
      case '7':
      case '8':
      case '9':
        p = skipNumber(p, state);
        break;
      case 't':
        p = startsWith(p, "true") ? p + 4 : rejectLiteral(state, p, "true");
        break;
      case 'f':
        p = startsWith(p, "false") ? p + 5 : rejectLiteral(state, p, "false");
        break;
      case 'n':
        p = startsWith(p, "null") ? p + 4 : rejectLiteral(state, p, "null");
        break;
      case '[':
      case '{': {
        if (outer + closers.size() + 1 > kMaxJsonDepth) {
          return reject(state, decodeFailure::kTooDeep, p);
        }
        const char closer = *p == '[' ? ']' : '}';
        p = skipSpace(p + 1);
        if (*p == closer) {
          ++p;
          break;
        }
        closers.push_back(closer);
        if (closer == '}') {
          p = skipMemberName(p, state);
          if (p == nullptr) return nullptr;
        }
        continue;
      }
      default:
        return syntaxError(state, p);
    }
    if (p == nullptr) return nullptr;
    // After a value: close finished containers, or go on to the next one.
    for (;;) {
      if (closers.empty()) return p;
      p = skipSpace(p);
      if (*p == ',') {
        p = skipSpace(p + 1);
        if (closers.back() == '}') {
          p = skipMemberName(p, state);
          if (p == nullptr) return nullptr;
        }
        break;
      }
      if (*p != closers.back()) return syntaxError(state, p);
      closers.pop_back();
      ++p;
    }
  }
}

// The field whose key starts with the byte, kUnknown for a byte no field
// key starts with; no two field keys start alike.
struct fieldByFirstByte {
  fieldId of[256];
};

constexpr fieldByFirstByte makeFieldByFirstByte() {
  fieldByFirstByte t{};
  for (fieldId& f : t.of) f = kUnknown;
  for (int f = 0; f < kReleaseKeyCount; ++f) {
    const auto first = static_cast<unsigned char>(kFieldKeys[f][0]);
    if (t.of[first] != kUnknown) throw "two field keys start alike";
    t.of[first] = static_cast<fieldId>(f);
  }
  return t;
}

constexpr fieldByFirstByte kFieldByFirstByte = makeFieldByFirstByte();

// What the first byte after a key's opening quote, as written, tells of the
// key: the field whose key starts with the byte in either case, kUndecided
// where only the decoded key can tell (a backslash, or a byte 0x80 and above
// that may begin a character folding to a key's letter), kUnknown where no
// decoded key can be a field's (an ASCII byte that starts no field key in
// either case: the decoded key's first character is that byte).
constexpr fieldId kUndecided = static_cast<fieldId>(kReleaseKeyCount + 1);

constexpr fieldByFirstByte makeFieldByWrittenFirstByte() {
  fieldByFirstByte t{};
  for (int c = 0; c < 256; ++c) {
    t.of[c] = c == '\\' || c >= 0x80
                  ? kUndecided
                  : kFieldByFirstByte
                        .of[text::LowerAscii(static_cast<unsigned char>(c))];
  }
  return t;
}

constexpr fieldByFirstByte kFieldByWrittenFirstByte =
    makeFieldByWrittenFirstByte();

// A field key written plainly and its closing quote, as two words with the
// masks of the bytes that count in each, the first byte in the low bits.
// Aligned, so that the SSE2 comparison takes the two words as one operand.
struct alignas(16) plainKey {
  std::uint64_t words[2] = {};
  std::uint64_t masks[2] = {};
  std::size_t length = 0;  // of the key and its closing quote
  unsigned ignored = 0;    // a bit for each of the 16 bytes past `length`
};

struct plainKeyTable {
  plainKey of[kReleaseKeyCount];
};

constexpr plainKeyTable makePlainKeys() {
  plainKeyTable t{};
  for (int f = 0; f < kReleaseKeyCount; ++f) {
    const std::string_view key = kFieldKeys[f];
    plainKey& k = t.of[f];
    k.length = key.size() + 1;
    if (k.length > 16) throw "a field key longer than two words";
    k.ignored = 0xFFFFu & ~((1u << k.length) - 1);
    for (std::size_t i = 0; i < k.length; ++i) {
      const auto c = static_cast<unsigned char>(i < key.size() ? key[i] : '"');
      k.words[i / 8] |= static_cast<std::uint64_t>(c) << (8 * (i % 8));
      k.masks[i / 8] |= std::uint64_t{0xFF} << (8 * (i % 8));
    }
  }
  return t;
}

constexpr plainKeyTable kPlainKeys = makePlainKeys();

// Matches a decoded key to a release field: exactly, or failing that
// without regard to case. Every field key is lower-case ASCII and starts
// with a byte of its own, so a key whose first byte is ASCII can only be
// the field whose key starts with that byte lowered: it is compared with
// that key alone, lowered byte by byte, and by Unicode simple case folding
// once a byte is not ASCII (a first pass asking whether the key is ASCII,
// and a library comparison before it, were 2.6% of the instructions on
// dense30, whose Go keys are often capitalised). Hot: most releases of the
// benchmark's large files have a key of no field ("size", "date"); telling it
// apart by its first byte and its length instead of lowering it into a scratch
// copy and trying every key decodes compact files 1.12 times as fast, was 0.97
// of the time on L when it came in and saves 1.4% of the instructions on M and
// on skewed. Tested by DecodeCacheTest.CaseFoldedKeys.
fieldId matchField(std::string_view key) {
  if (key.empty()) return kUnknown;
  const auto first = static_cast<unsigned char>(key[0]);
  if (first < 0x80) {
    const fieldId f = kFieldByFirstByte.of[text::LowerAscii(first)];
    if (f == kUnknown) return kUnknown;
    const std::string_view fieldKey = kFieldKeys[f];
    // Up to a byte that is not ASCII the key's characters are its bytes,
    // so an ASCII byte that differs from the field key's when lowered is a
    // character that folds otherwise.
    for (std::size_t i = 1; i < key.size(); ++i) {
      const char c = key[i];
      if (static_cast<unsigned char>(c) >= 0x80) {
        return text::EqualFold(key, fieldKey) ? f : kUnknown;
      }
      if (i >= fieldKey.size() || text::LowerAscii(c) != fieldKey[i]) {
        return kUnknown;
      }
    }
    return key.size() == fieldKey.size() ? f : kUnknown;
  }
  for (int f = 0; f < kReleaseKeyCount; ++f) {
    if (text::EqualFold(key, kFieldKeys[f])) return static_cast<fieldId>(f);
  }
  return kUnknown;
}

// The eight bytes of `w` with the ASCII capitals lowered, each byte on its
// own: the sums stay below 0x100 in every byte, so no carry crosses into
// the next.
inline std::uint64_t lowerAsciiWord(std::uint64_t w) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
  const std::uint64_t low7 = w & ~kHigh;
  const std::uint64_t atLeastA = low7 + kOnes * (0x80 - 'A');
  const std::uint64_t pastZ = low7 + kOnes * (0x80 - 'Z' - 1);
  const std::uint64_t upper = atLeastA & ~pastZ & ~w & kHigh;
  return w | upper >> 2;
}

// The field whose key, written plainly in ASCII of any case, and its
// closing quote stand at `p` (after the opening quote); kUnknown when the
// written first byte tells that no field can be meant, kUndecided when only
// the decoded key can tell. A name that matches a key byte for byte, or
// once its ASCII capitals are lowered, is that key, as matchField would
// find. Hot: one table look-up and a masked comparison of two words instead
// of a scan of the name and a match by its length: compact files decode
// 1.18 times as fast (indented ones as before), and without it a run on M
// takes 10.8% more instructions. Capitalised keys, frequent in the dense
// shapes' Go files, lowered here rather than decoded and matched: 2.9%
// fewer instructions on dense30. Tested by DecodeCacheTest.CaseFoldedKeys and
// AllNineFieldsInOrder.
inline fieldId plainField(const char* p) {
  const fieldId f = kFieldByWrittenFirstByte.of[static_cast<unsigned char>(*p)];
  if (f >= kUnknown) return f;
  const plainKey& k = kPlainKeys.of[f];
#if defined(RELEASEDIFF_SSE2)
  // One compare of 16 bytes: 2.9% fewer instructions on dense0 than the
  // two masked words below.
  const __m128i written = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i key = _mm_load_si128(reinterpret_cast<const __m128i*>(k.words));
  const auto same =
      static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(written, key)));
  if ((same | k.ignored) == 0xFFFFu) return f;
#endif
  const std::uint64_t w0 = memory::Load64(p);
  const std::uint64_t w1 = memory::Load64(p + 8);
#if !defined(RELEASEDIFF_SSE2)
  if ((((w0 ^ k.words[0]) & k.masks[0]) | ((w1 ^ k.words[1]) & k.masks[1])) ==
      0) {
    return f;
  }
#endif
  const std::uint64_t differ =
      ((lowerAsciiWord(w0) ^ k.words[0]) & k.masks[0]) |
      ((lowerAsciiWord(w1) ^ k.words[1]) & k.masks[1]);
  return differ == 0 ? f : kUndecided;
}

inline bool isReleasesKey(std::string_view key) {
  return key == kReleasesKey || text::EqualFold(key, kReleasesKey);
}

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
  p = skipSpaceAt(p, state.runs[before]);
  if (*p == ',') return skipSpaceAt(p + 1, state.runs[after]);
  if (*p != closer) return syntaxError(state, p);
  closed = true;
  return p + 1;
}

// Reads and decodes a member name and its colon; `p` is at the name's
// opening quote and the result at the member's value. The name views the
// buffer or `state.scratch` until the next name.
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
  const std::uint32_t w = memory::Load32(p);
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
  p = skipSpaceAt(p, state.runs[kReleaseStart]);
  if (*p == '}') {
    clearUnset(release, set);
    return p + 1;
  }
  if (*p != '"') return syntaxError(state, p);
  for (;;) {  // Hot: release members; `p` is at the name's opening quote.
    // The 16 bytes read after the quote lie inside the data or its padding.
    fieldId field = plainField(p + 1);
    if (field < kUnknown) {
      p = memberValue(p + 1 + kPlainKeys.of[field].length, state);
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
      p = readString(p + 1, release.*kFieldMembers[field], state, &state.grown);
      set |= 1u << field;
    } else if (startsWith(p, "null")) {
      p += 4;  // leaves the field as it is
    } else {
      return rejectValue(p, decodeFailure::kFieldKind, state);
    }
    if (p == nullptr) return nullptr;
    // Compact files: the next member's quote right after the comma.
    if ((memory::Load32(p) & 0xFFFF) == bytePair(',', '"')) {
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
  state.sink.restart();
  if (startsWith(p, "null")) return p + 4;
  if (*p != '[') return rejectValue(p, decodeFailure::kReleasesKind, state);
  p = skipSpaceAt(p + 1, state.runs[kElementStart]);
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
    state.sink.take(release);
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
  assert(state.failedAt != nullptr);
  decodeFailure why = state.failure;
  // A byte that cannot stand at the end of the data is the data stopping
  // short.
  if (why == decodeFailure::kSyntax && state.failedAt == end) {
    why = decodeFailure::kTruncated;
  }
  return {why, static_cast<std::size_t>(state.failedAt - begin)};
}

}  // namespace

decodeStatus decodeReleases(memory::PaddedBuffer& bytes,
                            std::forward_list<std::string>& decoded,
                            releaseSink& sink) {
  char* const begin = bytes.Data();
  const char* const end = begin + bytes.Size();
  readState state{decoded, sink, {}, {}, {}};
  if (readDocument(begin, end, state) == nullptr) {
    return rejected(state, begin, end);
  }
  return {};
}
