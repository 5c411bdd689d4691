// End-to-end tests of the run sequence: the built binary on fixture trees.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/testutil.h"

namespace {

using testutil::maskLogLines;
using testutil::runReleasediff;
using testutil::TempDir;
using testutil::writeFile;

// Written byte for byte into both roots, which makes go a match, while bun has no Go-side file and
// comes out as go-missing.
const char kGoJson[] =
    R"({"releases":[{"version":"go1.22","name":"go1.22.linux-amd64.tar.gz",)"
    R"("os":"linux","arch":"amd64"}]})";

// A LIVE root with go and bun, and a Go root with go only, in the default
// places under `dir`.
void defaultTree(const TempDir& dir) {
  writeFile(dir.sub("LIVE_cache/2026-03/go.json"), kGoJson);
  writeFile(
      dir.sub("LIVE_cache/2026-03/bun.json"),
      R"({"releases":[{"version":"bun-v1.1.0","name":"bun-linux.zip"}]})");
  // An older month beside 2026-03. The expected total of 2 packages holds only while this month's
  // file is not counted.
  writeFile(dir.sub("LIVE_cache/2026-02/old.json"), "{}");
  writeFile(dir.sub("_cache/2026-03/go.json"), kGoJson);
}

// Expected standard error, after masking, for a run that covers both packages of defaultTree. The
// times and durations differ from run to run, so they are compared as placeholders.
const char kDiscovered2[] =
    "<time> discovered 2 packages in <elapsed>\n"
    "<time> compared 2 packages in <elapsed>\n"
    "<time> total: <elapsed>\n";

TEST(RunTest, DefaultRootsSummary) {
  TempDir dir;
  defaultTree(dir);
  const auto r = runReleasediff({"-summary"}, dir.path());
  EXPECT_EQ(r.Status, 0);
  EXPECT_EQ(maskLogLines(r.Err), kDiscovered2);
  EXPECT_EQ(r.Out,
            "=== COMPARISON SUMMARY ===\n"
            "Total packages: 2\n"
            "\n"
            "  go-missing                     1\n"
            "  match                          1\n"
            "\n"
            "=== PER-PACKAGE CATEGORIES ===\n"
            "bun                       go-missing\n"
            "go                        match\n");
}

TEST(RunTest, LogLinesHaveTheDateTimePrefix) {
  TempDir dir;
  defaultTree(dir);
  const auto r = runReleasediff({"-summary"}, dir.path());
  // Every line is a log line: masking leaves none of its own text behind.
  EXPECT_EQ(maskLogLines(r.Err), kDiscovered2);
  const std::string first = r.Err.substr(0, r.Err.find('\n'));
  // Guards the fixed offsets below: indexing past the end would be undefined, and substr(19)
  // throws on a shorter line.
  ASSERT_GT(first.size(), 20u);
  // The prefix has the shape YYYY/MM/DD HH:MM:SS, 19 characters: slashes at 4 and 7, colons at 13
  // and 16, and the message from offset 19 with its leading space.
  for (std::size_t i : {4, 7}) EXPECT_EQ(first[i], '/');
  for (std::size_t i : {13, 16}) EXPECT_EQ(first[i], ':');
  EXPECT_EQ(first.substr(19, 26), " discovered 2 packages in ");
}

TEST(RunTest, MissingLiveRootIsFatal) {
  TempDir dir;
  // The directory stays empty, so each root fails. The message must show the root as typed: an
  // empty value stays empty, and a//b/../c is not shortened to a/c. Without the flag it shows the
  // default, ./LIVE_cache.
  const struct {
    std::vector<std::string> args;
    std::string shown;
  } cases[] = {
      {{}, "./LIVE_cache"},
      {{"-live", "nowhere"}, "nowhere"},
      {{"-live="}, ""},
      {{"-live", "a//b/../c"}, "a//b/../c"},
  };
  for (const auto& c : cases) {
    const auto r = runReleasediff(c.args, dir.path());
    EXPECT_EQ(r.Status, 1);
    // The run ends before any report text is written.
    EXPECT_EQ(r.Out, "");
    EXPECT_EQ(maskLogLines(r.Err),
              "<time> no month directories found in " + c.shown + "\n");
  }
}

TEST(RunTest, LiveRootWithoutMonthIsFatalAsTyped) {
  TempDir dir;
  // The root exists here, but neither child counts as a month: 2026-3 has a one-digit month and
  // latest is no date.
  testutil::makeDirs(dir.sub("root/2026-3"));
  testutil::makeDirs(dir.sub("root/latest"));
  const auto r = runReleasediff({"--live", "./root//"}, dir.path());
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(maskLogLines(r.Err),
            "<time> no month directories found in ./root//\n");
}

TEST(RunTest, MissingGoRootMeansEveryPackageIsGoMissing) {
  TempDir dir;
  defaultTree(dir);
  // Nothing creates elsewhere. Unlike a missing LIVE root this is not fatal: the status stays 0,
  // and go turns from match to go-missing.
  const auto r = runReleasediff({"-summary", "-go", "elsewhere"}, dir.path());
  EXPECT_EQ(r.Status, 0);
  EXPECT_EQ(maskLogLines(r.Err), kDiscovered2);
  EXPECT_NE(r.Out.find("bun                       go-missing\n"),
            std::string::npos);
  EXPECT_NE(r.Out.find("go                        go-missing\n"),
            std::string::npos);
}

TEST(RunTest, PackageNamesNarrowTheRun) {
  TempDir dir;
  defaultTree(dir);
  // "-summary" after a package name is a package name too.
  const auto r =
      runReleasediff({"go", "-summary", "go", "nothere"}, dir.path());
  EXPECT_EQ(r.Status, 0);
  EXPECT_EQ(maskLogLines(r.Err),
            "<time> discovered 1 packages in <elapsed>\n"
            "<time> compared 1 packages in <elapsed>\n"
            "<time> total: <elapsed>\n");
  // The repeated go is reported once and nothere adds nothing. The detail report appears because
  // -summary was not read as a flag here.
  EXPECT_EQ(r.Out,
            "=== go ===\n"
            "  Categories: match\n"
            "  Live: 1 assets, 1 versions  |  Go: 1 assets, 1 versions\n"
            "\n");
}

TEST(RunTest, NamesMatchingNothing) {
  TempDir dir;
  defaultTree(dir);
  // After "--" even -x is a package name. GO does not select go, since names are matched with
  // their letter case.
  const auto r = runReleasediff({"-summary", "--", "GO", "-x"}, dir.path());
  EXPECT_EQ(r.Status, 0);
  EXPECT_EQ(maskLogLines(r.Err),
            "<time> discovered 0 packages in <elapsed>\n"
            "<time> compared 0 packages in <elapsed>\n"
            "<time> total: <elapsed>\n");
  // With no categories to list, the blank lines before and after that list stand together.
  EXPECT_EQ(r.Out,
            "=== COMPARISON SUMMARY ===\nTotal packages: 0\n\n\n"
            "=== PER-PACKAGE CATEGORIES ===\n");
}

TEST(RunTest, SampleImpliesDiffsAndWindowed) {
  TempDir dir;
  defaultTree(dir);
  // -diffs=false is overridden: the matching go package is skipped.
  const auto r = runReleasediff(
      {"-sample=3", "-windowed=false", "-diffs=false"}, dir.path());
  EXPECT_EQ(r.Status, 0);
  // Without -diffs the matching go package would have its own section, so its absence shows that
  // differences mode is on.
  EXPECT_EQ(r.Out.find("=== go ==="), std::string::npos);
  EXPECT_NE(r.Out.find("=== bun ==="), std::string::npos);
  // Zero and negative values force nothing.
  for (const char* sample : {"-sample=0", "-sample=-2"}) {
    const auto s = runReleasediff({sample}, dir.path());
    EXPECT_NE(s.Out.find("=== go ==="), std::string::npos) << sample;
  }
}

}  // namespace
