// Field equivalence: when two spellings of an operating system, an
// architecture or an extension name the same thing.
#ifndef RELEASEDIFF_CMD_RELEASEDIFF_EQUIV_H_
#define RELEASEDIFF_CMD_RELEASEDIFF_EQUIV_H_

#include <string>
#include <string_view>

// Each equiv function: byte-identical values, or equal canonical forms.
bool equivOS(std::string_view a, std::string_view b);
bool equivArch(std::string_view a, std::string_view b);
bool equivExt(std::string_view a, std::string_view b);

// Lower-cased (Unicode simple mapping), then mapped through the known
// variants: macos, mac and osx to darwin; win to windows.
std::string canonicalOS(std::string_view s);
// Lower-cased, then mapped: 386/i386/i686 to x86, x64/amd64 to x86_64,
// arm64 to aarch64, armv6l to armv6, armv7l to armv7.
std::string canonicalArch(std::string_view s);
// One leading "." dropped, then "tgz" to "tar.gz"; letter case is kept.
std::string canonicalExt(std::string_view s);

#endif  // RELEASEDIFF_CMD_RELEASEDIFF_EQUIV_H_
