// A set of strings in which only membership matters, over the slot index:
// the version sets of categorisation.
#ifndef RELEASEDIFF_INTERNAL_HASH_STRING_SET_H_
#define RELEASEDIFF_INTERNAL_HASH_STRING_SET_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "internal/hash/hash.h"
#include "internal/hash/slot_index.h"

namespace hash {

// Holds views: the caller keeps the strings alive while the set is used.
// `secrets`, the run's, key its hash.
class StringSet {
 public:
  explicit StringSet(const Seed& secrets, std::size_t expected = 0)
      : seed(secrets), index(expected) {
    items.reserve(expected);
  }

  // Adds `s` unless present; true when it was added.
  bool Insert(std::string_view s) {
    const auto pos = static_cast<std::uint32_t>(items.size());
    if (index.FindOrInsert(HashBytes(s, seed), pos, [&](std::uint32_t p) {
          return items[p] == s;
        }) != pos) {
      return false;
    }
    items.push_back(s);
    return true;
  }

  bool Contains(std::string_view s) const {
    return index.Find(HashBytes(s, seed),
                      [&](std::uint32_t p) { return items[p] == s; }) >= 0;
  }

 private:
  Seed seed;
  std::vector<std::string_view> items;
  SlotIndex index;
};

}  // namespace hash

#endif  // RELEASEDIFF_INTERNAL_HASH_STRING_SET_H_
