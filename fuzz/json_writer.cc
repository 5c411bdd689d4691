/*
 * Turns decoded releases back into JSON text and tells whether two entries hold the same releases.
 * One table pairs each key with its member of the record, and both the writer and the comparison
 * walk it, so they cover the same fields. Every value passes through the string writer, which
 * picks an escape byte by byte or, for escaped non-ASCII text, by code point.
 */
#include "fuzz/json_writer.h"

#include <cstddef>

#include "internal/text/utf8.h"

namespace fuzzjson {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

void appendU16Escape(std::string& out, unsigned unit) {
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) {
    out.push_back(kHexDigits[(unit >> shift) & 0xF]);
  }
}

// The nine fields in the order of the record, with their keys.
struct namedField {
  const char* key;
  std::string_view cacheRelease::*field;
};

// The keys are written without escaping, so they must not contain quotes, backslashes or controls.
constexpr namedField kFields[] = {
    {"name", &cacheRelease::Name},       {"_filename", &cacheRelease::Filename},
    {"version", &cacheRelease::Version}, {"download", &cacheRelease::Download},
    {"channel", &cacheRelease::Channel}, {"os", &cacheRelease::OS},
    {"arch", &cacheRelease::Arch},       {"libc", &cacheRelease::Libc},
    {"ext", &cacheRelease::Ext},
};

}  // namespace

void AppendString(std::string& out, std::string_view s, bool escapeNonAscii) {
  out.push_back('"');
  std::size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(static_cast<char>(c));
      ++i;
    } else if (c == '\n') {
      out += "\\n";
      ++i;
    } else if (c == '\t') {
      out += "\\t";
      ++i;
    } else if (c < 0x20) {
      appendU16Escape(out, c);
      ++i;
    } else if (c < 0x80 || !escapeNonAscii) {
      // Unescaped non-ASCII text is copied one byte at a time, which keeps its bytes unchanged.
      out.push_back(static_cast<char>(c));
      ++i;
    } else {
      const text::DecodedRune r = text::DecodeRune(s, i);
      const char32_t cp = r.CodePoint;
      if (cp >= 0x10000) {
        const char32_t v = cp - 0x10000;
        appendU16Escape(out, 0xD800 + (v >> 10));
        appendU16Escape(out, 0xDC00 + (v & 0x3FF));
      } else {
        appendU16Escape(out, cp);
      }
      i += static_cast<std::size_t>(r.Length);
    }
  }
  out.push_back('"');
}

std::string WriteCache(const cacheEntry& entry, bool escapeNonAscii) {
  std::string out = "{\"releases\":[";
  for (std::size_t r = 0; r < entry.Releases.size(); ++r) {
    if (r > 0) out.push_back(',');
    out.push_back('{');
    for (std::size_t f = 0; f < std::size(kFields); ++f) {
      if (f > 0) out.push_back(',');
      out.push_back('"');
      out += kFields[f].key;
      out += "\":";
      AppendString(out, entry.Releases[r].*kFields[f].field, escapeNonAscii);
    }
    out.push_back('}');
  }
  out += "]}";
  return out;
}

bool SameReleases(const cacheEntry& a, const cacheEntry& b) {
  // Equal sizes make the shared index valid for both lists; order counts, since releases are
  // compared by position.
  if (a.Releases.size() != b.Releases.size()) return false;
  for (std::size_t r = 0; r < a.Releases.size(); ++r) {
    for (const namedField& f : kFields) {
      if (a.Releases[r].*f.field != b.Releases[r].*f.field) return false;
    }
  }
  return true;
}

}  // namespace fuzzjson
