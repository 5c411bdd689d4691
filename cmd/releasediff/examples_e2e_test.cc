// Golden end-to-end tests: the built binary run on the example caches that
// ship in examples/, its reports compared byte for byte with the files under
// testdata/examples/. After a deliberate change, refresh a golden file by
// running the same options in examples/ (for summary.txt:
// "cd examples && ../build/release/releasediff -summary") and read the new
// output line by line before committing it.
#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "testing/testutil.h"

namespace {

using testutil::maskLogLines;
using testutil::runReleasediff;

const std::string kExamplesDir =
    std::string(RELEASEDIFF_SOURCE_DIR) + "/examples";

std::string readGolden(const std::string& name) {
  const std::string path = std::string(RELEASEDIFF_SOURCE_DIR) +
                           "/cmd/releasediff/testdata/examples/" + name;
  std::ifstream f(path, std::ios::binary);
  EXPECT_TRUE(f.good()) << "cannot read " << path;
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// Standard error of a complete run over `packages` packages, masked.
std::string wantLog(int packages) {
  const std::string n = std::to_string(packages);
  return "<time> discovered " + n + " packages in <elapsed>\n" +
         "<time> compared " + n + " packages in <elapsed>\n" +
         "<time> total: <elapsed>\n";
}

struct goldenCase {
  std::string name;    // test name
  std::string golden;  // file under testdata/examples/
  std::vector<std::string> args;
  int packages;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const goldenCase& c, std::ostream* os) { *os << c.name; }

class ExamplesGoldenTest : public testing::TestWithParam<goldenCase> {};

TEST_P(ExamplesGoldenTest, MatchesGoldenFile) {
  const goldenCase& c = GetParam();
  const auto r = runReleasediff(c.args, kExamplesDir);
  EXPECT_EQ(r.Status, 0);
  EXPECT_FALSE(r.TimedOut);
  EXPECT_EQ(maskLogLines(r.Err), wantLog(c.packages));
  EXPECT_EQ(r.Out, readGolden(c.golden));
}

INSTANTIATE_TEST_SUITE_P(
    Reports, ExamplesGoldenTest,
    testing::Values(
        goldenCase{"summary", "summary.txt", {"-summary"}, 10},
        goldenCase{"details", "details.txt", {}, 10},
        goldenCase{"diffs", "diffs.txt", {"-diffs"}, 10},
        goldenCase{"latest", "latest.txt", {"-latest"}, 10},
        goldenCase{"windowed", "windowed.txt", {"-windowed"}, 10},
        // -latest wins over -windowed.
        goldenCase{
            "latest_windowed", "latest.txt", {"-latest", "-windowed"}, 10},
        goldenCase{"latest_summary",
                   "latest_summary.txt",
                   {"-latest", "-summary"},
                   10},
        goldenCase{
            "diffs_go_git", "diffs_go_git.txt", {"-diffs", "go", "git"}, 2}),
    // Not `info`: the macro's own lambda has a parameter of that name.
    [](const testing::TestParamInfo<goldenCase>& param) {
      return param.param.name;
    });

// One heading line of a detail report with the item lines below it.
struct section {
  std::string heading;
  std::vector<std::string> items;  // lines that start with four spaces
};

std::vector<section> sections(const std::string& report) {
  std::vector<section> out;
  std::istringstream in(report);
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("    ") && !out.empty()) {
      out.back().items.push_back(line);
    } else {
      out.push_back({line, {}});
    }
  }
  return out;
}

// The count in "  Only in LIVE (12):" or "  DISAGREE libc (5):", or -1 for
// a heading that heads no list.
long listSize(const std::string& heading) {
  if (!heading.starts_with("  Only in ") && !heading.starts_with("  DISAGREE "))
    return -1;
  const std::size_t open = heading.rfind(" (");
  return std::stol(heading.substr(open + 2));
}

// The name an item line sorts by: the asset name of "    - NAME", or the
// file name of "    - FILE: live=... go=...".
std::string sortKey(const std::string& item, bool disagreement) {
  std::string key = item.substr(std::string_view("    - ").size());
  if (disagreement) key = key.substr(0, key.find(": live="));
  return key;
}

constexpr int kSample = 3;

// Checks one sampled report against the windowed differences report that
// it samples from.
void expectSampleOf(const std::string& sampled, const std::string& full) {
  const std::vector<section> want = sections(full);
  const std::vector<section> got = sections(sampled);
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    const section& w = want[i];
    const section& g = got[i];
    SCOPED_TRACE(w.heading);
    ASSERT_EQ(g.heading, w.heading);
    const long n = listSize(w.heading);
    if (n < 0) {
      EXPECT_TRUE(g.items.empty());
      continue;
    }
    // The whole list is needed to judge membership.
    ASSERT_EQ(static_cast<long>(w.items.size()), n);
    if (n <= kSample) {
      EXPECT_EQ(g.items, w.items);
      continue;
    }
    const bool disagreement = w.heading.starts_with("  DISAGREE ");
    ASSERT_EQ(g.items.size(), static_cast<std::size_t>(kSample + 1));
    const std::string trailer =
        "    ... sampled " + std::to_string(kSample) + " of " +
        std::to_string(n) +
        (disagreement ? "" : " (run again for different sample)");
    EXPECT_EQ(g.items.back(), trailer);
    const std::set<std::string> members(w.items.begin(), w.items.end());
    for (int k = 0; k < kSample; ++k) {
      EXPECT_TRUE(members.contains(g.items[k])) << g.items[k];
      if (k > 0) {
        EXPECT_LT(sortKey(g.items[k - 1], disagreement),
                  sortKey(g.items[k], disagreement));
      }
    }
  }
}

TEST(ExamplesSampleTest, SamplesTheWindowedDifferences) {
  const auto full = runReleasediff({"-windowed", "-diffs"}, kExamplesDir);
  ASSERT_EQ(full.Status, 0);
  // The examples must hold lists and groups on both sides of the sample
  // size, or this test proves little.
  const std::vector<section> fullSections = sections(full.Out);
  int longAssetLists = 0, shortAssetLists = 0, longGroups = 0, shortGroups = 0;
  for (const section& s : fullSections) {
    const long n = listSize(s.heading);
    if (n < 0) continue;
    const bool group = s.heading.starts_with("  DISAGREE ");
    ++(n > kSample ? (group ? longGroups : longAssetLists)
                   : (group ? shortGroups : shortAssetLists));
  }
  EXPECT_GT(longAssetLists, 0);
  EXPECT_GT(shortAssetLists, 0);
  EXPECT_GT(longGroups, 0);
  EXPECT_GT(shortGroups, 0);

  std::set<std::string> distinctOutputs;
  for (int run = 0; run < 5; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    const auto r =
        runReleasediff({"-sample", std::to_string(kSample)}, kExamplesDir);
    EXPECT_EQ(r.Status, 0);
    EXPECT_EQ(maskLogLines(r.Err), wantLog(10));
    expectSampleOf(r.Out, full.Out);
    distinctOutputs.insert(r.Out);
  }
  // Each run draws afresh; five identical draws over these lists would
  // mean a fixed seed.
  EXPECT_GT(distinctOutputs.size(), 1u);
}

}  // namespace
