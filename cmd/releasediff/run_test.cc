#include "cmd/releasediff/run.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "cmd/releasediff/testutil.h"

namespace {

const std::string kSourceDir = RELEASEDIFF_SOURCE_DIR;

std::string readGolden(const std::string& name) {
  const std::string path =
      kSourceDir + "/cmd/releasediff/testdata/examples/" + name;
  std::ifstream f(path, std::ios::binary);
  EXPECT_TRUE(f.good()) << "cannot read " << path;
  return std::string(std::istreambuf_iterator<char>(f), {});
}

std::vector<std::string> examplesArgs(std::vector<std::string> options) {
  std::vector<std::string> argv = {"releasediff", "-live",
                                   kSourceDir + "/examples/LIVE_cache", "-go",
                                   kSourceDir + "/examples/_cache"};
  argv.insert(argv.end(), options.begin(), options.end());
  return argv;
}

// The sampled report of the examples from a generator seeded with 7: each
// list and each disagreement group drawn in turn, in the order the report
// is written. After a deliberate change to the draws, refresh the golden
// file from this run's output and check it against windowed.txt: every
// sampled line must be one of the full list's, in order.
TEST(RunCommandTest, SampledReportOfAFixedSeed) {
  outputBuffer out, err;
  std::mt19937_64 rng(7);
  EXPECT_EQ(runCommand(examplesArgs({"-sample", "3"}), out, err, rng, 1,
                       nameStyle::raw),
            0);
  EXPECT_EQ(out.Data, readGolden("sample3_seed7.txt"));
  EXPECT_EQ(testutil::maskLogLines(err.Data),
            "<time> discovered 10 packages in <elapsed>\n"
            "<time> compared 10 packages in <elapsed>\n"
            "<time> total: <elapsed>\n");
}

}  // namespace
