// End-to-end tests of the command line: help text and option errors.
#include <gtest/gtest.h>

#include "cmd/releasediff/testutil.h"

namespace {

TEST(CliE2eTest, Placeholder) { SUCCEED(); }

}  // namespace
