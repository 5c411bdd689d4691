// End-to-end tests of the command line: help text and option errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/testutil.h"

namespace {

using testutil::runReleasediff;
using testutil::TempDir;

// Brackets mark where each argument begins and ends, so an empty or blank one still shows in a
// failure message: {"-live", "-h"} gives "args: [-live] [-h]".
std::string describe(const std::vector<std::string>& args) {
  std::string s = "args:";
  for (const std::string& a : args) s += " [" + a + "]";
  return s;
}

// Help counts as success: status 0, with the text on standard error and nothing on standard
// output. In the last case -h ends the parsing, since the undefined -x after it would otherwise
// give status 2.
TEST(CliE2eTest, HelpRequests) {
  const std::vector<std::string> cases[] = {
      {"-h"}, {"--help"}, {"-help=x"}, {"-summary", "-h", "-x"}};
  TempDir dir;
  for (const auto& args : cases) {
    const auto r = runReleasediff(args, dir.path(), "./bin/releasediff");
    EXPECT_EQ(r.Status, 0) << describe(args);
    EXPECT_EQ(r.Out, "") << describe(args);
    EXPECT_EQ(r.Err, testutil::expectedHelp("./bin/releasediff"))
        << describe(args);
  }
}

// An option error exits with 2 and writes its own line, then the whole help text. Messages about a
// named flag spell it with one dash however it was typed, so --nope=1 is reported as -nope, while
// a syntax error quotes the argument unchanged. 9223372036854775808 is 2^63, one more than a
// signed 64-bit integer holds, hence "out of range" and not "parse error".
TEST(CliE2eTest, OptionErrors) {
  const struct {
    std::vector<std::string> args;
    // Held without its newline, which the check below adds before the help text.
    std::string line;
  } cases[] = {
      {{"---x"}, "bad flag syntax: ---x"},
      {{"-=x"}, "bad flag syntax: -=x"},
      {{"--="}, "bad flag syntax: --="},
      {{"-x"}, "flag provided but not defined: -x"},
      {{"--nope=1", "go"}, "flag provided but not defined: -nope"},
      {{"-summary=yes"},
       R"(invalid boolean value "yes" for -summary: parse error)"},
      {{"-diffs="}, R"(invalid boolean value "" for -diffs: parse error)"},
      {{"-live"}, "flag needs an argument: -live"},
      {{"-latest", "--go"}, "flag needs an argument: -go"},
      {{"-sample"}, "flag needs an argument: -sample"},
      {{"-sample", "abc"},
       R"(invalid value "abc" for flag -sample: parse error)"},
      {{"-sample=1__0"},
       R"(invalid value "1__0" for flag -sample: parse error)"},
      {{"-sample=9223372036854775808"},
       R"(invalid value "9223372036854775808" for flag -sample: value out of range)"},
      {{"-sample", "\t"},
       R"(invalid value "\t" for flag -sample: parse error)"},
  };
  TempDir dir;
  for (const auto& c : cases) {
    const auto r = runReleasediff(c.args, dir.path(), "/opt/tools/rd");
    EXPECT_EQ(r.Status, 2) << describe(c.args);
    EXPECT_EQ(r.Out, "") << describe(c.args);
    EXPECT_EQ(r.Err, c.line + "\n" + testutil::expectedHelp("/opt/tools/rd"))
        << describe(c.args);
  }
}

// Values that look like options are taken as values, so the run goes on to
// the cache roots; a missing LIVE root then ends it with the fatal line.
TEST(CliE2eTest, ValuesThatLookLikeOptionsAreAccepted) {
  const struct {
    std::vector<std::string> args;
    // All of standard error, with "<time>" in place of the log prefix, which changes from run to
    // run.
    std::string err;
  } cases[] = {
      {{"-sample", "-1", "-live", "missing"},
       "<time> no month directories found in missing\n"},
      {{"-live", "-h"}, "<time> no month directories found in -h\n"},
      {{"-live="}, "<time> no month directories found in \n"},
  };
  TempDir dir;
  for (const auto& c : cases) {
    const auto r = runReleasediff(c.args, dir.path());
    // Status 1 marks a run that failed after its options were accepted; a rejected option would
    // give 2, and -h read as a help request 0.
    EXPECT_EQ(r.Status, 1) << describe(c.args);
    EXPECT_EQ(r.Out, "") << describe(c.args);
    EXPECT_EQ(testutil::maskLogLines(r.Err), c.err) << describe(c.args);
  }
}

}  // namespace
