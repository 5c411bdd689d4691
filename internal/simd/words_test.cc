#include "internal/simd/words.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace simd {
namespace {

// Each ASCII byte is lowered on its own, whatever its neighbours, up to the
// first byte of 0x80 or above, which keeps its high bit: every value of one
// byte at every place, among neighbours that are capitals, other ASCII
// bytes or high bytes.
TEST(WordsTest, LowerAsciiBytesIsExactUpToTheFirstHighByte) {
  for (const unsigned neighbour :
       {0x00u, 'A' + 0u, 'Z' + 0u, '[' + 0u, 0x7Fu, 0x80u, 0xC1u, 0xFFu}) {
    for (unsigned c = 0; c < 256; ++c) {
      for (int place = 0; place < 8; ++place) {
        std::uint64_t word = 0;
        for (int i = 0; i < 8; ++i) {
          word |= std::uint64_t{i == place ? c : neighbour} << (8 * i);
        }
        const std::uint64_t got = LowerAsciiBytes(word);
        for (int i = 0; i < 8; ++i) {
          const unsigned byte = (word >> (8 * i)) & 0xFF;
          const unsigned lowered = (got >> (8 * i)) & 0xFF;
          if (byte >= 0x80) {
            EXPECT_NE(lowered & 0x80, 0u);
            break;
          }
          const unsigned want =
              byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte;
          ASSERT_EQ(lowered, want) << std::hex << c << " at " << place
                                   << " among " << neighbour << ", byte " << i;
        }
      }
    }
  }
}

}  // namespace
}  // namespace simd
