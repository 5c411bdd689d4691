#include "internal/simd/masked_block.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace simd {
namespace {

// The counted bytes must match, each of them; the ignored ones never
// matter. The vector path and the words agree (the portable preset runs
// the plain path as BlockMatches).
TEST(MaskedBlockTest, MatchesExactlyTheCountedBytes) {
  const std::string pattern = "\"version\":  \t\n\x80\xff";
  for (std::size_t length = 0; length <= 16; ++length) {
    const MaskedBlock block =
        MakeMaskedBlock(std::string_view(pattern).substr(0, length));
    std::string text = pattern.substr(0, length) + std::string(32, 'z');
    // The same block, made from the bytes where they stand.
    const MaskedBlock at = MaskedBlockAt(text.data(), length);
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(at.Words[i], block.Words[i]) << length;
      EXPECT_EQ(at.Masks[i], block.Masks[i]) << length;
    }
    EXPECT_EQ(at.Ignored, block.Ignored) << length;
    EXPECT_TRUE(BlockMatches(text.data(), block)) << length;
    EXPECT_TRUE(WordsMatch(Load64(text.data()), Load64(text.data() + 8), block))
        << length;
    for (std::size_t i = 0; i < 16; ++i) {
      std::string changed = text;
      changed[i] = static_cast<char>(changed[i] ^ 0x01);
      const bool counted = i < length;
      EXPECT_EQ(BlockMatches(changed.data(), block), !counted)
          << length << " " << i;
      EXPECT_EQ(
          WordsMatch(Load64(changed.data()), Load64(changed.data() + 8), block),
          !counted)
          << length << " " << i;
    }
  }
}

}  // namespace
}  // namespace simd
