#include "internal/text/unicode_case.h"

#include <gtest/gtest.h>

namespace text {
namespace {

TEST(UnicodeCaseTest, ToLowerInto) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"ABC-def_1.2", "abc-def_1.2"},
      {"\xc3\x89T\xc3\x89", "\xc3\xa9t\xc3\xa9"},  // É
      {"\xc4\xb0NSTALL.SH", "install.sh"},         // İ lowers to plain i
      {"\xe2\x84\xaa", "k"},                       // KELVIN SIGN
      {"\xce\xa3", "\xcf\x83"},                    // Σ to σ, never final ς
      {"\xc3\x9f", "\xc3\x9f"},                    // ß has no simple change
      {"a\xffz", "a\xef\xbf\xbdz"},                // invalid byte to U+FFFD
  };
  // One buffer for all cases: each call starts from an empty one.
  std::string out = "left over";
  for (const auto& [in, want] : cases) {
    ToLowerInto(in, out);
    EXPECT_EQ(out, want) << in;
  }
}

TEST(UnicodeCaseTest, EqualFold) {
  EXPECT_TRUE(EqualFold("Releases", "releases"));
  EXPECT_TRUE(EqualFold("ARCH", "arch"));
  EXPECT_TRUE(EqualFold("o\xc5\xbf", "os"));           // LATIN SMALL LONG S
  EXPECT_TRUE(EqualFold("\xe2\x84\xaa", "k"));         // KELVIN SIGN
  EXPECT_TRUE(EqualFold("\xe1\xba\x9e", "\xc3\x9f"));  // capital sharp s
  EXPECT_FALSE(EqualFold("\xc4\xb0", "i"));  // İ folds only to itself
  EXPECT_FALSE(EqualFold("filename", "_filename"));
  EXPECT_FALSE(EqualFold("os", "oss"));
}

}  // namespace
}  // namespace text
