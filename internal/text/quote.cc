#include "internal/text/quote.h"

namespace text {

bool IsPrintable(char32_t cp) { return cp >= 0x20 && cp < 0x7F; }

void AppendQuoted(std::string& out, std::string_view s) {
  out.push_back('"');
  out.append(s);
  out.push_back('"');
}

std::string Quote(std::string_view s) {
  std::string out;
  AppendQuoted(out, s);
  return out;
}

}  // namespace text
