#include "report/sample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <random>
#include <set>
#include <vector>

namespace {

// Every ordered draw of `count` from `total` must come up about equally
// often: a biased shuffle (one that never leaves an item in place, or
// favours low remainders) shows here as a draw far from its share.
TEST(SampleIndicesTest, EveryDrawEquallyLikely) {
  const struct {
    std::size_t total, count, draws;
  } cases[] = {{3, 3, 6}, {4, 2, 12}, {5, 1, 5}, {6, 3, 120}};
  std::mt19937_64 rng(1);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " of " << c.total);
    constexpr std::size_t kPerDraw = 2000;
    std::map<std::vector<std::size_t>, std::size_t> seen;
    for (std::size_t i = 0; i < c.draws * kPerDraw; ++i) {
      const std::vector<std::size_t> got = sampleIndices(c.total, c.count, rng);
      ASSERT_EQ(got.size(), c.count);
      ASSERT_EQ(std::set<std::size_t>(got.begin(), got.end()).size(), c.count);
      ASSERT_LT(*std::max_element(got.begin(), got.end()), c.total);
      ++seen[got];
    }
    EXPECT_EQ(seen.size(), c.draws);
    for (const auto& [draw, n] : seen) {
      // A fifth either way; chance alone strays about 2%.
      EXPECT_GT(n, kPerDraw * 8 / 10);
      EXPECT_LT(n, kPerDraw * 12 / 10);
    }
  }
}

}  // namespace
