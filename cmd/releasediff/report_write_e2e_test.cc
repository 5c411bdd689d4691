// End-to-end runs whose report cannot be written: standard output on a full
// device, closed, or a pipe nobody reads.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "testing/testutil.h"

namespace {

using testutil::maskLogLines;
using testutil::runReleasediffTo;
using testutil::stdoutTarget;

const std::string kExamplesDir =
    std::string(RELEASEDIFF_SOURCE_DIR) + "/examples";

TEST(ReportWriteE2eTest, FailedWriteEndsTheRunWithOneLogLine) {
  const struct {
    stdoutTarget target;
    std::string reason;
  } targets[] = {
      {stdoutTarget::kDevFull, "No space left on device"},
      {stdoutTarget::kClosed, "Bad file descriptor"},
  };
  const std::vector<std::string> reports[] = {{"-summary"}, {}, {"-diffs"}};
  for (const auto& t : targets) {
    for (const auto& args : reports) {
      SCOPED_TRACE(t.reason + (args.empty() ? "" : " " + args[0]));
      const auto r = runReleasediffTo(t.target, args, kExamplesDir);
      EXPECT_EQ(r.Status, 1);
      // The progress lines before the report stay; no total line follows.
      EXPECT_EQ(maskLogLines(r.Err),
                "<time> discovered 10 packages in <elapsed>\n"
                "<time> compared 10 packages in <elapsed>\n"
                "<time> error writing report: " +
                    t.reason + "\n");
    }
  }
}

// A reader that goes away is not an error of the report: the run dies of
// SIGPIPE, as a pipeline into head expects.
TEST(ReportWriteE2eTest, BrokenPipeRaisesSigpipe) {
  const auto r =
      runReleasediffTo(stdoutTarget::kBrokenPipe, {"-summary"}, kExamplesDir);
  EXPECT_EQ(r.Signal, SIGPIPE);
  EXPECT_EQ(r.Err.find("error writing report"), std::string::npos) << r.Err;
  EXPECT_EQ(r.Err.find("total: "), std::string::npos) << r.Err;
}

}  // namespace
