#include "cmd/releasediff/cache.h"

#include <gtest/gtest.h>

namespace {

TEST(cachePlaceholder, Builds) { SUCCEED(); }

}  // namespace
