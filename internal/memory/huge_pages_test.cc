#include "internal/memory/huge_pages.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

namespace memory {
namespace {

struct wide {
  std::uint64_t Words[10];
};

// A vector takes its blocks from the heap and from mappings as it grows and
// shrinks across a huge page, and must give each block back the way it got
// it (a mismatch is a crash or a sanitizer report) with the data kept.
template <class T>
void growAndShrinkAcrossHugePages(T (*item)(std::size_t)) {
  HugePageVector<T> v;
  // std::vector<bool> packs eight to a byte.
  const std::size_t perByte = std::is_same_v<T, bool> ? 8 : 1;
  const std::size_t many = 3 * kHugePage * perByte / sizeof(T);
  for (std::size_t i = 0; i < many; ++i) v.push_back(item(i));
  for (std::size_t i = 0; i < many; i += 997) {
    ASSERT_EQ(v[i], item(i)) << i;
  }
  v.resize(kHugePage / sizeof(T) / 4);
  v.shrink_to_fit();  // back to a heap block
  for (std::size_t i = 0; i < v.size(); ++i) ASSERT_EQ(v[i], item(i)) << i;
  v.clear();
  v.assign(many, item(7));  // and to a mapping again, reused
  EXPECT_EQ(v.back(), item(7));
}

TEST(HugePageVectorTest, GrowingAndShrinkingKeepsTheData) {
  growAndShrinkAcrossHugePages<std::uint8_t>(
      [](std::size_t i) { return static_cast<std::uint8_t>(i * 7); });
  growAndShrinkAcrossHugePages<std::uint64_t>(
      [](std::size_t i) { return std::uint64_t{i} * 0x9E3779B97F4A7C15u; });
  growAndShrinkAcrossHugePages<bool>([](std::size_t i) { return i % 3 == 0; });
}

TEST(HugePageVectorTest, ElementsLargerThanAWordKeepTheirBytes) {
  HugePageVector<wide> v(kHugePage / sizeof(wide) + 5);
  for (std::size_t i = 0; i < v.size(); ++i) v[i].Words[9] = i;
  v.resize(2 * v.size());
  for (std::size_t i = 0; i < v.size() / 2; ++i) ASSERT_EQ(v[i].Words[9], i);
  EXPECT_EQ(v.back().Words[9], 0u);  // value-initialised
}

// The callers turn std::bad_alloc into their out-of-memory failure; a
// mapping that cannot be had must end there, not in a null block.
TEST(HugePageVectorTest, MemoryThatCannotBeHadThrowsBadAlloc) {
  HugePageVector<std::uint64_t> v(10, 3);
  EXPECT_THROW(v.reserve(std::size_t{1} << 57), std::bad_alloc);
  EXPECT_EQ(v.size(), 10u);
  EXPECT_EQ(v.back(), 3u);
  EXPECT_EQ(MapHugePages(std::size_t{1} << 62), nullptr);
  EXPECT_EQ(MapHugePages(~std::size_t{0}), nullptr);
}

TEST(HugePageRoundTest, RoundsUpToWholeHugePages) {
  struct roundCase {
    std::size_t Bytes;
    std::size_t Want;
  };
  const std::size_t top = ~std::size_t{0};
  for (const roundCase& c : {roundCase{0, 0},
                             {1, kHugePage},
                             {kHugePage, kHugePage},
                             {kHugePage + 1, 2 * kHugePage},
                             {top - kHugePage, top - (kHugePage - 1)},
                             {top - (kHugePage - 1), top - (kHugePage - 1)},
                             {top - (kHugePage - 2), 0},
                             {top, 0}}) {
    EXPECT_EQ(HugePageRound(c.Bytes), c.Want) << c.Bytes;
  }
}

}  // namespace
}  // namespace memory
