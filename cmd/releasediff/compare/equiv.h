// Field equivalence: when two spellings of an operating system, an
// architecture or an extension name the same thing.
#ifndef RELEASEDIFF_COMPARE_EQUIV_H_
#define RELEASEDIFF_COMPARE_EQUIV_H_

#include <string_view>

#include "internal/text/literal_match.h"

// The checks below for values that differ byte for byte.
bool equivOSSpelling(std::string_view a, std::string_view b);
bool equivArchSpelling(std::string_view a, std::string_view b);
bool equivExtSpelling(std::string_view a, std::string_view b);

// Each: byte-identical values, or equal canonical forms. The byte test is
// inline, so that the judgement of a matched pair, which runs for every Go
// asset, makes no call for the values that agree as written (1.7% fewer
// instructions on service2000); tested by equivOSTest.Pairs.
// OS: lower-cased (Unicode simple mapping), then macos, mac and osx read as
// darwin, win as windows.
inline bool equivOS(std::string_view a, std::string_view b) {
  return text::SameBytes(a, b) || equivOSSpelling(a, b);
}
// Arch: lower-cased, then 386/i386/i686 read as x86, x64/amd64 as x86_64,
// arm64 as aarch64, armv6l as armv6, armv7l as armv7.
inline bool equivArch(std::string_view a, std::string_view b) {
  return text::SameBytes(a, b) || equivArchSpelling(a, b);
}
// Ext: one leading "." dropped, then "tgz" read as "tar.gz"; letter case
// counts.
inline bool equivExt(std::string_view a, std::string_view b) {
  return text::SameBytes(a, b) || equivExtSpelling(a, b);
}

#endif  // RELEASEDIFF_COMPARE_EQUIV_H_
