#include "internal/simd/words.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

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

// Every size from zero to eight, each byte distinct and high bytes among
// them, read from a buffer whose other bytes would show if they were read:
// under AddressSanitizer the value is copied to the heap at its own size.
TEST(WordsTest, LoadShortPacksEverySize) {
  const unsigned char bytes[8] = {0x01, 0xF2, 0x03, 0x84,
                                  0x05, 0x00, 0xC7, 0x7F};
  for (std::size_t n = 0; n <= 8; ++n) {
    const std::unique_ptr<char[]> exact(new char[n == 0 ? 1 : n]);
    std::memcpy(exact.get(), bytes, n);
    std::uint64_t want = 0;
    for (std::size_t i = 0; i < n; ++i)
      want |= std::uint64_t{bytes[i]} << (8 * i);
    EXPECT_EQ(LoadShort(exact.get(), n), want) << n;
  }
}

}  // namespace
}  // namespace simd
