#include "cmd/releasediff/shown_name.h"

#include "internal/text/quote.h"

namespace {

bool isC0OrDel(unsigned char c) { return c < 0x20 || c == 0x7F; }

// The C1 controls are the two-byte sequences C2 80 to C2 9F. C2 is never a
// continuation byte, so such a pair is a C1 control wherever it stands.
bool isC1At(std::string_view s, std::size_t i) {
  return static_cast<unsigned char>(s[i]) == 0xC2 && i + 1 < s.size() &&
         static_cast<unsigned char>(s[i + 1]) >= 0x80 &&
         static_cast<unsigned char>(s[i + 1]) <= 0x9F;
}

}  // namespace

void appendShownName(std::string& out, std::string_view name, nameStyle style) {
  if (style == nameStyle::raw) {
    out.append(name);
    return;
  }
  std::size_t plain = 0;  // start of the bytes not yet appended
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    char32_t control;
    if (isC0OrDel(c)) {
      control = c;
    } else if (isC1At(name, i)) {
      control = static_cast<unsigned char>(name[i + 1]);
    } else {
      continue;
    }
    out.append(name.substr(plain, i - plain));
    text::AppendEscapedCodePoint(out, control);
    if (control >= 0x80) ++i;
    plain = i + 1;
  }
  out.append(name.substr(plain));
}
