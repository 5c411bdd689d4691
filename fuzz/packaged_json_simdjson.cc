// The second opinion from simdjson's whole-document parser, which checks
// the grammar, the escapes, UTF-8 and the depth, and turns every number
// into a value.
#include <simdjson.h>

#include <algorithm>
#include <cstddef>

#include "fuzz/packaged_json.h"
#include "reader/json_reader.h"

namespace packaged {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The parser refuses numbers a double cannot hold, with the error it gives
// a malformed one. Suspect 17 digits or more in a row (a '.' among them
// counts) and an exponent of three digits or more.
bool mayHoldHugeNumber(std::string_view s) {
  std::size_t run = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    run = isDigit(s[i]) || s[i] == '.' ? run + 1 : 0;
    if (run >= 17) return true;
    if (s[i] != 'e' && s[i] != 'E') continue;
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    while (j < s.size() && s[j] == '0') ++j;
    std::size_t k = j;
    while (k < s.size() && isDigit(s[k])) ++k;
    if (k - j >= 3) return true;
  }
  return false;
}

// The parser refuses a surrogate escape that is not half of a pair, which
// the reading rules turn into U+FFFD, with the error it gives a bad escape.
bool mayHoldLoneSurrogate(std::string_view s) {
  for (std::size_t i = 0; i + 3 < s.size(); ++i) {
    if (s[i] == '\\' && s[i + 1] == 'u' && (s[i + 2] | 0x20) == 'd' &&
        std::string_view("89abcdefABCDEF").find(s[i + 3]) !=
            std::string_view::npos) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::optional<bool> IsJsonText(std::string_view bytes) {
  // Some versions skip a leading byte-order mark.
  if (bytes.starts_with("\xEF\xBB\xBF")) return std::nullopt;
  simdjson::dom::parser parser;
  if (parser.allocate(std::max<std::size_t>(bytes.size(), 64), kMaxJsonDepth) !=
      simdjson::SUCCESS) {
    return std::nullopt;
  }
  const simdjson::padded_string padded(bytes);
  const simdjson::error_code error = parser.parse(padded).error();
  if (error == simdjson::SUCCESS) return true;
  if (error == simdjson::NUMBER_ERROR && mayHoldHugeNumber(bytes)) {
    return std::nullopt;
  }
  if (error == simdjson::STRING_ERROR && mayHoldLoneSurrogate(bytes)) {
    return std::nullopt;
  }
  return false;
}

std::optional<bool> IsWellFormedUtf8(std::string_view bytes) {
  return simdjson::validate_utf8(bytes.data(), bytes.size());
}

}  // namespace packaged
