/*
 * Lower-cases and compares UTF-8 text one code point at a time, with ASCII handled by LowerAscii
 * and the rest by ICU's single code point mappings.
 */
#include "internal/text/unicode_case.h"

#include <unicode/uchar.h>

#include "internal/text/ascii.h"
#include "internal/text/utf8.h"

namespace text {

namespace {

char32_t simpleLower(char32_t cp) {
  if (cp < 0x80) return LowerAscii(cp);
  return static_cast<char32_t>(u_tolower(static_cast<UChar32>(cp)));
}

char32_t simpleFold(char32_t cp) {
  if (cp < 0x80) return LowerAscii(cp);
  return static_cast<char32_t>(
      u_foldCase(static_cast<UChar32>(cp), U_FOLD_CASE_DEFAULT));
}

}  // namespace

void ToLowerInto(std::string_view s, std::string& out) {
  out.clear();
  // Only a first guess, as the result can be longer than `s`: an invalid byte grows from one byte
  // to the three of U+FFFD.
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      out.push_back(static_cast<char>(LowerAscii(c)));
      ++i;
      continue;
    }
    const DecodedRune r = DecodeRune(s, i);
    AppendRune(out, simpleLower(r.CodePoint));
    i += r.Length;
  }
}

bool EqualFold(std::string_view a, std::string_view b) {
  // Each text has its own index because matching code points may differ in length: the Kelvin sign
  // takes three bytes, its match "k" one.
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const DecodedRune ra = DecodeRune(a, i);
    const DecodedRune rb = DecodeRune(b, j);
    if (ra.CodePoint != rb.CodePoint &&
        simpleFold(ra.CodePoint) != simpleFold(rb.CodePoint)) {
      return false;
    }
    i += ra.Length;
    j += rb.Length;
  }
  // Both texts must be used up; "os" against "oss" leaves the loop with j = 2 of 3 and is unequal.
  return i == a.size() && j == b.size();
}

}  // namespace text
