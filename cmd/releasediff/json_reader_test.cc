#include "cmd/releasediff/json_reader.h"

#include <gtest/gtest.h>

namespace {

TEST(json_readerPlaceholder, Builds) { SUCCEED(); }

}  // namespace
