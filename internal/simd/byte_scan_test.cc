#include "internal/simd/byte_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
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

// The padded scan offers the positions of the bytes and no others, in
// order, across the 16-byte steps; with the plain path (the portable
// preset) it is AnyAtBytes, whose extra offers `at` must then refuse.
TEST(ByteScanTest, PaddedScanOffersExactlyTheMatches) {
  for (std::size_t n = 0; n <= 40; ++n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += "ab-.\x01\x80_ch"[(i * 7) % 9];
    std::vector<std::size_t> want;
    for (std::size_t i = 0; i < n; ++i) {
      if (s[i] == '-' || s[i] == '_' || s[i] == 'h') want.push_back(i);
    }
    s.append(16, '\0');
    const std::string_view text(s.data(), n);
    std::vector<std::size_t> got;
    AnyAtBytesPadded(
        text,
        [&](std::size_t i) {
          if (text[i] == '-' || text[i] == '_' || text[i] == 'h') {
            got.push_back(i);
          }
          return false;
        },
        '-', '_', 'h');
    EXPECT_EQ(got, want) << n;
    // The first position `at` accepts ends the scan.
    if (!want.empty()) {
      std::size_t stoppedAt = n;
      EXPECT_TRUE(AnyAtBytesPadded(
          text,
          [&](std::size_t i) {
            stoppedAt = i;
            return text[i] == '-' || text[i] == '_' || text[i] == 'h';
          },
          '-', '_', 'h'));
      EXPECT_EQ(stoppedAt, want.front()) << n;
    }
  }
}

}  // namespace
}  // namespace simd
