// A fast 64-bit hash of byte strings and a small open-addressing index over
// hashed keys, for the per-package sets and maps of the comparison.
#ifndef RELEASEDIFF_CMD_RELEASEDIFF_HASHING_H_
#define RELEASEDIFF_CMD_RELEASEDIFF_HASHING_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace hashing {

__extension__ typedef unsigned __int128 uint128;

// The 128-bit product of a and b folded to 64 bits.
inline std::uint64_t mix(std::uint64_t a, std::uint64_t b) {
  const uint128 r = static_cast<uint128>(a) * b;
  return static_cast<std::uint64_t>(r) ^ static_cast<std::uint64_t>(r >> 64);
}

inline std::uint64_t load64(const char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

// Hot: every asset name and version text is hashed once per package.
inline std::uint64_t hashBytes(std::string_view s) {
  constexpr std::uint64_t k0 = 0xa0761d6478bd642fULL;
  constexpr std::uint64_t k1 = 0xe7037ed1a0b428dbULL;
  const char* p = s.data();
  std::size_t n = s.size();
  std::uint64_t h = k0 ^ (n * k1);
  while (n >= 16) {
    h = mix(load64(p) ^ k1, load64(p + 8) ^ h);
    p += 16;
    n -= 16;
  }
  std::uint64_t a = 0, b = 0;
  if (n >= 8) {
    a = load64(p);
    b = load64(p + n - 8);
  } else if (n >= 4) {
    std::uint32_t x, y;
    std::memcpy(&x, p, 4);
    std::memcpy(&y, p + n - 4, 4);
    a = x;
    b = y;
  } else if (n > 0) {
    a = static_cast<unsigned char>(p[0]) |
        static_cast<std::uint64_t>(static_cast<unsigned char>(p[n / 2])) << 8 |
        static_cast<std::uint64_t>(static_cast<unsigned char>(p[n - 1])) << 16;
  }
  return mix(a ^ k1 ^ h, b ^ k0 ^ n);
}

// A well-spread hash of an integer key.
inline std::uint64_t mixKey(std::uint64_t v) {
  return mix(v ^ 0x8ebc6af09c88c6e3ULL, 0x589965cc75374cc3ULL);
}

// Open-addressing index from a 64-bit hash to positions in the caller's own
// array of items; the caller decides when two items are the same key. A slot
// holds position + 1 (0 meaning empty) beside the upper half of the item's
// hash, which also picks the slot, so a probe rarely touches an item that is
// not the one sought and growing needs nothing but the slots. Linear
// probing, power-of-two size, kept at most half full.
class slotIndex {
 public:
  explicit slotIndex(std::size_t expected = 0) { rebuildFor(expected); }

  // The position of the item with hash `h` that `same(pos)` accepts, or
  // inserts `newPos` and returns it when none does.
  template <class Same>
  std::uint32_t findOrInsert(std::uint64_t h, std::uint32_t newPos, Same same) {
    if ((used_ + 1) * 2 > slots_.size()) grow();
    const probe found = lookUp(h, same);
    if (found.pos >= 0) return static_cast<std::uint32_t>(found.pos);
    slots_[found.slot] = tagOf(h) | (static_cast<std::uint64_t>(newPos) + 1);
    ++used_;
    return newPos;
  }

  // Asks for the first slot of hash `h` to be brought into the cache.
  void prefetch(std::uint64_t h) const {
    __builtin_prefetch(&slots_[homeOf(tagOf(h))]);
  }

  // The position of an item with hash `h` that `same(pos)` accepts, or -1.
  template <class Same>
  std::int64_t find(std::uint64_t h, Same same) const {
    return lookUp(h, same).pos;
  }

 private:
  static constexpr std::uint64_t kTagMask = ~0ULL << 32;

  static std::uint64_t tagOf(std::uint64_t h) { return h & kTagMask; }
  std::size_t homeOf(std::uint64_t tag) const { return (tag >> 32) & mask_; }

  // Where the probe for `h` stopped: the accepted item's position, or -1
  // and the empty slot where it would go.
  struct probe {
    std::int64_t pos;
    std::size_t slot;
  };

  template <class Same>
  probe lookUp(std::uint64_t h, Same same) const {
    const std::uint64_t tag = tagOf(h);
    std::size_t i = homeOf(tag);
    while (slots_[i] != 0) {
      const std::uint64_t slot = slots_[i];
      if ((slot & kTagMask) == tag) {
        const auto pos = static_cast<std::uint32_t>(slot) - 1;
        if (same(pos)) return {pos, i};
      }
      i = (i + 1) & mask_;
    }
    return {-1, i};
  }

  void rebuildFor(std::size_t count) {
    std::size_t size = 16;
    while (size < count * 2 + 2) size *= 2;
    slots_.assign(size, 0);
    mask_ = size - 1;
  }

  void grow() {
    std::vector<std::uint64_t> old;
    old.swap(slots_);
    rebuildFor(old.size());
    for (std::uint64_t slot : old) {
      if (slot == 0) continue;
      std::size_t i = homeOf(slot & kTagMask);
      while (slots_[i] != 0) i = (i + 1) & mask_;
      slots_[i] = slot;
    }
  }

  std::vector<std::uint64_t> slots_;
  std::size_t mask_ = 0;
  std::size_t used_ = 0;
};

// A set of strings (views the caller keeps alive) in insertion order.
struct stringSet {
  std::vector<std::string_view> items;
  slotIndex index;

  explicit stringSet(std::size_t expected = 0) : index(expected) {
    items.reserve(expected);
  }

  // Adds `s` unless present; true when it was added.
  bool insert(std::string_view s) {
    const auto pos = static_cast<std::uint32_t>(items.size());
    if (index.findOrInsert(hashBytes(s), pos, [&](std::uint32_t p) {
          return items[p] == s;
        }) != pos) {
      return false;
    }
    items.push_back(s);
    return true;
  }

  bool contains(std::string_view s) const {
    return index.find(hashBytes(s),
                      [&](std::uint32_t p) { return items[p] == s; }) >= 0;
  }

  std::size_t size() const { return items.size(); }
};

}  // namespace hashing

#endif  // RELEASEDIFF_CMD_RELEASEDIFF_HASHING_H_
