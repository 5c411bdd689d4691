/*
 * The single test always succeeds, so building it is the check.
 */
#include "cmd/releasediff/compare.h"

#include <gtest/gtest.h>

namespace {

TEST(comparePlaceholder, Builds) { SUCCEED(); }

}  // namespace
