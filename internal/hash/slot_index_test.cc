#include "internal/hash/slot_index.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "internal/hash/hash.h"

namespace hash {
namespace {

// The caller's side of the index: items in an array, found by value.
struct table {
  std::vector<std::uint64_t> items;
  SlotIndex index;

  // `h` is the hash the index files the item under.
  std::uint32_t idOf(std::uint64_t item, std::uint64_t h) {
    const auto pos = static_cast<std::uint32_t>(items.size());
    const std::uint32_t found = index.FindOrInsert(
        h, pos, [&](std::uint32_t p) { return items[p] == item; });
    if (found == pos) items.push_back(item);
    return found;
  }

  std::int64_t find(std::uint64_t item, std::uint64_t h) const {
    return index.Find(h, [&](std::uint32_t p) { return items[p] == item; });
  }
};

const Seed kSeed = SeedFrom(0);

// Hash functions the index must cope with: a good one, one that leaves the
// upper half (tag and home slot) the same for every item, and one that
// gives every item the same hash.
struct hashCase {
  const char* name;
  std::uint64_t (*of)(std::uint64_t);
};
const hashCase kHashes[] = {
    {"spread", [](std::uint64_t v) { return HashWord(v, kSeed); }},
    {"low half only", [](std::uint64_t v) { return v; }},
    {"constant", [](std::uint64_t) { return std::uint64_t{0}; }},
};

TEST(SlotIndexTest, EachItemKeepsItsPositionThroughGrowth) {
  for (const hashCase& hc : kHashes) {
    const std::uint64_t count = hc.of(1) == hc.of(2) ? 300 : 20000;
    table t;  // expects nothing, so it grows many times
    for (std::uint64_t v = 0; v < count; ++v) {
      ASSERT_EQ(t.idOf(v * 7, hc.of(v * 7)), v) << hc.name;
    }
    for (std::uint64_t v = 0; v < count; ++v) {
      ASSERT_EQ(t.idOf(v * 7, hc.of(v * 7)), v) << hc.name << " again";
      ASSERT_EQ(t.find(v * 7, hc.of(v * 7)), static_cast<std::int64_t>(v))
          << hc.name;
    }
    EXPECT_EQ(t.items.size(), count) << hc.name;
    EXPECT_EQ(t.find(3, hc.of(3)), -1) << hc.name;
    EXPECT_EQ(t.find(count * 7, hc.of(count * 7)), -1) << hc.name;
  }
}

// A reused index must forget every item, whether it clears the few slots
// it filled (few items in a table made for many) or all of them (a table
// that filled up or grew), and whether the next size is smaller, the same
// or larger. The items stay in the caller's array, so that a slot left
// behind would still find its item.
TEST(SlotIndexTest, ResetForgetsEveryItem) {
  struct resetCase {
    std::size_t reserved;  // the Reset before the items
    std::uint64_t items;
    std::size_t next;  // the Reset after them
    // When set, a Reset and as many items before `reserved`, whose memory
    // the tables after it reuse.
    std::size_t earlier = 0;
  };
  const resetCase cases[] = {
      {100000, 3, 100000},
      {100000, 3, 10},
      {100000, 3, 400000},
      {100000, 5000, 100000},
      {100000, 30000, 100000},
      {0, 5000, 0},
      {0, 5000, 10},
      {0, 5000, 100000},
      {0, 1, 0},
      // A small table over the zeroed slots of a large one, which the
      // items after it grow into.
      {100000, 30000, 10},
      // Larger tables in memory a larger one had held: cleared by the log,
      // or whole, the slots past the small table's end still zero.
      {10, 3, 100000, 100000},
      {10, 5000, 100000, 100000},
      {10, 3, 400000, 100000},
  };
  for (const resetCase& c : cases) {
    table t;
    if (c.earlier != 0) {
      t.index.Reset(c.earlier);
      for (std::uint64_t v = 0; v < c.items; ++v) {
        t.idOf(v + 7, HashWord(v + 7, kSeed));
      }
      t.items.clear();
    }
    t.index.Reset(c.reserved);
    for (std::uint64_t v = 0; v < c.items; ++v) t.idOf(v, HashWord(v, kSeed));
    t.index.Reset(c.next);
    for (std::uint64_t v = 0; v < c.items; ++v) {
      ASSERT_EQ(t.find(v, HashWord(v, kSeed)), -1)
          << c.reserved << " " << c.items;
    }
    t.items.clear();
    for (std::uint64_t v = 0; v < c.items + 100; ++v) {
      ASSERT_EQ(t.idOf(v + 1, HashWord(v + 1, kSeed)), v)
          << c.reserved << " " << c.items;
    }
  }
}

TEST(SlotIndexTest, EmptyIndexFindsNothing) {
  const SlotIndex index;
  EXPECT_EQ(index.Find(0, [](std::uint32_t) { return true; }), -1);
  EXPECT_EQ(index.Find(~0ULL, [](std::uint32_t) { return true; }), -1);
}

}  // namespace
}  // namespace hash
