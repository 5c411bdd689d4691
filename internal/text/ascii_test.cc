#include "internal/text/ascii.h"

#include <gtest/gtest.h>

#include <string>

namespace text {
namespace {

TEST(LowerAsciiTest, OnlyCapitalsChange) {
  for (int c = 0; c < 256; ++c) {
    const auto byte = static_cast<unsigned char>(c);
    const bool capital = c >= 'A' && c <= 'Z';
    EXPECT_EQ(LowerAscii(byte), capital ? c + 32 : c) << c;
    EXPECT_EQ(LowerAscii(static_cast<char32_t>(c)),
              static_cast<char32_t>(capital ? c + 32 : c));
  }
  EXPECT_EQ(LowerAscii(U'\u00C9'), U'\u00C9');  // not ASCII: left to Unicode
}

// The word-wise lowering against the byte-wise one: every byte value next
// to the edges of A-Z, at every place of texts of every length around the
// word size.
TEST(LowerAsciiTest, IntoAgreesWithEachByte) {
  const std::string edges = "@AZ[`az{\x7f\x01 09";
  for (std::size_t n = 0; n <= 20; ++n) {
    for (std::size_t i = 0; i < n; ++i) {
      for (const char c : edges) {
        std::string s(n, 'M');
        s[i] = c;
        std::string want = s;
        for (char& w : want) w = LowerAscii(w);
        std::string out(n, '?');
        ASSERT_TRUE(LowerAsciiInto(s, out.data())) << n << " " << i;
        ASSERT_EQ(out, want) << n << " " << i << " " << int(c);
      }
    }
  }
}

TEST(LowerAsciiTest, IntoRefusesEveryNonAsciiByte) {
  for (std::size_t n = 1; n <= 20; ++n) {
    for (std::size_t i = 0; i < n; ++i) {
      for (const char c : {'\x80', '\xc3', '\xff'}) {
        std::string s(n, 'a');
        s[i] = c;
        std::string out(n, '?');
        EXPECT_FALSE(LowerAsciiInto(s, out.data())) << n << " " << i;
      }
    }
  }
  std::string out;
  EXPECT_TRUE(LowerAsciiInto("", out.data()));
}

}  // namespace
}  // namespace text
