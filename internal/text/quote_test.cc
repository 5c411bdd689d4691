#include "internal/text/quote.h"

#include <gtest/gtest.h>

namespace text {
namespace {

TEST(QuoteTest, PlainText) { EXPECT_EQ(Quote("abc"), "\"abc\""); }

}  // namespace
}  // namespace text
