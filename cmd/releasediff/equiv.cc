#include "cmd/releasediff/equiv.h"

#include "internal/text/literal_match.h"
#include "internal/text/lower_scratch.h"

namespace {

using text::EqualsAny;
using text::SameBytes;

// The known variants of a lower-cased value, mapped to one spelling.
std::string_view osAlias(std::string_view lowered) {
  if (EqualsAny(lowered, "darwin", "macos", "mac", "osx")) return "darwin";
  if (EqualsAny(lowered, "windows", "win")) return "windows";
  return lowered;
}

std::string_view archAlias(std::string_view lowered) {
  if (EqualsAny(lowered, "386", "x86", "i386", "i686")) return "x86";
  if (EqualsAny(lowered, "x64", "amd64", "x86_64")) return "x86_64";
  if (EqualsAny(lowered, "arm64", "aarch64")) return "aarch64";
  if (EqualsAny(lowered, "armv6", "armv6l")) return "armv6";
  if (EqualsAny(lowered, "armv7", "armv7l")) return "armv7";
  return lowered;
}

using aliasFn = std::string_view (*)(std::string_view);

// Once per OS and per architecture of a matched pair. Byte-identical values
// need no lowering (without that, 6.8% more instructions on M, 6.7% on skewed),
// and short ASCII values are lowered on the stack (lowering into strings
// is 1.3% more on M, 0.8% on skewed). Tested by equivOSTest.Pairs,
// equivArchTest.Pairs and, for values too long for the stack,
// equivOSTest.LongValues.
bool equivBy(std::string_view a, std::string_view b, aliasFn alias) {
  if (SameBytes(a, b)) return true;
  text::LowerScratch scratchA;
  text::LowerScratch scratchB;
  return SameBytes(alias(text::LowerInto(a, scratchA)),
                   alias(text::LowerInto(b, scratchB)));
}

std::string_view canonicalExtView(std::string_view s) {
  if (s.starts_with('.')) s.remove_prefix(1);
  return SameBytes(s, "tgz") ? std::string_view("tar.gz") : s;
}

}  // namespace

bool equivOS(std::string_view a, std::string_view b) {
  return equivBy(a, b, osAlias);
}

bool equivArch(std::string_view a, std::string_view b) {
  return equivBy(a, b, archAlias);
}

bool equivExt(std::string_view a, std::string_view b) {
  return SameBytes(a, b) || SameBytes(canonicalExtView(a), canonicalExtView(b));
}
