// The reader's lexing: literals, escapes, strings decoded in place or
// skipped, numbers, and whole values validated without recursion.
#ifndef RELEASEDIFF_READER_LEX_H_
#define RELEASEDIFF_READER_LEX_H_

#include <cstddef>
#include <cstring>
#include <forward_list>
#include <string>
#include <string_view>

#include "internal/text/utf8.h"
#include "reader/json_reader.h"
#include "reader/scan.h"
#include "reader/state.h"

namespace reader {

template <std::size_t N>
inline bool startsWith(const char* p, const char (&word)[N]) {
  return std::memcmp(p, word, N - 1) == 0;
}

// Rejects the literal at `p`, which is not all of `word`, at its first byte
// that differs.
template <std::size_t N>
[[gnu::cold]] inline char* rejectLiteral(readState& state, const char* p,
                                         const char (&word)[N]) {
  std::size_t i = 0;
  while (i + 1 < N && p[i] == word[i]) ++i;
  return syntaxError(state, p + i);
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
[[gnu::cold]] inline char* rejectEscape(readState& state, const char* p) {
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
inline char* decodeEscape(char* p, char* out, int& len, readState& state) {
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
// `state.Scratch`. A value built there moves to `keep`; a key (no `keep`)
// views the scratch text until the next key.
inline char* readStringSlow(char* start, char* p, std::string_view& out,
                            readState& state,
                            std::forward_list<std::string>* keep) {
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
          state.Scratch.assign(start, w);
          grown = &state.Scratch;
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
// tracked in `state.Closers` rather than by recursion, so no depth of input
// can exhaust the stack.
inline char* skipValue(char* p, std::size_t outer, readState& state) {
  std::string& closers = state.Closers;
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

}  // namespace reader

#endif  // RELEASEDIFF_READER_LEX_H_
