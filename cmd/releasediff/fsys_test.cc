#include "cmd/releasediff/fsys.h"

#include <gtest/gtest.h>

namespace {

TEST(fsysPlaceholder, Builds) { SUCCEED(); }

}  // namespace
