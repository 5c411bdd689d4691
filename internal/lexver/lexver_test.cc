#include "internal/lexver/lexver.h"

#include <gtest/gtest.h>

namespace lexver {
namespace {

TEST(LexverTest, KeepsOriginal) { EXPECT_EQ(Parse("v1.2").Original, "v1.2"); }

}  // namespace
}  // namespace lexver
