/*
 * Checks that StringSet tells strings apart by exact bytes and length, and that no member is lost
 * when the set outgrows the size it was made for.
 */
#include "internal/hash/string_set.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hash {
namespace {

TEST(StringSetTest, MembershipByBytes) {
  StringSet set(SeedFrom(0));
  const std::vector<std::string> members = {"", "1.2", "1.2.0", "v1.2",
                                            std::string("1\0", 2)};
  for (const std::string& s : members) EXPECT_TRUE(set.Insert(s)) << s;
  for (const std::string& s : members) {
    EXPECT_FALSE(set.Insert(s)) << s;
    EXPECT_TRUE(set.Contains(s)) << s;
  }
  for (const char* s : {"1", "1.", "1.2.0.0", "V1.2", " 1.2"}) {
    EXPECT_FALSE(set.Contains(s)) << s;
  }
}

TEST(StringSetTest, ManyMembersBeyondTheExpectedCount) {
  std::vector<std::string> texts;
  for (int i = 0; i < 5000; ++i) texts.push_back(std::to_string(i) + "v");
  // An expected count of 10 gives 32 slots, kept at most half full, so the 17th insertion already
  // makes the index grow.
  StringSet set(SeedFrom(1), 10);
  for (const std::string& s : texts) ASSERT_TRUE(set.Insert(s));
  for (const std::string& s : texts) ASSERT_TRUE(set.Contains(s));
  EXPECT_FALSE(set.Contains("5000v"));
}

}  // namespace
}  // namespace hash
