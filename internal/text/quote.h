// Double-quoted, escaped rendering of a byte string, so that any value,
// control characters and invalid UTF-8 included, prints on one line.
#ifndef RELEASEDIFF_INTERNAL_TEXT_QUOTE_H_
#define RELEASEDIFF_INTERNAL_TEXT_QUOTE_H_

#include <string>
#include <string_view>

namespace text {

// True for the code points written as they are: the general categories
// L, M, N, P and S, and the ASCII space.
bool IsPrintable(char32_t cp);

// Appends the escape that AppendQuoted writes for `cp`, a code point that
// is not printable and is neither `"` nor `\`: \a \b \f \n \r \t \v for
// those controls, \xHH for the other C0 controls and DEL, \uHHHH or
// \UHHHHHHHH for every other code point.
void AppendEscapedCodePoint(std::string& out, char32_t cp);

// Appends `s` between double quotes. A backslash goes before `"` and `\`;
// \a \b \f \n \r \t \v name those controls; \xHH stands for the other C0
// controls, DEL and each byte that is not valid UTF-8; \uHHHH or
// \UHHHHHHHH for every other code point that is not printable. Hex digits
// are lowercase.
void AppendQuoted(std::string& out, std::string_view s);
std::string Quote(std::string_view s);

}  // namespace text

#endif  // RELEASEDIFF_INTERNAL_TEXT_QUOTE_H_
