/*
 * Holds the inline comparisons to their edges: a text shorter than the literal, one byte too many,
 * one byte changed.
 */
#include "internal/text/literal_match.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace text {
namespace {

// The lengths reach every branch of SameBytes; at 13, bytes 8 to 12 are seen only by the last
// load, which starts at 5.
TEST(LiteralMatchTest, SameBytesFindsADifferenceAtEveryPlace) {
  for (std::size_t n = 0; n <= 24; ++n) {
    const std::string a(n, 'x');
    EXPECT_TRUE(SameBytes(a, std::string(n, 'x'))) << n;
    EXPECT_FALSE(SameBytes(a, std::string(n + 1, 'x'))) << n;
    for (std::size_t i = 0; i < n; ++i) {
      std::string b = a;
      b[i] = 'y';
      EXPECT_FALSE(SameBytes(a, b)) << n << " " << i;
    }
  }
}

TEST(LiteralMatchTest, Literals) {
  EXPECT_TRUE(HasAt("tool-src-1.0", 4, "-src-"));
  EXPECT_FALSE(HasAt("tool-sr", 4, "-src-"));  // runs past the end
  EXPECT_TRUE(EndsWith("a.tar.gz", ".gz"));
  // EndsWith must test the size first: 2 - 3 would wrap to a huge position.
  EXPECT_FALSE(EndsWith("gz", ".gz"));
  EXPECT_TRUE(StartsWith("src-1.zip", "src-"));
  EXPECT_TRUE(EndsWithAny("x.rpm", ".deb", ".rpm"));
  EXPECT_FALSE(EndsWithAny("x.rpmx", ".deb", ".rpm"));
  EXPECT_TRUE(EqualsAny("win", "windows", "win"));
  EXPECT_FALSE(EqualsAny("win32", "windows", "win"));
}

}  // namespace
}  // namespace text
