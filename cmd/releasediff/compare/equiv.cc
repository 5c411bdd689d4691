#include "compare/equiv.h"

#include <cstddef>
#include <cstdint>

#include "internal/text/ascii.h"
#include "internal/text/literal_match.h"
#include "internal/text/lower_scratch.h"

namespace {

using text::SameBytes;

// A known variant of a lower-cased value and the one spelling it reads as.
struct alias {
  std::string_view From;
  std::string_view To;
};

constexpr alias kOSAliases[] = {{"macos", "darwin"},
                                {"mac", "darwin"},
                                {"osx", "darwin"},
                                {"win", "windows"}};

constexpr alias kArchAliases[] = {{"386", "x86"},      {"i386", "x86"},
                                  {"i686", "x86"},     {"x64", "x86_64"},
                                  {"amd64", "x86_64"}, {"arm64", "aarch64"},
                                  {"armv6l", "armv6"}, {"armv7l", "armv7"}};

template <std::size_t N>
std::string_view aliasOf(std::string_view lowered, const alias (&table)[N]) {
  for (const alias& a : table) {
    if (SameBytes(lowered, a.From)) return a.To;
  }
  return lowered;
}

// A value of at most eight bytes as one word, the first byte in the low
// bits, with its size (a NUL byte is a byte of the value).
struct shortValue {
  std::uint64_t Word = 0;
  std::size_t Size = 0;
  bool operator==(const shortValue&) const = default;
};

constexpr shortValue shortOf(std::string_view s) {
  shortValue v{0, s.size()};
  for (std::size_t i = 0; i < s.size(); ++i) {
    v.Word |= std::uint64_t{static_cast<unsigned char>(s[i])} << (8 * i);
  }
  return v;
}

template <std::size_t N>
struct shortAliases {
  shortValue From[N];
  shortValue To[N];
};

template <std::size_t N>
constexpr shortAliases<N> shortTable(const alias (&table)[N]) {
  shortAliases<N> out{};
  for (std::size_t i = 0; i < N; ++i) {
    out.From[i] = shortOf(table[i].From);
    out.To[i] = shortOf(table[i].To);
  }
  return out;
}

constexpr shortAliases kOSShort = shortTable(kOSAliases);
constexpr shortAliases kArchShort = shortTable(kArchAliases);

// `s` lowered as a short value; false when it is longer than eight bytes
// or not ASCII.
bool lowerShort(std::string_view s, shortValue& out) {
  if (s.size() > 8) return false;
  out = shortOf(s);
  return text::LowerAsciiWord(out.Word);
}

template <std::size_t N>
shortValue aliasOf(shortValue lowered, const shortAliases<N>& table) {
  for (std::size_t i = 0; i < N; ++i) {
    if (lowered == table.From[i]) return table.To[i];
  }
  return lowered;
}

// Once per OS and per architecture of a matched pair whose values differ
// byte for byte (byte-identical values need no lowering: without that test,
// 6.8% more instructions on M, 6.7% on skewed). Short ASCII values, nearly
// all of them, are lowered and looked up as words (lowering them into
// buffers and comparing texts instead is 25M instructions on dense30
// rather than 19M); longer or non-ASCII values are lowered on the stack, or
// into strings when too long. Tested by equivOSTest.Pairs, equivArchTest.Pairs
// and, for values too long for the stack, equivOSTest.LongValues.
template <std::size_t N>
bool equivBy(std::string_view a, std::string_view b, const alias (&table)[N],
             const shortAliases<N>& shortTable) {
  shortValue shortA;
  shortValue shortB;
  if (lowerShort(a, shortA) && lowerShort(b, shortB)) {
    return aliasOf(shortA, shortTable) == aliasOf(shortB, shortTable);
  }
  text::LowerScratch scratchA;
  text::LowerScratch scratchB;
  return SameBytes(aliasOf(text::LowerInto(a, scratchA), table),
                   aliasOf(text::LowerInto(b, scratchB), table));
}

std::string_view canonicalExtView(std::string_view s) {
  if (s.starts_with('.')) s.remove_prefix(1);
  return SameBytes(s, "tgz") ? std::string_view("tar.gz") : s;
}

}  // namespace

bool equivOSSpelling(std::string_view a, std::string_view b) {
  return equivBy(a, b, kOSAliases, kOSShort);
}

bool equivArchSpelling(std::string_view a, std::string_view b) {
  return equivBy(a, b, kArchAliases, kArchShort);
}

bool equivExtSpelling(std::string_view a, std::string_view b) {
  return SameBytes(canonicalExtView(a), canonicalExtView(b));
}
