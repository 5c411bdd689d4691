// The five compared fields: their fixed order, their names, where an asset
// holds each, and when two values of one agree.
#ifndef RELEASEDIFF_COMPARE_FIELDS_H_
#define RELEASEDIFF_COMPARE_FIELDS_H_

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "compare/equiv.h"
#include "internal/text/literal_match.h"
#include "reader/release.h"

// The compared fields, in their fixed order.
enum class comparedField : std::uint8_t { kOS, kArch, kLibc, kExt, kChannel };

// What a compared field is called, its place in the byte-wise order of the
// names, which FieldDiffs is sorted by, where an asset holds it, and when
// two of its values agree.
struct fieldInfo {
  comparedField Field;
  std::string_view Name;
  std::size_t SortRank;
  std::string_view cacheRelease::*Member;
  bool (*Equivalent)(std::string_view, std::string_view);
  // The part of Equivalent for values that differ byte for byte, or null
  // where such values never agree.
  bool (*Spelling)(std::string_view, std::string_view);
};

// Every compared field in the fixed order: the one table both orders, every
// printed field name and the judgement of a matched pair come from.
inline constexpr fieldInfo kComparedFields[] = {
    {comparedField::kOS, "os", 4, &cacheRelease::OS, equivOS, equivOSSpelling},
    {comparedField::kArch, "arch", 0, &cacheRelease::Arch, equivArch,
     equivArchSpelling},
    {comparedField::kLibc, "libc", 3, &cacheRelease::Libc, text::SameBytes,
     nullptr},
    {comparedField::kExt, "ext", 2, &cacheRelease::Ext, equivExt,
     equivExtSpelling},
    {comparedField::kChannel, "channel", 1, &cacheRelease::Channel,
     text::SameBytes, nullptr},
};
inline constexpr std::size_t kFieldCount = std::size(kComparedFields);
static_assert(kFieldCount ==
              static_cast<std::size_t>(comparedField::kChannel) + 1);

// The place of a field in the fixed order.
constexpr std::size_t fieldIndex(comparedField f) {
  return static_cast<std::size_t>(f);
}

// Each field stands at its own place, and the sort ranks follow the
// byte-wise order of the names.
constexpr bool fieldTableIsConsistent() {
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    if (fieldIndex(kComparedFields[i].Field) != i) return false;
    if (kComparedFields[i].SortRank >= kFieldCount) return false;
    for (std::size_t j = 0; j < kFieldCount; ++j) {
      const bool namesBefore =
          kComparedFields[i].Name < kComparedFields[j].Name;
      const bool ranksBefore =
          kComparedFields[i].SortRank < kComparedFields[j].SortRank;
      if (namesBefore != ranksBefore) return false;
    }
  }
  return true;
}
static_assert(fieldTableIsConsistent());

constexpr const fieldInfo& infoOf(comparedField f) {
  return kComparedFields[fieldIndex(f)];
}

#endif  // RELEASEDIFF_COMPARE_FIELDS_H_
