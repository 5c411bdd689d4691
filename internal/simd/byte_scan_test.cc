#include "internal/simd/byte_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace simd {
namespace {

// Every position holding one of the bytes is offered, in order, whatever
// the length and alignment.
TEST(LiteralMatchTest, AnyAtBytesOffersEveryMatch) {
  for (std::size_t n = 0; n <= 30; ++n) {
    for (std::size_t offset = 0; offset < 3; ++offset) {
      std::string s;
      for (std::size_t i = 0; i < n; ++i) s += "ab-.\x01\x80_c"[(i * 5) % 8];
      const std::string_view view = std::string_view(s).substr(0);
      std::vector<std::size_t> want, got;
      for (std::size_t i = offset; i < n; ++i) {
        if (s[i] == '-' || s[i] == '.') want.push_back(i);
      }
      const std::string_view part = view.substr(std::min(offset, n));
      AnyAtBytes(
          part,
          [&](std::size_t i) {
            if (part[i] == '-' || part[i] == '.') got.push_back(i + offset);
            return false;
          },
          '-', '.');
      EXPECT_EQ(got, want) << n << " " << offset;
    }
  }
  EXPECT_TRUE(AnyAtBytes(
      "abc.def", [](std::size_t i) { return i == 3; }, '.'));
}

// The pair scan offers the positions that open a pair and no others, in
// order, across the 16-byte steps, a pair whose second byte is the first
// of the padding included; the same with the plain path (the portable
// preset).
TEST(ByteScanTest, PairScanOffersExactlyThePairs) {
  const BytePair kPairs[] = {{'-', 's'}, {'-', 'a'}, {'.', '\0'}, {'c', 'h'}};
  const auto opens = [&](std::string_view padded, std::size_t i) {
    for (const BytePair& p : kPairs) {
      if (padded[i] == p.First && padded[i + 1] == p.Second) return true;
    }
    return false;
  };
  for (std::size_t n = 0; n <= 40; ++n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i)
      s += "-sa.\x01\x80"
           "chx"[(i * 7) % 9];
    s.append(16, '\0');
    const std::string_view padded(s);
    const std::string_view text(s.data(), n);
    std::vector<std::size_t> want;
    for (std::size_t i = 0; i < n; ++i) {
      if (opens(padded, i)) want.push_back(i);
    }
    std::vector<std::size_t> got;
    EXPECT_FALSE(AnyAtPairsPadded(
        text,
        [&](std::size_t i) {
          got.push_back(i);
          return false;
        },
        kPairs[0], kPairs[1], kPairs[2], kPairs[3]));
    EXPECT_EQ(got, want) << n;
    // The first position `at` accepts ends the scan.
    if (!want.empty()) {
      std::size_t stoppedAt = n;
      EXPECT_TRUE(AnyAtPairsPadded(
          text,
          [&](std::size_t i) {
            stoppedAt = i;
            return true;
          },
          kPairs[0], kPairs[1], kPairs[2], kPairs[3]));
      EXPECT_EQ(stoppedAt, want.front()) << n;
    }
  }
}

// The last place of the byte is found wherever it stands, in texts of
// every length around the 16-byte steps and at every alignment, with the
// byte absent, alone, repeated, or next to bytes that differ from it in
// one bit; the vector path reads no byte outside the text (the asan
// preset holds it to that, the text copied to a heap block of its size).
TEST(ByteScanTest, FindLastByteFindsTheLastAtEveryPlace) {
  for (std::size_t n = 0; n <= 50; ++n) {
    for (std::size_t offset = 0; offset < 3; ++offset) {
      std::string s;
      for (std::size_t i = 0; i < n; ++i)
        s += "ab.\xaf"
             "0/_c.x/"[(i * 5) % 11];
      // Every slash but those at or before `keep` made another byte.
      for (std::size_t keep = 0; keep <= n; ++keep) {
        std::string t = s;
        for (std::size_t i = keep; i < n; ++i) {
          if (t[i] == '/') t[i] = '.';
        }
        const std::string_view part =
            std::string_view(t).substr(std::min(offset, n));
        const std::unique_ptr<char[]> heap(new char[part.size()]);
        std::copy(part.begin(), part.end(), heap.get());
        const std::string_view text(heap.get(), part.size());
        EXPECT_EQ(FindLastByte(text, '/'), text.rfind('/'))
            << n << " " << offset << " " << keep;
      }
    }
  }
  EXPECT_EQ(FindLastByte("", '/'), std::string_view::npos);
  EXPECT_EQ(FindLastByte(std::string(40, '/'), '/'), 39u);
  EXPECT_EQ(FindLastByte("/" + std::string(39, 'a'), '/'), 0u);
}

}  // namespace
}  // namespace simd
