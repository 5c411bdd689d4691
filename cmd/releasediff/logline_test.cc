/*
 * Includes the log-line header and registers one placeholder test that succeeds at once.
 */
#include "cmd/releasediff/logline.h"

#include <gtest/gtest.h>

namespace {

TEST(loglinePlaceholder, Builds) { SUCCEED(); }

}  // namespace
