/*
 * Pins down the UTF-8 rules at their edges: which sequences decode, how many bytes each takes, and
 * what malformed input turns into. Decoding is checked from a table, encoding by decoding its
 * result again, and the scans over whole texts by short examples.
 */
#include "internal/text/utf8.h"

#include <gtest/gtest.h>

namespace text {
namespace {

// One input and the result expected from decoding at its first byte; bytes after that sequence are
// not looked at.
struct DecodeCase {
  std::string input;
  char32_t codePoint;
  int length;
};

TEST(Utf8Test, DecodeRune) {
  const DecodeCase cases[] = {
      {"a", 'a', 1},
      {"\xc3\xa9", 0xE9, 2},
      {"\xe2\x82\xac", 0x20AC, 3},
      {"\xf0\x9f\x98\x80", 0x1F600, 4},
      {"\xef\xbf\xbd", 0xFFFD, 3},                // an encoded U+FFFD is valid
      {"\xf4\x8f\xbf\xbf", 0x10FFFF, 4},          // the last code point
      {"\x80", kReplacementChar, 1},              // lone continuation byte
      {"\xc0\xaf", kReplacementChar, 1},          // overlong two-byte form
      {"\xc1\xbf", kReplacementChar, 1},          // overlong two-byte form
      {"\xe0\x80\xaf", kReplacementChar, 1},      // overlong three-byte form
      {"\xed\xa0\x80", kReplacementChar, 1},      // UTF-8 encoded surrogate
      {"\xf0\x80\x80\xaf", kReplacementChar, 1},  // overlong four-byte form
      {"\xf4\x90\x80\x80", kReplacementChar, 1},  // above U+10FFFF
      {"\xf5\x80\x80\x80", kReplacementChar, 1},
      {"\xff", kReplacementChar, 1},
      {"\xe2\x82", kReplacementChar, 1},  // truncated sequence
      {"\xc3(", kReplacementChar, 1},     // bad continuation
  };
  for (const auto& c : cases) {
    const DecodedRune r = DecodeRune(c.input, 0);
    EXPECT_EQ(r.CodePoint, c.codePoint) << c.input;
    EXPECT_EQ(r.Length, c.length) << c.input;
  }
}

// The values sit on both sides of each change in encoded length: 0x7F takes one byte and 0x80 two,
// 0x7FF two and 0x800 three, 0xFFFF three and 0x10000 four.
TEST(Utf8Test, AppendRuneRoundTrips) {
  for (char32_t cp :
       {0x0u, 0x7Fu, 0x80u, 0x7FFu, 0x800u, 0xFFFFu, 0x10000u, 0x10FFFFu}) {
    std::string s;
    AppendRune(s, cp);
    const DecodedRune r = DecodeRune(s, 0);
    EXPECT_EQ(r.CodePoint, cp);
    EXPECT_EQ(static_cast<std::size_t>(r.Length), s.size());
  }
  // A surrogate and a value above U+10FFFF do not round-trip: each is appended as ef bf bd, the
  // encoding of U+FFFD.
  std::string s;
  AppendRune(s, 0xD800);
  AppendRune(s, 0x110000);
  EXPECT_EQ(s, "\xef\xbf\xbd\xef\xbf\xbd");
}

TEST(Utf8Test, CountCodePointsCountsInvalidBytesOnce) {
  EXPECT_EQ(CountCodePoints(""), 0u);
  EXPECT_EQ(CountCodePoints("abc"), 3u);
  EXPECT_EQ(CountCodePoints("caf\xc3\xa9"), 4u);
  EXPECT_EQ(CountCodePoints("\xff\xfe"), 2u);
  // A truncated three-byte sequence counts as two, since neither e2 nor 82 decodes as part of a
  // longer one.
  EXPECT_EQ(CountCodePoints("\xe2\x82"), 2u);
  EXPECT_EQ(CountCodePoints("\xf0\x9f\x98\x80!"), 2u);
}

TEST(Utf8Test, AsciiAndValidity) {
  EXPECT_TRUE(IsAscii(""));
  EXPECT_TRUE(IsAscii("a long plain ASCII text over eight bytes"));
  // The first non-ASCII byte is at index 24, so the word loop finds it in its fourth load.
  EXPECT_FALSE(IsAscii("a long plain ASCII text \xc3\xa9 with one"));
  EXPECT_TRUE(IsValidUtf8("caf\xc3\xa9"));
  EXPECT_FALSE(IsValidUtf8("caf\xc3"));
  // These bytes would encode U+DFFF, the last surrogate; bf exceeds the 9f allowed after ed.
  EXPECT_FALSE(IsValidUtf8("\xed\xbf\xbf"));
}

}  // namespace
}  // namespace text
