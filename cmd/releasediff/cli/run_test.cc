#include "cli/run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "cli/logline.h"
#include "testing/testutil.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;
using std::chrono::seconds;
using std::chrono::steady_clock;

// A clock that gives the scripted readings in turn, steady and wall apart;
// a read past the end of a script fails the test and repeats its last one.
runClock scriptedClock(std::vector<nanoseconds> steady,
                       std::vector<std::time_t> wall) {
  struct script {
    std::vector<nanoseconds> steady;
    std::vector<std::time_t> wall;
    std::size_t nextSteady = 0;
    std::size_t nextWall = 0;
  };
  auto s = std::make_shared<script>(script{std::move(steady), std::move(wall)});
  return {[s] {
            if (s->nextSteady >= s->steady.size()) {
              ADD_FAILURE() << "steady clock read more often than scripted";
              return steady_clock::time_point(s->steady.back());
            }
            return steady_clock::time_point(s->steady[s->nextSteady++]);
          },
          [s] {
            if (s->nextWall >= s->wall.size()) {
              ADD_FAILURE() << "wall clock read more often than scripted";
              return s->wall.back();
            }
            return s->wall[s->nextWall++];
          }};
}

// The readings of a whole run: the run starts at 0, discovery from 1ms to
// 3.5ms, the comparison from 4ms to 2m4.004s, the report written by
// 2m4.5s. Each interval has a text of its own, so a time measured from the
// wrong start shows.
runClock runReadings() {
  return scriptedClock(
      {nanoseconds(0), milliseconds(1), nanoseconds(3'500'000), milliseconds(4),
       seconds(124) + milliseconds(4), milliseconds(124'500)},
      {1'709'595'605, 1'709'595'606, 1'709'595'729});
}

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
// sampled line must be one of the full list's, in order. The hash indexes'
// seed, drawn apart, moves neither the draws nor anything reported.
TEST(RunCommandTest, SampledReportOfAFixedSeed) {
  for (const std::uint64_t hashSeed : {0ULL, 1ULL, ~0ULL}) {
    outputBuffer out, err;
    std::mt19937_64 rng(7);
    EXPECT_EQ(runCommand(examplesArgs({"-sample", "3"}), out, err, rng,
                         hashSeed, runReadings(), nameStyle::kRaw),
              0);
    EXPECT_EQ(out.Data, readGolden("sample3_seed7.txt")) << hashSeed;
  }
}

// The three progress lines: each count, each interval from its own start,
// each prefix from its own wall reading.
TEST(RunCommandTest, ProgressLinesCarryTheClockReadings) {
  outputBuffer out, err;
  std::mt19937_64 rng(7);
  ASSERT_EQ(runCommand(examplesArgs({"-summary"}), out, err, rng, 1,
                       runReadings(), nameStyle::kRaw),
            0);
  EXPECT_EQ(out.Data, readGolden("summary.txt"));
  EXPECT_EQ(err.Data,
            logPrefix(1'709'595'605) + "discovered 10 packages in 2.5ms\n" +
                logPrefix(1'709'595'606) + "compared 10 packages in 2m4s\n" +
                logPrefix(1'709'595'729) + "total: 2m4.5s\n");
}

// A LIVE root without a month ends the run after one line, at the first
// wall reading.
TEST(RunCommandTest, MissingLiveRootLogsOneLine) {
  testutil::TempDir dir;
  outputBuffer out, err;
  std::mt19937_64 rng(7);
  const runClock clock = scriptedClock({nanoseconds(0)}, {1'709'595'605});
  EXPECT_EQ(runCommand({"releasediff", "-live", dir.sub("none")}, out, err, rng,
                       1, clock, nameStyle::kRaw),
            1);
  EXPECT_EQ(out.Data, "");
  EXPECT_EQ(err.Data, logPrefix(1'709'595'605) +
                          "no month directories found in " + dir.sub("none") +
                          "\n");
}

}  // namespace
