// A fast 64-bit hash of byte strings and of integer keys, for the hash
// indexes of the comparison. Not for anything stored or shown: the values
// may change from one build to the next.
#ifndef RELEASEDIFF_INTERNAL_HASH_HASH_H_
#define RELEASEDIFF_INTERNAL_HASH_HASH_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "internal/memory/words.h"

namespace hash {

// The 128-bit product of a and b folded to 64 bits.
inline std::uint64_t MixProduct(std::uint64_t a, std::uint64_t b) {
  __extension__ typedef unsigned __int128 uint128;
  const uint128 r = static_cast<uint128>(a) * b;
  return static_cast<std::uint64_t>(r) ^ static_cast<std::uint64_t>(r >> 64);
}

// Hot: every asset name and version text is hashed once per package.
// The constants and the multiply-and-fold mixing are those of wyhash (Wang
// Yi's public-domain hash), in a simpler loop of 16 bytes per step. Not
// XXH3 (Debian's libxxhash-dev): on the asset names of M it takes the same
// time (8.2 ns a name against 8.4, bench/libraries), and swapped in it
// changed neither the instructions on M (+0.1%) nor the time on L (0.99),
// so it would be a dependency for nothing. Tested by HashBytesTest.*.
inline std::uint64_t HashBytes(std::string_view s) {
  using memory::Load32;
  using memory::Load64;
  constexpr std::uint64_t k0 = 0xa0761d6478bd642fULL;
  constexpr std::uint64_t k1 = 0xe7037ed1a0b428dbULL;
  const char* p = s.data();
  std::size_t n = s.size();
  std::uint64_t h = k0 ^ (n * k1);
  while (n >= 16) {
    h = MixProduct(Load64(p) ^ k1, Load64(p + 8) ^ h);
    p += 16;
    n -= 16;
  }
  std::uint64_t a = 0, b = 0;
  if (n >= 8) {
    a = Load64(p);
    b = Load64(p + n - 8);
  } else if (n >= 4) {
    a = Load32(p);
    b = Load32(p + n - 4);
  } else if (n > 0) {
    a = static_cast<unsigned char>(p[0]) |
        static_cast<std::uint64_t>(static_cast<unsigned char>(p[n / 2])) << 8 |
        static_cast<std::uint64_t>(static_cast<unsigned char>(p[n - 1])) << 16;
  }
  return MixProduct(a ^ k1 ^ h, b ^ k0 ^ n);
}

// A well-spread hash of an integer key, with wyhash's other two constants.
inline std::uint64_t HashWord(std::uint64_t v) {
  return MixProduct(v ^ 0x8ebc6af09c88c6e3ULL, 0x589965cc75374cc3ULL);
}

}  // namespace hash

#endif  // RELEASEDIFF_INTERNAL_HASH_HASH_H_
