/*
 * Converts between UTF-8 bytes and code points and never fails: bad input turns into U+FFFD.
 * DecodeRune branches on the lead byte and checks that enough bytes remain before it reads them.
 * The counting and validating loops step over ASCII themselves and call it for the rest, moving on
 * by the length it returns; that is at least 1, so they end.
 */
#include "internal/text/utf8.h"

#include <cstdint>

#include "internal/simd/words.h"

namespace text {

DecodedRune DecodeRune(std::string_view s, std::size_t pos) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data()) + pos;
  const std::size_t n = s.size() - pos;
  const unsigned char b0 = p[0];
  constexpr DecodedRune kBad{kReplacementChar, 1};
  if (b0 < 0x80) return {b0, 1};
  if (b0 < 0xC2) return kBad;  // continuation byte or overlong lead
  auto cont = [](unsigned char b) { return (b & 0xC0) == 0x80; };
  if (b0 < 0xE0) {
    if (n < 2 || !cont(p[1])) return kBad;
    return {static_cast<char32_t>((b0 & 0x1F) << 6 | (p[1] & 0x3F)), 2};
  }
  if (b0 < 0xF0) {
    if (n < 3) return kBad;
    // Two leads narrow the second byte. E0 9F BF would give U+07FF, which fits in two bytes, and
    // ED A0 80 would give the surrogate U+D800.
    const unsigned char lo = b0 == 0xE0 ? 0xA0 : 0x80;
    const unsigned char hi = b0 == 0xED ? 0x9F : 0xBF;
    if (p[1] < lo || p[1] > hi || !cont(p[2])) return kBad;
    return {static_cast<char32_t>((b0 & 0x0F) << 12 | (p[1] & 0x3F) << 6 |
                                  (p[2] & 0x3F)),
            3};
  }
  if (b0 < 0xF5) {
    if (n < 4) return kBad;
    // Likewise F0 8F BF BF would give U+FFFF, which fits in three bytes, and F4 90 80 80 would
    // give U+110000, past the last code point.
    const unsigned char lo = b0 == 0xF0 ? 0x90 : 0x80;
    const unsigned char hi = b0 == 0xF4 ? 0x8F : 0xBF;
    if (p[1] < lo || p[1] > hi || !cont(p[2]) || !cont(p[3])) return kBad;
    return {static_cast<char32_t>((b0 & 0x07) << 18 | (p[1] & 0x3F) << 12 |
                                  (p[2] & 0x3F) << 6 | (p[3] & 0x3F)),
            4};
  }
  return kBad;
}

int EncodeRune(char32_t cp, char* out) {
  if (cp < 0x80) {
    out[0] = static_cast<char>(cp);
    return 1;
  }
  // Replaced before a length is chosen, so that the replacement takes the three-byte branch and
  // comes out as EF BF BD.
  if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = kReplacementChar;
  if (cp < 0x800) {
    out[0] = static_cast<char>(0xC0 | (cp >> 6));
    out[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (cp >> 12));
    out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (cp >> 18));
  out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (cp & 0x3F));
  return 4;
}

void AppendRune(std::string& out, char32_t cp) {
  char buf[4];
  out.append(buf, static_cast<std::size_t>(EncodeRune(cp, buf)));
}

bool IsAscii(std::string_view s) {
  std::size_t i = 0;
  // Eight bytes at a time: any high bit set means a non-ASCII byte.
  for (; i + 8 <= s.size(); i += 8) {
    if (simd::Load64(s.data() + i) & 0x8080808080808080ULL) return false;
  }
  // The last 0 to 7 bytes, where an eight-byte load would run past the end.
  for (; i < s.size(); ++i) {
    if (static_cast<unsigned char>(s[i]) >= 0x80) return false;
  }
  return true;
}

std::size_t CountCodePoints(std::string_view s) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < s.size(); ++count) {
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
    } else {
      i += DecodeRune(s, i).Length;
    }
  }
  return count;
}

bool IsValidUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
      continue;
    }
    const DecodedRune r = DecodeRune(s, i);
    if (IsInvalidByte(r)) return false;
    i += r.Length;
  }
  return true;
}

}  // namespace text
