// Tests of a text against string literals that compile to a few inline
// loads and compares, for the name rules that run once per asset.
#ifndef RELEASEDIFF_INTERNAL_TEXT_LITERAL_MATCH_H_
#define RELEASEDIFF_INTERNAL_TEXT_LITERAL_MATCH_H_

#include <cstddef>
#include <cstring>
#include <string_view>

namespace text {

// True when `s` holds `lit` at byte `pos` (pos <= s.size()).
template <std::size_t N>
inline bool HasAt(std::string_view s, std::size_t pos, const char (&lit)[N]) {
  return s.size() - pos >= N - 1 &&
         std::memcmp(s.data() + pos, lit, N - 1) == 0;
}

template <std::size_t N>
inline bool EndsWith(std::string_view s, const char (&lit)[N]) {
  return s.size() >= N - 1 && HasAt(s, s.size() - (N - 1), lit);
}

template <std::size_t N>
inline bool StartsWith(std::string_view s, const char (&lit)[N]) {
  return HasAt(s, 0, lit);
}

template <std::size_t... N>
inline bool EndsWithAny(std::string_view s, const char (&... lits)[N]) {
  return (EndsWith(s, lits) || ...);
}

template <std::size_t... N>
inline bool EqualsAny(std::string_view s, const char (&... lits)[N]) {
  return ((s.size() == N - 1 && HasAt(s, 0, lits)) || ...);
}

}  // namespace text

#endif  // RELEASEDIFF_INTERNAL_TEXT_LITERAL_MATCH_H_
