// Field equivalence: when two spellings of an operating system, an
// architecture or an extension name the same thing.
#ifndef RELEASEDIFF_COMPARE_EQUIV_H_
#define RELEASEDIFF_COMPARE_EQUIV_H_

#include <string_view>

// Each: byte-identical values, or equal canonical forms.
// OS: lower-cased (Unicode simple mapping), then macos, mac and osx read as
// darwin, win as windows.
bool equivOS(std::string_view a, std::string_view b);
// Arch: lower-cased, then 386/i386/i686 read as x86, x64/amd64 as x86_64,
// arm64 as aarch64, armv6l as armv6, armv7l as armv7.
bool equivArch(std::string_view a, std::string_view b);
// Ext: one leading "." dropped, then "tgz" read as "tar.gz"; letter case
// counts.
bool equivExt(std::string_view a, std::string_view b);

#endif  // RELEASEDIFF_COMPARE_EQUIV_H_
