// Quoting on arbitrary bytes: the result is one line between double quotes,
// valid UTF-8, made of printable code points and escapes only, each escape
// used where the text needs it, and unquoting it gives the input back. A
// name shown on a terminal keeps no control character and changes nothing
// else.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/check.h"
#include "internal/text/quote.h"
#include "internal/text/utf8.h"
#include "report/shown_name.h"

namespace {

std::optional<char32_t> hexValue(std::string_view digits) {
  char32_t v = 0;
  for (char c : digits) {
    // Lowercase digits only.
    if (c >= '0' && c <= '9') {
      v = v * 16 + static_cast<char32_t>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      v = v * 16 + static_cast<char32_t>(c - 'a' + 10);
    } else {
      return std::nullopt;
    }
  }
  return v;
}

char32_t namedControl(char c) {
  switch (c) {
    case 'a':
      return 0x07;
    case 'b':
      return 0x08;
    case 'f':
      return 0x0C;
    case 'n':
      return 0x0A;
    case 'r':
      return 0x0D;
    case 't':
      return 0x09;
    case 'v':
      return 0x0B;
    default:
      return 0;
  }
}

// Undoes the quoting of `quoted` (the text between the quotes), checking
// along the way that each piece is written the way `original`, at the same
// position of the unquoted bytes, calls for.
std::string unquote(std::string_view quoted, std::string_view original) {
  std::string out;
  std::size_t i = 0;
  while (i < quoted.size()) {
    const text::DecodedRune r = text::DecodeRune(quoted, i);
    if (r.CodePoint != '\\') {
      FUZZ_CHECK(!text::IsInvalidByte(r));
      FUZZ_CHECK(r.CodePoint != '"');
      FUZZ_CHECK(text::IsPrintable(r.CodePoint));
      out.append(quoted.substr(i, static_cast<std::size_t>(r.Length)));
      i += static_cast<std::size_t>(r.Length);
      continue;
    }
    FUZZ_CHECK(i + 1 < quoted.size());
    const char kind = quoted[i + 1];
    i += 2;
    if (kind == '"' || kind == '\\') {
      out.push_back(kind);
    } else if (const char32_t control = namedControl(kind)) {
      out.push_back(static_cast<char>(control));
    } else if (kind == 'x') {
      FUZZ_CHECK(i + 2 <= quoted.size());
      const std::optional<char32_t> v = hexValue(quoted.substr(i, 2));
      FUZZ_CHECK(v.has_value());
      i += 2;
      const std::size_t at = out.size();
      out.push_back(static_cast<char>(*v));
      // Controls without a name, DEL, or a byte that does not decode.
      FUZZ_CHECK(at < original.size());
      if (*v >= 0x80) {
        FUZZ_CHECK(text::IsInvalidByte(text::DecodeRune(original, at)));
      } else {
        FUZZ_CHECK(*v < 0x20 || *v == 0x7F);
        // 0x07 to 0x0D have one-letter escapes.
        FUZZ_CHECK(*v < 0x07 || *v > 0x0D);
      }
    } else if (kind == 'u' || kind == 'U') {
      const std::size_t digits = kind == 'u' ? 4 : 8;
      FUZZ_CHECK(i + digits <= quoted.size());
      const std::optional<char32_t> v = hexValue(quoted.substr(i, digits));
      FUZZ_CHECK(v.has_value());
      i += digits;
      FUZZ_CHECK(kind == 'u' ? *v < 0x10000 : *v >= 0x10000);
      FUZZ_CHECK(*v >= 0x80 && !text::IsPrintable(*v));
      text::AppendRune(out, *v);
    } else {
      FUZZ_CHECK(false && "unknown escape");
    }
  }
  return out;
}

bool isC1At(std::string_view s, std::size_t i) {
  return i + 1 < s.size() && static_cast<unsigned char>(s[i]) == 0xC2 &&
         static_cast<unsigned char>(s[i + 1]) >= 0x80 &&
         static_cast<unsigned char>(s[i + 1]) <= 0x9F;
}

// U+061C, U+200E, U+200F, U+202A-U+202E or U+2066-U+2069 at `i`: the
// direction controls that a terminal name shows escaped.
bool isBidiAt(std::string_view s, std::size_t i) {
  const auto at = [&](std::size_t k) {
    return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0;
  };
  if (at(0) == 0xD8 && at(1) == 0x9C) return true;
  if (at(0) != 0xE2) return false;
  if (at(1) == 0x80) {
    return at(2) == 0x8E || at(2) == 0x8F || (at(2) >= 0xAA && at(2) <= 0xAE);
  }
  return at(1) == 0x81 && at(2) >= 0xA6 && at(2) <= 0xA9;
}

bool hasControl(std::string_view s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x20 || c == 0x7F || isC1At(s, i) || isBidiAt(s, i)) return true;
  }
  return false;
}

void checkShownName(std::string_view input) {
  std::string shown;
  appendShownName(shown, input, nameStyle::kTerminal);
  FUZZ_CHECK(!hasControl(shown));
  if (!hasControl(input)) FUZZ_CHECK(shown == input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string quoted = text::Quote(input);
  FUZZ_CHECK(quoted.size() >= 2);
  FUZZ_CHECK(quoted.front() == '"' && quoted.back() == '"');
  FUZZ_CHECK(quoted.find_first_of("\n\r") == std::string::npos);
  FUZZ_CHECK(text::IsValidUtf8(quoted));
  FUZZ_CHECK(unquote(std::string_view(quoted).substr(1, quoted.size() - 2),
                     input) == input);

  std::string appended = "prefix";
  text::AppendQuoted(appended, input);
  FUZZ_CHECK(appended == "prefix" + quoted);
  checkShownName(input);
  return 0;
}
