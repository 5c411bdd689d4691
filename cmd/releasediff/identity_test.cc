/*
 * Passes once identity.h compiles in a test; calls none of its functions.
 */
#include "cmd/releasediff/identity.h"

#include <gtest/gtest.h>

namespace {

TEST(identityPlaceholder, Builds) { SUCCEED(); }

}  // namespace
