/*
 * Shows only that the flags header compiles in a test.
 */
#include "cmd/releasediff/flags.h"

#include <gtest/gtest.h>

namespace {

TEST(flagsPlaceholder, Builds) { SUCCEED(); }

}  // namespace
