/*
 * Renders a byte string as a quoted, one-line text by alternating two steps: copy a run of plain
 * ASCII whole, then decode the one code point that stopped the run and either copy or escape it.
 * Decoding comes from DecodeRune and the printable test from ICU's general categories. Output is
 * only ever appended, so text already in the caller's string stays.
 */
#include "internal/text/quote.h"

#include <unicode/uchar.h>

#include <cstdint>

#include "internal/text/utf8.h"

namespace text {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// Appends `prefix` and the low `digits` nibbles of `value`, most significant
// first.
void appendHexEscape(std::string& out, const char* prefix, char32_t value,
                     int digits) {
  out.append(prefix);
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
    out.push_back(kHexDigits[(value >> shift) & 0xF]);
  }
}

// Printable ASCII that needs no backslash.
bool isPlainAscii(unsigned char c) {
  return c >= 0x20 && c < 0x7F && c != '"' && c != '\\';
}

// The one-letter escape of an ASCII control, or 0 when it has none.
char namedEscape(char32_t cp) {
  switch (cp) {
    case 0x07:
      return 'a';
    case 0x08:
      return 'b';
    case 0x0C:
      return 'f';
    case 0x0A:
      return 'n';
    case 0x0D:
      return 'r';
    case 0x09:
      return 't';
    case 0x0B:
      return 'v';
    default:
      return 0;
  }
}

}  // namespace

// The ASCII space needs its own test because its category, a separator, is not in the mask; other
// spaces such as U+00A0 therefore count as not printable.
bool IsPrintable(char32_t cp) {
  if (cp == 0x20) return true;
  constexpr std::uint32_t kPrintableCategories =
      U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK | U_GC_P_MASK | U_GC_S_MASK;
  return (U_GET_GC_MASK(static_cast<UChar32>(cp)) & kPrintableCategories) != 0;
}

void AppendEscapedCodePoint(std::string& out, char32_t cp) {
  // Named controls go first, since the next branch would also take them and write a line feed as
  // \x0a.
  if (const char name = namedEscape(cp)) {
    out.push_back('\\');
    out.push_back(name);
  } else if (cp < 0x20 || cp == 0x7F) {
    appendHexEscape(out, "\\x", cp, 2);
  } else if (cp < 0x10000) {
    appendHexEscape(out, "\\u", cp, 4);
  } else {
    appendHexEscape(out, "\\U", cp, 8);
  }
}

void AppendQuoted(std::string& out, std::string_view s) {
  out.reserve(out.size() + s.size() + 2);
  out.push_back('"');
  std::size_t i = 0;
  while (i < s.size()) {
    // Runs of plain ASCII are the common case and are copied whole.
    std::size_t run = i;
    while (run < s.size() && isPlainAscii(static_cast<unsigned char>(s[run]))) {
      ++run;
    }
    out.append(s.data() + i, run - i);
    i = run;
    // DecodeRune needs a position below s.size(), so a run that reached the end must stop here.
    if (i == s.size()) break;

    const DecodedRune r = DecodeRune(s, i);
    const char32_t cp = r.CodePoint;
    // This must come before the printable test: an invalid byte decodes to U+FFFD, which is
    // printable, and the raw byte would be copied. An encoded U+FFFD has length 3 and is copied as
    // it is.
    if (IsInvalidByte(r)) {
      appendHexEscape(out, "\\x", static_cast<unsigned char>(s[i]), 2);
    } else if (cp == '"' || cp == '\\') {
      out.push_back('\\');
      out.push_back(static_cast<char>(cp));
    } else if (IsPrintable(cp)) {
      out.append(s.data() + i, static_cast<std::size_t>(r.Length));
    } else {
      AppendEscapedCodePoint(out, cp);
    }
    // An invalid byte has length 1, so the truncated sequence e2 82 takes two rounds and gives
    // \xe2\x82.
    i += static_cast<std::size_t>(r.Length);
  }
  out.push_back('"');
}

std::string Quote(std::string_view s) {
  std::string out;
  AppendQuoted(out, s);
  return out;
}

}  // namespace text
