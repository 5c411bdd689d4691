/*
 * Passes whenever it runs, so it checks only that the report header compiles.
 */
#include "cmd/releasediff/report.h"

#include <gtest/gtest.h>

namespace {

TEST(reportPlaceholder, Builds) { SUCCEED(); }

}  // namespace
