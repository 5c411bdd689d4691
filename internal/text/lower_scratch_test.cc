#include "internal/text/lower_scratch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace text {
namespace {

// LowerInto must give the simple lower-casing whichever storage it uses:
// the stack for short ASCII text, the heap for long or non-ASCII text, also
// when the non-ASCII byte comes after the stack buffer was partly written.
TEST(LowerIntoTest, AgreesWithToLowerIntoOnEitherPath) {
  std::vector<std::string> texts = {"", "Go1.22.Linux-AMD64.TAR.GZ"};
  for (const std::size_t n : {7, 8, 9, 255, 256, 257, 600}) {
    std::string s(n, 'X');
    texts.push_back(s);
    for (const char* odd : {"\xc3\x89", "\xff", "\xe2\x84\xaa"}) {
      for (const std::size_t at : {std::size_t{0}, n / 2, n - 1}) {
        texts.push_back(s.substr(0, at) + odd + s.substr(at));
      }
    }
  }
  LowerScratch scratch;  // reused, as the callers do
  for (const std::string& s : texts) {
    std::string want;
    ToLowerInto(s, want);
    EXPECT_EQ(LowerInto(s, scratch), want) << s.size();
  }
}

}  // namespace
}  // namespace text
