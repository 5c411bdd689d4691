/*
 * Including path.h first breaks the build unless that header compiles alone.
 */
#include "cmd/releasediff/path.h"

#include <gtest/gtest.h>

namespace {

TEST(pathPlaceholder, Builds) { SUCCEED(); }

}  // namespace
