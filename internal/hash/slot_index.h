// An open-addressing index from 64-bit hashes to positions in the caller's
// own array of items, for the per-package sets and maps of the comparison.
#ifndef RELEASEDIFF_INTERNAL_HASH_SLOT_INDEX_H_
#define RELEASEDIFF_INTERNAL_HASH_SLOT_INDEX_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "internal/memory/huge_pages.h"

namespace hash {

// The caller decides when two items are the same key. A slot holds
// position + 1 (0 meaning empty) beside the upper half of the item's hash,
// which also picks the slot, so a probe rarely touches an item that is not
// the one sought and growing needs nothing but the slots. Linear probing,
// power-of-two size, kept at most half full. Without the test of the upper
// half a run on L takes 1.12 of the time (0.3% more instructions on M: the
// gain is in cache misses); tested by SlotIndexTest.*, whose hashes leave
// the upper half the same for every item or give every item one hash.
//
// Not absl::flat_hash_map (Debian's libabsl-dev): as the name index,
// keyed by the names with HashBytes, it takes 43 ns a name against 26
// (bench/libraries on M), and swapped into the comparison, which then
// cannot ask for slots ahead (this version of the library has no prefetch
// by hash), a run takes 1.41 times as long on L and 1.29 on skewed.
class SlotIndex {
 public:
  SlotIndex() : SlotIndex(0) {}
  explicit SlotIndex(std::size_t expected) { Reset(expected); }

  // Empties the index for about `expected` items. The slots keep their
  // memory, so an index reused for one package after another does not
  // fault in fresh pages for each. Costs what was used, not what was
  // reserved: while the index knows which slots are filled (all of them in
  // a table of up to kFullyLogged slots, else while at most an eighth are
  // filled), it clears only those, so that a file that restarts its list
  // many times is not charged the whole table each time (bench/growth, the
  // "releases" members), nor a package of a few hundred names the table a
  // larger one before it needed (clearing whole tables instead is 1.4% of
  // the instructions on service2000); once more are filled, clearing all
  // costs at most eight slots an item. A smaller table keeps the zeroed
  // slots past its end, and growing goes on into them: the names LIVE
  // lists under several versions grow their index from nothing for each
  // package (0.45% fewer instructions on dense0, the same peak memory).
  void Reset(std::size_t expected) {
    const std::size_t size = sizeFor(expected);
    if (used <= logLimit && size <= slots.size()) {
      for (std::uint32_t i : filled) slots[i] = 0;
    } else {
      slots.assign(size, 0);
    }
    mask = size - 1;
    used = 0;
    filled.clear();
    logLimit = logLimitFor(size);
  }

  // The position of the item with hash `h` that `same(pos)` accepts, or
  // inserts `newPos` and returns it when none does.
  template <class Same>
  std::uint32_t FindOrInsert(std::uint64_t h, std::uint32_t newPos, Same same) {
    if ((used + 1) * 2 > mask + 1) grow();
    const probe found = lookUp(h, same);
    if (found.pos >= 0) return static_cast<std::uint32_t>(found.pos);
    slots[found.slot] = tagOf(h) | (static_cast<std::uint64_t>(newPos) + 1);
    if (used < logLimit)
      filled.push_back(static_cast<std::uint32_t>(found.slot));
    ++used;
    return newPos;
  }

  // The position of an item with hash `h` that `same(pos)` accepts, or -1.
  template <class Same>
  std::int64_t Find(std::uint64_t h, Same same) const {
    return lookUp(h, same).pos;
  }

  // How many slots the table has: twice the items it holds at least.
  std::size_t Slots() const { return mask + 1; }

  // Asks for the first slot of hash `h` to be brought into the cache.
  void Prefetch(std::uint64_t h) const {
    __builtin_prefetch(&slots[homeOf(tagOf(h))]);
  }

 private:
  static constexpr std::uint64_t kTagMask = ~0ULL << 32;
  // The largest table whose every filled slot is logged: its log is at
  // most a fourth of its memory, and the slots it clears are in the cache.
  static constexpr std::size_t kFullyLogged = std::size_t{1} << 16;
  // The largest table whose filled slots are logged: a slot's place must
  // fit the log's 32 bits.
  static constexpr std::size_t kLoggable = std::size_t{1} << 32;

  static std::uint64_t tagOf(std::uint64_t h) { return h & kTagMask; }
  std::size_t homeOf(std::uint64_t tag) const { return (tag >> 32) & mask; }

  // Where the probe for `h` stopped: the accepted item's position, or -1
  // and the empty slot where it would go. Lower camel, as a record private
  // to one operation is; the naming check cannot tell it from a shared one.
  // NOLINTBEGIN(readability-identifier-naming)
  struct probe {
    std::int64_t pos;
    std::size_t slot;
  };
  // NOLINTEND(readability-identifier-naming)

  template <class Same>
  probe lookUp(std::uint64_t h, Same same) const {
    const std::uint64_t tag = tagOf(h);
    std::size_t i = homeOf(tag);
    while (slots[i] != 0) {
      const std::uint64_t slot = slots[i];
      if ((slot & kTagMask) == tag) {
        const auto pos = static_cast<std::uint32_t>(slot) - 1;
        if (same(pos)) return {pos, i};
      }
      i = (i + 1) & mask;
    }
    return {-1, i};
  }

  // How many filled slots a table of `size` slots logs: all of them (it is
  // at most half full) up to kFullyLogged.
  static std::size_t logLimitFor(std::size_t size) {
    if (size <= kFullyLogged) return size / 2;
    return size <= kLoggable ? size / 8 : 0;
  }

  static std::size_t sizeFor(std::size_t count) {
    std::size_t size = 16;
    while (size < count * 2 + 2) size *= 2;
    return size;
  }

  // Moves every item to a larger table. A table that logs every slot logs
  // the new places; a larger one gives the log up until the next Reset.
  void grow() {
    const std::size_t size = sizeFor(mask + 1);
    memory::HugePageVector<std::uint64_t> old;
    if (slots.size() < size) {
      // No room: new memory, and the old slots move aside whole.
      old.swap(slots);
      old.resize(mask + 1);
      slots.assign(size, 0);
    } else {
      const auto end = slots.begin() + static_cast<std::ptrdiff_t>(mask + 1);
      old.assign(slots.begin(), end);
      std::fill(slots.begin(), end, 0);
    }
    mask = size - 1;
    const bool logged = size <= kFullyLogged;
    logLimit = logged ? logLimitFor(size) : 0;
    filled.clear();
    for (std::uint64_t slot : old) {
      if (slot == 0) continue;
      std::size_t i = homeOf(slot & kTagMask);
      while (slots[i] != 0) i = (i + 1) & mask;
      slots[i] = slot;
      if (logged) filled.push_back(static_cast<std::uint32_t>(i));
    }
  }

  // The table is the first mask + 1 slots; those past it are zero.
  memory::HugePageVector<std::uint64_t> slots;
  std::size_t mask = 0;
  std::size_t used = 0;
  // The slots filled since the last Reset, complete while used <= logLimit.
  memory::HugePageVector<std::uint32_t> filled;
  std::size_t logLimit = 0;
};

}  // namespace hash

#endif  // RELEASEDIFF_INTERNAL_HASH_SLOT_INDEX_H_
