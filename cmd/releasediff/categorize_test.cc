/*
 * Confirms only that categorize.h compiles inside a test that succeeds.
 */
#include "cmd/releasediff/categorize.h"

#include <gtest/gtest.h>

namespace {

TEST(categorizePlaceholder, Builds) { SUCCEED(); }

}  // namespace
