/*
 * The single test always succeeds, so building it is the check.
 */
#include "cmd/releasediff/equiv.h"

#include <gtest/gtest.h>

namespace {

TEST(equivPlaceholder, Builds) { SUCCEED(); }

}  // namespace
