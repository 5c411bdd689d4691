// The reader's key matching: which release field a member name fills,
// told from the name as written where it can be and from the decoded name
// where it must.
#ifndef RELEASEDIFF_READER_KEYS_H_
#define RELEASEDIFF_READER_KEYS_H_

#include <cstddef>
#include <iterator>
#include <string_view>

#include "internal/simd/masked_block.h"
#include "internal/simd/words.h"
#include "internal/text/ascii.h"
#include "internal/text/unicode_case.h"
#include "reader/release.h"

namespace reader {

enum fieldId : int {
  kName,
  kFilename,
  kVersion,
  kDownload,
  kChannel,
  kOS,
  kArch,
  kLibc,
  kExt,
  kReleaseKeyCount,
  kUnknown = kReleaseKeyCount,
};

// Both tables are indexed by fieldId.
inline constexpr std::string_view kFieldKeys[] = {
    "name", "_filename", "version", "download", "channel",
    "os",   "arch",      "libc",    "ext",
};
static_assert(std::size(kFieldKeys) == kReleaseKeyCount);
inline constexpr std::string_view cacheRelease::*kFieldMembers[] = {
    &cacheRelease::Name,     &cacheRelease::Filename, &cacheRelease::Version,
    &cacheRelease::Download, &cacheRelease::Channel,  &cacheRelease::OS,
    &cacheRelease::Arch,     &cacheRelease::Libc,     &cacheRelease::Ext,
};
static_assert(std::size(kFieldMembers) == kReleaseKeyCount);

inline constexpr std::string_view kReleasesKey = "releases";

// The field whose key starts with the byte, kUnknown for a byte no field
// key starts with; no two field keys start alike.
struct fieldByFirstByte {
  fieldId Of[256];
};

constexpr fieldByFirstByte makeFieldByFirstByte() {
  fieldByFirstByte t{};
  for (fieldId& f : t.Of) f = kUnknown;
  for (int f = 0; f < kReleaseKeyCount; ++f) {
    const auto first = static_cast<unsigned char>(kFieldKeys[f][0]);
    if (t.Of[first] != kUnknown) throw "two field keys start alike";
    t.Of[first] = static_cast<fieldId>(f);
  }
  return t;
}

inline constexpr fieldByFirstByte kFieldByFirstByte = makeFieldByFirstByte();

// What the first byte after a key's opening quote, as written, tells of the
// key: the field whose key starts with the byte in either case, kUndecided
// where only the decoded key can tell (a backslash, or a byte 0x80 and above
// that may begin a character folding to a key's letter), kUnknown where no
// decoded key can be a field's (an ASCII byte that starts no field key in
// either case: the decoded key's first character is that byte).
inline constexpr fieldId kUndecided =
    static_cast<fieldId>(kReleaseKeyCount + 1);

constexpr fieldByFirstByte makeFieldByWrittenFirstByte() {
  fieldByFirstByte t{};
  for (int c = 0; c < 256; ++c) {
    t.Of[c] = c == '\\' || c >= 0x80
                  ? kUndecided
                  : kFieldByFirstByte
                        .Of[text::LowerAscii(static_cast<unsigned char>(c))];
  }
  return t;
}

inline constexpr fieldByFirstByte kFieldByWrittenFirstByte =
    makeFieldByWrittenFirstByte();

// A field key written plainly and its closing quote.
struct plainKey {
  simd::MaskedBlock Bytes;
  std::size_t Length = 0;  // of the key and its closing quote
};

struct plainKeyTable {
  plainKey Of[kReleaseKeyCount];
};

constexpr plainKeyTable makePlainKeys() {
  plainKeyTable t{};
  for (int f = 0; f < kReleaseKeyCount; ++f) {
    const std::string_view key = kFieldKeys[f];
    if (key.size() + 1 > 16) throw "a field key longer than a block";
    char quoted[16] = {};
    for (std::size_t i = 0; i < key.size(); ++i) quoted[i] = key[i];
    quoted[key.size()] = '"';
    t.Of[f].Length = key.size() + 1;
    t.Of[f].Bytes =
        simd::MakeMaskedBlock(std::string_view(quoted, key.size() + 1));
  }
  return t;
}

inline constexpr plainKeyTable kPlainKeys = makePlainKeys();

// Matches a decoded key to a release field: exactly, or failing that
// without regard to case. Every field key is lower-case ASCII and starts
// with a byte of its own, so a key whose first byte is ASCII can only be
// the field whose key starts with that byte lowered: it is compared with
// that key alone, lowered byte by byte, and by Unicode simple case folding
// once a byte is not ASCII. Most releases of large files have a key of no
// field ("size", "date"), told apart here by its first byte and its length
// rather than lowered and tried against every key. Tested by
// DecodeCacheTest.CaseFoldedKeys.
inline fieldId matchField(std::string_view key) {
  if (key.empty()) return kUnknown;
  const auto first = static_cast<unsigned char>(key[0]);
  if (first < 0x80) {
    const fieldId f = kFieldByFirstByte.Of[text::LowerAscii(first)];
    if (f == kUnknown) return kUnknown;
    const std::string_view fieldKey = kFieldKeys[f];
    // Up to a byte that is not ASCII the key's characters are its bytes,
    // so an ASCII byte that differs from the field key's when lowered is a
    // character that folds otherwise.
    for (std::size_t i = 1; i < key.size(); ++i) {
      const char c = key[i];
      if (static_cast<unsigned char>(c) >= 0x80) {
        return text::EqualFold(key, fieldKey) ? f : kUnknown;
      }
      if (i >= fieldKey.size() || text::LowerAscii(c) != fieldKey[i]) {
        return kUnknown;
      }
    }
    return key.size() == fieldKey.size() ? f : kUnknown;
  }
  for (int f = 0; f < kReleaseKeyCount; ++f) {
    if (text::EqualFold(key, kFieldKeys[f])) return static_cast<fieldId>(f);
  }
  return kUnknown;
}

// The field whose key, written plainly in ASCII of any case, and its
// closing quote stand at `p` (after the opening quote); kUnknown when the
// written first byte tells that no field can be meant, kUndecided when only
// the decoded key can tell. A name that matches a key byte for byte, or
// once its ASCII capitals are lowered, is that key, as matchField would
// find: one table look-up and one masked block instead of a scan of the
// name and a match by its length (without it a run on M takes 10.8% more
// instructions). Tested by DecodeCacheTest.CaseFoldedKeys and
// AllNineFieldsInOrder.
inline fieldId plainField(const char* p) {
  const fieldId f = kFieldByWrittenFirstByte.Of[static_cast<unsigned char>(*p)];
  if (f >= kUnknown) return f;
  const plainKey& k = kPlainKeys.Of[f];
  if (simd::BlockMatches(p, k.Bytes)) return f;
  const bool lowered =
      simd::WordsMatch(simd::LowerAsciiBytes(simd::Load64(p)),
                       simd::LowerAsciiBytes(simd::Load64(p + 8)), k.Bytes);
  return lowered ? f : kUndecided;
}

// Whether a top-level key is "releases" in any case. As in matchField, a
// key is lowered byte by byte while it is ASCII and folded from its first
// byte that is not: most files' other top-level keys ("name", "_updated",
// "source") are then told apart without a fold through ICU (folding each
// is 0.6% more instructions on tiny). Tested by
// DecodeCacheTest.CaseFoldedKeys.
inline bool isReleasesKey(std::string_view key) {
  if (key == kReleasesKey) return true;
  for (std::size_t i = 0; i < key.size(); ++i) {
    const char c = key[i];
    if (static_cast<unsigned char>(c) >= 0x80) {
      return text::EqualFold(key, kReleasesKey);
    }
    if (i >= kReleasesKey.size() || text::LowerAscii(c) != kReleasesKey[i]) {
      return false;
    }
  }
  return key.size() == kReleasesKey.size();
}

}  // namespace reader

#endif  // RELEASEDIFF_READER_KEYS_H_
