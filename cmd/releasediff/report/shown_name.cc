#include "report/shown_name.h"

#include "internal/text/quote.h"

namespace {

bool isC0OrDel(unsigned char c) { return c < 0x20 || c == 0x7F; }

unsigned char byteAt(std::string_view s, std::size_t i) {
  return static_cast<unsigned char>(s[i]);
}

// The control a name holds at `i`, with its length in bytes, or a length of
// 0 when there is none. The multi-byte ones start with a lead byte (C2, D8,
// E2), which is never a continuation byte, so a matching sequence is that
// control wherever it stands, whatever invalid bytes come before it.
struct controlAt {
  char32_t CodePoint = 0;
  std::size_t Length = 0;
};

controlAt findControl(std::string_view s, std::size_t i) {
  const unsigned char c = byteAt(s, i);
  if (isC0OrDel(c)) return {c, 1};
  const std::size_t left = s.size() - i;
  // C1 controls: C2 80 to C2 9F.
  if (c == 0xC2 && left >= 2 && byteAt(s, i + 1) >= 0x80 &&
      byteAt(s, i + 1) <= 0x9F) {
    return {byteAt(s, i + 1), 2};
  }
  // U+061C, the Arabic letter mark: D8 9C.
  if (c == 0xD8 && left >= 2 && byteAt(s, i + 1) == 0x9C) return {0x061C, 2};
  if (c != 0xE2 || left < 3) return {};
  // The other bidirectional controls, which can make a name read backwards:
  // U+200E and U+200F (E2 80 8E, E2 80 8F), the embeddings and overrides
  // U+202A to U+202E (E2 80 AA to AE) and the isolates U+2066 to U+2069
  // (E2 81 A6 to A9).
  const unsigned char b1 = byteAt(s, i + 1);
  const unsigned char b2 = byteAt(s, i + 2);
  const bool bidi = (b1 == 0x80 && (b2 == 0x8E || b2 == 0x8F ||
                                    (b2 >= 0xAA && b2 <= 0xAE))) ||
                    (b1 == 0x81 && b2 >= 0xA6 && b2 <= 0xA9);
  if (!bidi) return {};
  return {0x2000 + ((b1 & 0x3Fu) << 6) + (b2 & 0x3Fu), 3};
}

}  // namespace

void appendShownName(std::string& out, std::string_view name, nameStyle style) {
  if (style == nameStyle::kRaw) {
    out.append(name);
    return;
  }
  std::size_t plain = 0;  // start of the bytes not yet appended
  for (std::size_t i = 0; i < name.size();) {
    const controlAt control = findControl(name, i);
    if (control.Length == 0) {
      ++i;
      continue;
    }
    out.append(name.substr(plain, i - plain));
    text::AppendEscapedCodePoint(out, control.CodePoint);
    i += control.Length;
    plain = i;
  }
  out.append(name.substr(plain));
}
