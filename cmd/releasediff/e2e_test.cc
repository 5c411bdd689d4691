// End-to-end tests: the built binary on fixture trees.
#include <gtest/gtest.h>

#include "cmd/releasediff/testutil.h"

namespace {

using testutil::runReleasediff;
using testutil::TempDir;

TEST(E2eTest, HelpExitsZeroOnStderr) {
  TempDir dir;
  const auto r = runReleasediff({"-h"}, dir.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err.rfind("Usage of releasediff:\n", 0), 0u);
}

}  // namespace
