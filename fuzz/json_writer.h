// A test-only writer of cache files: the releases of an entry as a JSON
// document with every field a string, so a decoded entry can be read again.
#ifndef RELEASEDIFF_FUZZ_JSON_WRITER_H_
#define RELEASEDIFF_FUZZ_JSON_WRITER_H_

#include <string>
#include <string_view>

#include "reader/release.h"

namespace fuzzjson {

// Appends `s` as a JSON string. Quotes, backslashes and controls are always
// escaped; with `escapeNonAscii` every other code point is written as \u
// escapes too (surrogate pairs above U+FFFF), which the reader must undo.
void AppendString(std::string& out, std::string_view s, bool escapeNonAscii);

// {"releases":[{"name":...,"_filename":...,...nine fields...},...]}
std::string WriteCache(const cacheEntry& entry, bool escapeNonAscii);

// True when both entries hold the same releases with the same field bytes.
bool SameReleases(const cacheEntry& a, const cacheEntry& b);

}  // namespace fuzzjson

#endif  // RELEASEDIFF_FUZZ_JSON_WRITER_H_
