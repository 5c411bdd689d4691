// A fast 64-bit hash of byte strings, keyed by a per-run seed, and of
// integer keys, for the hash indexes of the comparison. Not for anything
// stored or shown: the values change from one run to the next.
#ifndef RELEASEDIFF_INTERNAL_HASH_HASH_H_
#define RELEASEDIFF_INTERNAL_HASH_HASH_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "internal/simd/words.h"

namespace hash {

// The 128-bit product of a and b folded to 64 bits.
inline std::uint64_t MixProduct(std::uint64_t a, std::uint64_t b) {
  __extension__ typedef unsigned __int128 uint128;
  const uint128 r = static_cast<uint128>(a) * b;
  return static_cast<std::uint64_t>(r) ^ static_cast<std::uint64_t>(r >> 64);
}

// The secrets of one run's string hashes. Cache files are untrusted, and
// with fixed constants anyone could write thousands of names with one hash
// and make each lookup walk past all the others. Drawn at start-up from the
// system's random source, these leave nothing in the step below that a
// writer of cache files could cancel: each word of a block is combined with
// a secret (Lane0) or with a state that started from one (Start), and the
// last with Lane1.
struct Seed {
  std::uint64_t Start = 0;
  std::uint64_t Lane0 = 0;
  std::uint64_t Lane1 = 0;
};

// The secrets made from one random draw, spread by splitmix64 steps so
// that any draw, 0 included, gives three unrelated words.
inline Seed SeedFrom(std::uint64_t draw) {
  auto next = [&draw] {
    std::uint64_t z = (draw += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  };
  Seed seed;
  seed.Start = next();
  seed.Lane0 = next();
  seed.Lane1 = next();
  return seed;
}

// Hot: every asset name and version text is hashed once per package.
// The multiply-and-fold mixing is that of wyhash (Wang Yi's public-domain
// hash), in a simpler loop of 16 bytes per step. A step gives a zero
// product, and forgets all before it, when either word cancels what it is
// combined with; with public constants there, names of one simple form
// did so, and a LIVE file of 40,000 of them took 5.5 s where as many
// plain names take 0.04 (bench/growth times them; bench/gen/crafted.cc
// writes them). With the secrets of `seed` a writer hits that by chance
// only, 1 in 2^64 per block. The secrets cost nothing measurable: 0.1%
// more instructions on M, the same user time on skewed. Not XXH3
// (Debian's libxxhash-dev): on the asset names of M it takes the same
// time (8.2 ns a name against 8.4, bench/libraries), and swapped in it
// changed neither the instructions on M (+0.1%) nor the time on L (0.99),
// so it would be a dependency for nothing. Tested by HashBytesTest.*.
inline std::uint64_t HashBytes(std::string_view s, const Seed& seed) {
  using simd::Load32;
  using simd::Load64;
  constexpr std::uint64_t k1 = 0xe7037ed1a0b428dbULL;
  const char* p = s.data();
  std::size_t n = s.size();
  std::uint64_t h = seed.Start ^ (n * k1);
  while (n >= 16) {
    h = MixProduct(Load64(p) ^ seed.Lane0, Load64(p + 8) ^ h);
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
  return MixProduct(a ^ seed.Lane0 ^ h, b ^ seed.Lane1 ^ n);
}

// A well-spread hash of an integer key, with wyhash's other two constants
// and the secrets of `seed`. The keys are ids the comparison hands out in
// turn, but a file chooses which pairs of them it lists: with the fixed
// constants alone it could pick pairs whose slots crowd together (17 MB
// took 16 s; bench/growth, under-many). Two products: with one, keys a
// step apart (one name under version after version) had homes a nearly
// fixed stride apart, and under the secrets of about one run in a hundred
// a few names' strides crowded into runs of full slots: inserts probed 4
// to 150 times as far as at random, and a -summary run of S seed 2 took
// up to 1.58 times its usual instructions. The second product, of the
// first with a secret mixed in, spreads them under every secret, for
// 0.0-0.3% more instructions in the median run. Tested by
// HashWordTest.PairsSpreadUnderEverySecret.
inline std::uint64_t HashWord(std::uint64_t v, const Seed& seed) {
  constexpr std::uint64_t k2 = 0x589965cc75374cc3ULL;
  const std::uint64_t once =
      MixProduct(v ^ 0x8ebc6af09c88c6e3ULL ^ seed.Start, k2 ^ seed.Lane1);
  return MixProduct(once ^ seed.Lane0, k2);
}

}  // namespace hash

#endif  // RELEASEDIFF_INTERNAL_HASH_HASH_H_
