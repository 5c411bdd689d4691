// UTF-8 decoding and encoding on byte strings.
// Every byte that is not part of a well-formed sequence decodes on its own.
#ifndef RELEASEDIFF_INTERNAL_TEXT_UTF8_H_
#define RELEASEDIFF_INTERNAL_TEXT_UTF8_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace text {

inline constexpr char32_t kReplacementChar = 0xFFFD;

// One decoded code point and the number of bytes it took. A byte that does
// not start a well-formed sequence (overlong forms, surrogates, values above
// U+10FFFF and truncated sequences included) gives {kReplacementChar, 1}.
struct DecodedRune {
  char32_t CodePoint;
  int Length;
};

// Decodes the code point that starts at s[pos]; pos must be below s.size().
// Not ICU's U8_NEXT, although ICU is a dependency already: U8_NEXT takes
// the longest ill-formed prefix of a sequence as one error, where here each
// invalid byte decodes on its own. Told to count an error as one byte, and
// out of line as this is, it decodes mixed text at 0.85 of this decoder's
// speed (bench/libraries). Tested by Utf8Test.DecodeRune.
DecodedRune DecodeRune(std::string_view s, std::size_t pos);

// True when `r` came from an invalid byte rather than an encoded U+FFFD.
inline bool IsInvalidByte(DecodedRune r) {
  return r.CodePoint == kReplacementChar && r.Length == 1;
}

// Writes the UTF-8 encoding of `cp` to `out`, which has room for 4 bytes,
// and returns its length; an invalid code point is written as U+FFFD.
int EncodeRune(char32_t cp, char* out);

// Appends the UTF-8 encoding of `cp`; an invalid code point appends U+FFFD.
void AppendRune(std::string& out, char32_t cp);

// Number of code points, counting each invalid byte as one.
std::size_t CountCodePoints(std::string_view s);

bool IsAscii(std::string_view s);
bool IsValidUtf8(std::string_view s);

}  // namespace text

#endif  // RELEASEDIFF_INTERNAL_TEXT_UTF8_H_
