// The oracle is written from the reading rules of a cache file and from the
// JSON grammar, and on purpose shares nothing with the command's reader but
// the result record and the depth bound: no code, no tables, no helpers of
// internal/text. It reads with an index that it checks against the end at
// every step, recurses once per level of nesting, decodes every string it
// keeps into a std::string of its own, and judges UTF-8 by the table of
// well-formed byte sequences. Case folding calls ICU's simple folding,
// which is what the rules name; the command reaches the same ICU call
// through its own text library. Speed is no concern here.
#include "fuzz/reference_reader.h"

#include <unicode/uchar.h>

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace reference {

namespace {

// The release fields, in the order of cacheRelease, with their keys.
constexpr std::pair<std::string_view, std::string_view cacheRelease::*>
    kFields[] = {
        {"name", &cacheRelease::Name},
        {"_filename", &cacheRelease::Filename},
        {"version", &cacheRelease::Version},
        {"download", &cacheRelease::Download},
        {"channel", &cacheRelease::Channel},
        {"os", &cacheRelease::OS},
        {"arch", &cacheRelease::Arch},
        {"libc", &cacheRelease::Libc},
        {"ext", &cacheRelease::Ext},
};
constexpr std::size_t kFieldTotal = std::size(kFields);
constexpr std::size_t kNoField = kFieldTotal;

using release = std::array<std::string, kFieldTotal>;

bool inRange(int b, int lo, int hi) { return b >= lo && b <= hi; }

// The length of the well-formed UTF-8 sequence that starts at s[i], or 0
// when none does (the table of well-formed byte sequences of the Unicode
// standard: no overlong forms, no surrogates, nothing above U+10FFFF).
std::size_t sequenceLength(std::string_view s, std::size_t i) {
  auto at = [&](std::size_t k) {
    return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : -1;
  };
  const int b0 = at(0);
  if (inRange(b0, 0x00, 0x7F)) return 1;
  if (inRange(b0, 0xC2, 0xDF)) return inRange(at(1), 0x80, 0xBF) ? 2 : 0;
  if (inRange(b0, 0xE0, 0xEF)) {
    const int lo = b0 == 0xE0 ? 0xA0 : 0x80;
    const int hi = b0 == 0xED ? 0x9F : 0xBF;
    return inRange(at(1), lo, hi) && inRange(at(2), 0x80, 0xBF) ? 3 : 0;
  }
  if (inRange(b0, 0xF0, 0xF4)) {
    const int lo = b0 == 0xF0 ? 0x90 : 0x80;
    const int hi = b0 == 0xF4 ? 0x8F : 0xBF;
    return inRange(at(1), lo, hi) && inRange(at(2), 0x80, 0xBF) &&
                   inRange(at(3), 0x80, 0xBF)
               ? 4
               : 0;
  }
  return 0;
}

void appendUtf8(std::string& out, char32_t cp) {
  auto put = [&](char32_t bits) { out.push_back(static_cast<char>(bits)); };
  if (cp < 0x80) {
    put(cp);
  } else if (cp < 0x800) {
    put(0xC0 | cp >> 6);
    put(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    put(0xE0 | cp >> 12);
    put(0x80 | (cp >> 6 & 0x3F));
    put(0x80 | (cp & 0x3F));
  } else {
    put(0xF0 | cp >> 18);
    put(0x80 | (cp >> 12 & 0x3F));
    put(0x80 | (cp >> 6 & 0x3F));
    put(0x80 | (cp & 0x3F));
  }
}

// The code points of `s`, which is well-formed UTF-8.
std::vector<char32_t> codePoints(std::string_view s) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = sequenceLength(s, i);
    if (n == 0) {  // not reached: decoded text is well-formed
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    char32_t cp = static_cast<unsigned char>(s[i]) & (0x7F >> (n == 1 ? 0 : n));
    for (std::size_t k = 1; k < n; ++k) {
      cp = cp << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    }
    out.push_back(cp);
    i += n;
  }
  return out;
}

// Key matching: byte for byte, or else code point by code point after
// simple case folding.
bool foldEqual(std::string_view key, std::string_view word) {
  const std::vector<char32_t> a = codePoints(key);
  const std::vector<char32_t> b = codePoints(word);
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (u_foldCase(static_cast<UChar32>(a[i]), U_FOLD_CASE_DEFAULT) !=
        u_foldCase(static_cast<UChar32>(b[i]), U_FOLD_CASE_DEFAULT)) {
      return false;
    }
  }
  return true;
}

std::size_t fieldOf(std::string_view key) {
  for (std::size_t f = 0; f < kFieldTotal; ++f) {
    if (key == kFields[f].first) return f;
  }
  for (std::size_t f = 0; f < kFieldTotal; ++f) {
    if (foldEqual(key, kFields[f].first)) return f;
  }
  return kNoField;
}

bool isReleasesKey(std::string_view key) {
  return key == "releases" || foldEqual(key, "releases");
}

int hexDigit(int c) {
  if (inRange(c, '0', '9')) return c - '0';
  if (inRange(c, 'a', 'f')) return c - 'a' + 10;
  if (inRange(c, 'A', 'F')) return c - 'A' + 10;
  return -1;
}

// One pass over the bytes. Every function reads what starts at `pos` and
// returns false at the first fault, which fail() has recorded.
struct parser {
  explicit parser(std::string_view bytes) : in(bytes) {}

  std::string_view in;
  std::size_t pos = 0;
  decodeFailure failure = decodeFailure::kNone;
  std::size_t failedAt = 0;
  std::vector<release> releases;

  int peek(std::size_t ahead = 0) const {
    return pos + ahead < in.size() ? static_cast<unsigned char>(in[pos + ahead])
                                   : -1;
  }

  bool fail(decodeFailure why, std::size_t at) {
    failure = why;
    failedAt = at;
    return false;
  }

  // The byte at `at` cannot stand there; at the end, the data stops short.
  bool syntax(std::size_t at) {
    return fail(
        at >= in.size() ? decodeFailure::kTruncated : decodeFailure::kSyntax,
        at);
  }

  void space() {
    while (peek() == ' ' || peek() == '\t' || peek() == '\n' ||
           peek() == '\r') {
      ++pos;
    }
  }

  bool literal(std::string_view word) {
    for (std::size_t i = 0; i < word.size(); ++i) {
      if (peek(i) != static_cast<unsigned char>(word[i]))
        return syntax(pos + i);
    }
    pos += word.size();
    return true;
  }

  bool digits() {
    if (!inRange(peek(), '0', '9')) return syntax(pos);
    while (inRange(peek(), '0', '9')) ++pos;
    return true;
  }

  // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
  bool number() {
    if (peek() == '-') ++pos;
    if (peek() == '0') {
      ++pos;
    } else if (!digits()) {
      return false;
    }
    if (peek() == '.') {
      ++pos;
      if (!digits()) return false;
    }
    if (peek() == 'e' || peek() == 'E') {
      ++pos;
      if (peek() == '+' || peek() == '-') ++pos;
      if (!digits()) return false;
    }
    return true;
  }

  // The four hex digits after "\u" at `pos`, or -1 when they are not there.
  int unicodeEscape() const {
    if (peek() != '\\' || peek(1) != 'u') return -1;
    int value = 0;
    for (std::size_t i = 2; i < 6; ++i) {
      const int d = hexDigit(peek(i));
      if (d < 0) return -1;
      value = value * 16 + d;
    }
    return value;
  }

  // An escape, at its backslash, decoded onto `out` when there is one.
  bool escape(std::string* out) {
    static constexpr std::string_view kFrom = "\"\\/bfnrt";
    static constexpr std::string_view kTo = "\"\\/\b\f\n\r\t";
    const int c = peek(1);
    const std::size_t simple =
        c < 0 ? std::string_view::npos : kFrom.find(static_cast<char>(c));
    if (simple != std::string_view::npos) {
      if (out != nullptr) out->push_back(kTo[simple]);
      pos += 2;
      return true;
    }
    if (peek(1) != 'u') return syntax(pos + 1);
    for (std::size_t i = 2; i < 6; ++i) {
      if (hexDigit(peek(i)) < 0) return syntax(pos + i);
    }
    char32_t cp = static_cast<char32_t>(unicodeEscape());
    pos += 6;
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      const int low = unicodeEscape();
      if (low >= 0xDC00 && low <= 0xDFFF) {
        cp = 0x10000 + ((cp - 0xD800) << 10) +
             (static_cast<char32_t>(low) - 0xDC00);
        pos += 6;
      } else {
        cp = 0xFFFD;
      }
    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    if (out != nullptr) appendUtf8(*out, cp);
    return true;
  }

  // A string, at its opening quote, decoded into `out` when there is one.
  // A byte that is not part of well-formed UTF-8 decodes to U+FFFD.
  bool string(std::string* out) {
    ++pos;
    for (;;) {
      const int c = peek();
      if (c == '"') {
        ++pos;
        return true;
      }
      if (c < 0x20) return syntax(pos);  // a control byte, or the end
      if (c == '\\') {
        if (!escape(out)) return false;
        continue;
      }
      const std::size_t n = sequenceLength(in, pos);
      if (out != nullptr) {
        if (n == 0) {
          appendUtf8(*out, 0xFFFD);
        } else {
          out->append(in.substr(pos, n));
        }
      }
      pos += n == 0 ? 1 : n;
    }
  }

  // A member name, at its opening quote, and the colon after it.
  bool name(std::string* out) {
    if (peek() != '"') return syntax(pos);
    if (!string(out)) return false;
    space();
    if (peek() != ':') return syntax(pos);
    ++pos;
    space();
    return true;
  }

  // After an element or a member: true with `more` set at a ',' (and the
  // white space after it), true at the closing byte, false elsewhere.
  bool next(char closer, bool& more) {
    space();
    more = peek() == ',';
    if (more || peek() == closer) {
      ++pos;
      if (more) space();
      return true;
    }
    return syntax(pos);
  }

  // Any value; `level` is its nesting level, the top-level value's being 1.
  // Steps past the '[' or '{' at pos and the space after it; true, with
  // the closer taken too, when the container closes at once.
  bool openedEmpty(char closer) {
    ++pos;
    space();
    if (peek() != closer) return false;
    ++pos;
    return true;
  }

  bool value(std::size_t level) {
    const int c = peek();
    if (c == '"') return string(nullptr);
    if (c == '-' || inRange(c, '0', '9')) return number();
    if (c == 't') return literal("true");
    if (c == 'f') return literal("false");
    if (c == 'n') return literal("null");
    if (c != '[' && c != '{') return syntax(pos);
    if (level > kMaxJsonDepth) return fail(decodeFailure::kTooDeep, pos);
    const char closer = c == '[' ? ']' : '}';
    if (openedEmpty(closer)) return true;
    for (bool more = true; more;) {
      if (closer == '}' && !name(nullptr)) return false;
      if (!value(level + 1) || !next(closer, more)) return false;
    }
    return true;
  }

  // A value of a kind the place does not take: judged by its first byte,
  // or, for a number or literal, once its whole token is read.
  bool wrongKind(decodeFailure why) {
    const std::size_t at = pos;
    const int c = peek();
    if (c == '[' || c == '{' || c == '"') return fail(why, at);
    if (!value(1)) return false;  // not a value at all: a syntax error
    return fail(why, at);
  }

  // The value of a release field: a string replaces, null keeps.
  bool fieldValue(std::string& field) {
    if (peek() == 'n') return literal("null");
    if (peek() != '"') return wrongKind(decodeFailure::kFieldKind);
    field.clear();
    return string(&field);
  }

  // A release object, at its '{'; the release is the third level.
  bool releaseObject(release& out) {
    if (openedEmpty('}')) return true;
    for (bool more = true; more;) {
      std::string key;
      if (!name(&key)) return false;
      const std::size_t f = fieldOf(key);
      const bool read = f == kNoField ? value(4) : fieldValue(out[f]);
      if (!read || !next('}', more)) return false;
    }
    return true;
  }

  // The value of "releases". A later "releases" replaces an earlier one.
  bool releasesValue() {
    releases.clear();
    if (peek() == 'n') return literal("null");
    if (peek() != '[') return wrongKind(decodeFailure::kReleasesKind);
    if (openedEmpty(']')) return true;
    for (bool more = true; more;) {
      release& r = releases.emplace_back();
      if (peek() == 'n') {
        if (!literal("null")) return false;
      } else if (peek() == '{') {
        if (!releaseObject(r)) return false;
      } else {
        return wrongKind(decodeFailure::kReleaseKind);
      }
      if (!next(']', more)) return false;
    }
    return true;
  }

  bool topObject() {
    if (openedEmpty('}')) return true;
    for (bool more = true; more;) {
      std::string key;
      if (!name(&key)) return false;
      const bool read = isReleasesKey(key) ? releasesValue() : value(2);
      if (!read || !next('}', more)) return false;
    }
    return true;
  }

  bool document() {
    space();
    if (pos == in.size()) return fail(decodeFailure::kEmpty, pos);
    if (pos == 0 && in.starts_with("\xEF\xBB\xBF")) {
      return fail(decodeFailure::kByteOrderMark, 0);
    }
    bool read;
    if (peek() == '{') {
      read = topObject();
    } else if (peek() == 'n') {
      read = literal("null");
    } else {
      read = wrongKind(decodeFailure::kTopLevelKind);
    }
    if (!read) return false;
    space();
    if (pos != in.size()) return fail(decodeFailure::kTrailingText, pos);
    return true;
  }
};

// The entry the command's reader would give for `releases`: every field
// text copied into the entry's own bytes, which the fields view.
cacheEntry toEntry(const std::vector<release>& releases) {
  std::string text;
  for (const release& r : releases) {
    for (const std::string& field : r) text += field;
  }
  cacheEntry entry;
  entry.Bytes = memory::PaddedBuffer(text);
  const char* at = entry.Bytes.Data();
  for (const release& r : releases) {
    cacheRelease& out = entry.Releases.emplace_back();
    for (std::size_t f = 0; f < kFieldTotal; ++f) {
      out.*kFields[f].second = std::string_view(at, r[f].size());
      at += r[f].size();
    }
  }
  return entry;
}

}  // namespace

decodeResult decodeCacheFile(memory::PaddedBuffer file) {
  parser p{file.View()};
  if (!p.document()) return {std::nullopt, p.failure, p.failedAt};
  return {toEntry(p.releases), decodeFailure::kNone, 0};
}

bool IsJsonText(std::string_view bytes) {
  parser p{bytes};
  p.space();
  if (!p.value(1)) return false;
  p.space();
  return p.pos == bytes.size();
}

bool IsWellFormedUtf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t n = sequenceLength(bytes, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

}  // namespace reference
