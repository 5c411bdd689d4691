#include "internal/hash/hash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace hash {
namespace {

// The texts of every length up to 40, each with one byte changed at every
// place, and runs of zero bytes: those a weak tail or a length left out of
// the hash would confuse.
std::vector<std::string> nearTexts() {
  std::vector<std::string> texts;
  for (std::size_t n = 0; n <= 40; ++n) {
    const std::string base(n, 'a');
    texts.push_back(base);
    for (std::size_t i = 0; i < n; ++i) {
      std::string changed = base;
      changed[i] = 'b';
      texts.push_back(changed);
    }
    texts.push_back(std::string(n, '\0') + "x");
  }
  return texts;
}

const Seed kSeeds[] = {SeedFrom(0), SeedFrom(1), SeedFrom(~0ULL)};

// The slot index uses the upper half of a hash as its tag and home slot,
// so that half alone must tell the texts apart, under any seed.
TEST(HashBytesTest, NearTextsDifferInTheUpperHalf) {
  const std::vector<std::string> texts = nearTexts();
  for (const Seed& seed : kSeeds) {
    std::set<std::uint64_t> upper;
    for (const std::string& t : texts) upper.insert(HashBytes(t, seed) >> 32);
    EXPECT_EQ(upper.size(), texts.size()) << seed.Start;
  }
}

// Only the bytes of the view count: the same bytes hash alike wherever they
// lie, and a view of an exact allocation is never read past (the sanitizer
// build checks the reads).
TEST(HashBytesTest, ReadsOnlyTheViewedBytes) {
  const Seed seed = SeedFrom(7);
  for (const std::string& t : nearTexts()) {
    auto exact = std::make_unique<char[]>(t.size());
    if (!t.empty()) std::memcpy(exact.get(), t.data(), t.size());
    const std::string framed = "\xff\xfe\xfd" + t + "\xff\xfe\xfd";
    EXPECT_EQ(HashBytes(std::string_view(exact.get(), t.size()), seed),
              HashBytes(std::string_view(framed).substr(3, t.size()), seed))
        << t.size();
  }
}

// Each secret takes part in the hash of every text, whatever its length:
// a word combined with a public constant instead could be written to
// cancel it.
TEST(HashBytesTest, EverySecretReachesEveryText) {
  const Seed seed = SeedFrom(3);
  for (std::uint64_t Seed::*secret :
       {&Seed::Start, &Seed::Lane0, &Seed::Lane1}) {
    Seed changed = seed;
    changed.*secret ^= 0x10000;
    for (const std::string& t : nearTexts()) {
      EXPECT_NE(HashBytes(t, seed) >> 32, HashBytes(t, changed) >> 32)
          << t.size();
    }
  }
}

std::string wordBytes(std::uint64_t w) {
  std::string s(8, '\0');
  std::memcpy(s.data(), &w, 8);
  return s;
}

// Texts built to zero a product of the hash as it was with fixed
// constants, where each family shared one hash: a block whose first word
// is the lane constant, a first block whose second word is the state of
// its length, a last word that cancels the tail's constant. With secrets
// they spread like any texts.
TEST(HashBytesTest, TextsThatZeroedAFixedProductSpread) {
  constexpr std::uint64_t k0 = 0xa0761d6478bd642fULL;
  constexpr std::uint64_t k1 = 0xe7037ed1a0b428dbULL;
  constexpr int kTexts = 2000;
  const std::string rest = "-linux64.tar.gz";  // the last 15 bytes
  const std::size_t n = 16 + rest.size();
  for (const Seed& seed : kSeeds) {
    std::set<std::uint64_t> laneZero, stateZero, tailZero;
    for (int i = 0; i < kTexts; ++i) {
      const std::string free = std::to_string(10000000 + i);  // 8 digits
      laneZero.insert(HashBytes(wordBytes(k1) + free + rest, seed) >> 32);
      stateZero.insert(
          HashBytes(free + wordBytes(k0 ^ (n * k1)) + rest, seed) >> 32);
      // 12 bytes: the tail's second word is the last 8.
      tailZero.insert(HashBytes(free.substr(4) + wordBytes(k0 ^ 12), seed) >>
                      32);
    }
    EXPECT_EQ(laneZero.size(), kTexts);
    EXPECT_EQ(stateZero.size(), kTexts);
    EXPECT_EQ(tailZero.size(), kTexts);
  }
}

// Keys that differ in either half, as a version id and a name id packed
// into one word do, spread over the upper half about as well as chance
// allows (some two collisions are expected among this many), and the
// secrets move them.
TEST(HashWordTest, KeysSpreadOverTheUpperHalf) {
  constexpr std::uint64_t kKeys = 1 << 16;
  for (const Seed& seed : kSeeds) {
    std::set<std::uint64_t> upper;
    for (std::uint64_t v = 1; v <= kKeys; ++v) {
      upper.insert(HashWord(v, seed) >> 32);
      upper.insert(HashWord(v << 32, seed) >> 32);
    }
    EXPECT_GE(upper.size(), 2 * kKeys - 16) << seed.Start;
  }
  for (std::uint64_t Seed::*secret : {&Seed::Start, &Seed::Lane1}) {
    Seed changed = kSeeds[0];
    changed.*secret ^= 0x10000;
    for (std::uint64_t v = 1; v <= 64; ++v) {
      EXPECT_NE(HashWord(v, kSeeds[0]) >> 32, HashWord(v, changed) >> 32);
    }
  }
}

// The slot index takes a key's home from the upper half of its hash. The
// under-many keys, a version id over a name id, come as one name under one
// version after another, or as a few versions' names: under the secrets
// of any draw they must find a free slot about as soon as random keys
// would (about 1.5 slots on average at half full). With one product, about
// one draw in a hundred left them a crowding stride apart.
TEST(HashWordTest, PairsSpreadUnderEverySecret) {
  constexpr std::size_t kSlots = std::size_t{1} << 12;
  struct pairs {
    std::uint64_t versions, names;
  };
  for (const pairs p : {pairs{256, 8}, pairs{8, 256}, pairs{45, 45}}) {
    double worst = 0;
    for (std::uint64_t draw = 1; draw <= 1000; ++draw) {
      const Seed seed = SeedFrom(draw);
      std::vector<bool> full(kSlots);
      std::size_t probes = 0;
      for (std::uint64_t v = 0; v < p.versions; ++v) {
        for (std::uint64_t n = 0; n < p.names; ++n) {
          std::size_t i = (HashWord(v << 32 | n, seed) >> 32) & (kSlots - 1);
          for (++probes; full[i]; ++probes) i = (i + 1) & (kSlots - 1);
          full[i] = true;
        }
      }
      worst = std::max(worst, static_cast<double>(probes) /
                                  static_cast<double>(p.versions * p.names));
    }
    EXPECT_LT(worst, 2.0) << p.versions << " versions of " << p.names
                          << " names";
  }
}

}  // namespace
}  // namespace hash
