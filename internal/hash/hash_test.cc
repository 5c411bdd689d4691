#include "internal/hash/hash.h"

#include <gtest/gtest.h>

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

// The slot index uses the upper half of a hash as its tag and home slot,
// so that half alone must tell the texts apart.
TEST(HashBytesTest, NearTextsDifferInTheUpperHalf) {
  std::set<std::uint64_t> upper;
  const std::vector<std::string> texts = nearTexts();
  for (const std::string& t : texts) upper.insert(HashBytes(t) >> 32);
  EXPECT_EQ(upper.size(), texts.size());
}

// Only the bytes of the view count: the same bytes hash alike wherever they
// lie, and a view of an exact allocation is never read past (the sanitizer
// build checks the reads).
TEST(HashBytesTest, ReadsOnlyTheViewedBytes) {
  for (const std::string& t : nearTexts()) {
    auto exact = std::make_unique<char[]>(t.size());
    if (!t.empty()) std::memcpy(exact.get(), t.data(), t.size());
    const std::string framed = "\xff\xfe\xfd" + t + "\xff\xfe\xfd";
    EXPECT_EQ(HashBytes(std::string_view(exact.get(), t.size())),
              HashBytes(std::string_view(framed).substr(3, t.size())))
        << t.size();
  }
}

// Keys that differ in either half, as a version id and a name id packed
// into one word do, spread over the upper half about as well as chance
// allows (some two collisions are expected among this many).
TEST(HashWordTest, KeysSpreadOverTheUpperHalf) {
  std::set<std::uint64_t> upper;
  constexpr std::uint64_t kKeys = 1 << 16;
  for (std::uint64_t v = 1; v <= kKeys; ++v) {
    upper.insert(HashWord(v) >> 32);
    upper.insert(HashWord(v << 32) >> 32);
  }
  EXPECT_GE(upper.size(), 2 * kKeys - 16);
}

}  // namespace
}  // namespace hash
