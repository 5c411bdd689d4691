#include "cmd/releasediff/noise.h"

#include <gtest/gtest.h>

namespace {

TEST(noisePlaceholder, Builds) { SUCCEED(); }

}  // namespace
