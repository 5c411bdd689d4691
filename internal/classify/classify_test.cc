#include "internal/classify/classify.h"

#include <gtest/gtest.h>

namespace classify {
namespace {

TEST(ClassifyTest, PlainArchiveIsNotMeta) {
  EXPECT_FALSE(IsMetaAsset("tool-1.0-linux-amd64.tar.gz"));
}

}  // namespace
}  // namespace classify
