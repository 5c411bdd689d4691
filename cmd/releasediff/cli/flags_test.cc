/*
 * Runs parseArgs over tables of argument lists and compares the options, the outcome or the exact
 * error line, then checks the help text. Rows for accepted lines start from default options and
 * name just what changes. The outcome is asserted before options or error text are compared, since
 * each of those has meaning for one outcome only. Integer syntax has two tables of its own, fed
 * through -sample.
 */
#include "cli/flags.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "testing/testutil.h"

namespace {

using args = std::vector<std::string>;

// Ties references to the eight fields so that two options compare as tuples and nothing is copied.
// The argument must outlive the result, and a field added to options goes unchecked until it is
// listed here.
auto fields(const options& o) {
  return std::tie(o.liveDir, o.goDir, o.summary, o.diffsOnly, o.latest,
                  o.windowed, o.sample, o.filterPkgs);
}

// Brackets make empty arguments and spaces visible in a failure message: an empty argument before
// -summary prints as "args: [] [-summary]".
std::string describe(const args& a) {
  std::string s = "args:";
  for (const std::string& x : a) s += " [" + x + "]";
  return s;
}

struct okCase {
  args input;
  // Receives a default options object and edits it in place; an empty body means that the line
  // leaves the defaults standing.
  std::function<void(options&)> want;  // changes from the defaults
};

TEST(ParseArgsTest, AcceptedCommandLines) {
  const okCase cases[] = {
      {{},
       [](options& o) {
         // Spelled out although these are the defaults: the other rows start from a default object
         // on both sides, so they would not notice a changed default path.
         o.liveDir = "./LIVE_cache";
         o.goDir = "./_cache";
       }},
      // One or two hyphens.
      {{"-summary"}, [](options& o) { o.summary = true; }},
      {{"--summary"}, [](options& o) { o.summary = true; }},
      {{"-diffs", "--latest", "-windowed"},
       [](options& o) { o.diffsOnly = o.latest = o.windowed = true; }},
      {{"-summary=false"}, [](options&) {}},
      {{"--windowed=T"}, [](options& o) { o.windowed = true; }},
      // A boolean never takes the next argument.
      {{"-summary", "false"},
       [](options& o) {
         o.summary = true;
         // The word has no hyphen, so it ends the options and becomes the first package filter.
         o.filterPkgs = {"false"};
       }},
      // Text options: "=" forms and the next argument.
      {{"-live", "a"}, [](options& o) { o.liveDir = "a"; }},
      {{"-live=a"}, [](options& o) { o.liveDir = "a"; }},
      {{"--go=b"}, [](options& o) { o.goDir = "b"; }},
      {{"--go", "b"}, [](options& o) { o.goDir = "b"; }},
      {{"-live="}, [](options& o) { o.liveDir = ""; }},
      {{"-go", ""}, [](options& o) { o.goDir = ""; }},
      {{"-live=a=b"}, [](options& o) { o.liveDir = "a=b"; }},
      {{"-live= x "}, [](options& o) { o.liveDir = " x "; }},
      {{"-live", "-x"}, [](options& o) { o.liveDir = "-x"; }},
      {{"-live", "--"}, [](options& o) { o.liveDir = "--"; }},
      {{"-live", "-h"}, [](options& o) { o.liveDir = "-h"; }},
      {{"-go", "--summary", "-latest"},
       [](options& o) {
         // A text option takes the next argument whatever it looks like, so summary stays false
         // here and parsing goes on at -latest.
         o.goDir = "--summary";
         o.latest = true;
       }},
      {{"-sample", "-1"}, [](options& o) { o.sample = -1; }},
      {{"--sample=3"}, [](options& o) { o.sample = 3; }},
      // The last occurrence wins.
      {{"-live", "a", "-live=b"}, [](options& o) { o.liveDir = "b"; }},
      {{"-summary", "-summary=0"}, [](options&) {}},
      {{"-sample=5", "-sample", "0"}, [](options&) {}},
      // Where the options end.
      {{"go"}, [](options& o) { o.filterPkgs = {"go"}; }},
      {{"go", "-summary"},
       [](options& o) {
         // The first argument that is not an option ends the options, and what follows is kept as
         // filters even with a hyphen.
         o.filterPkgs = {"go", "-summary"};
       }},
      {{"-latest", "go", "--", "-x"},
       [](options& o) {
         o.latest = true;
         // Parsing had already stopped at "go", so this "--" is an ordinary filter and is not
         // dropped.
         o.filterPkgs = {"go", "--", "-x"};
       }},
      {{"--", "-summary"}, [](options& o) { o.filterPkgs = {"-summary"}; }},
      {{"-diffs", "--", "--", "go"},
       [](options& o) {
         o.diffsOnly = true;
         // Only the "--" that ends the options is dropped; the second one stays.
         o.filterPkgs = {"--", "go"};
       }},
      {{"--"}, [](options&) {}},
      {{"-", "-summary"},
       [](options& o) {
         // An option needs at least two bytes, so a lone hyphen ends the options and, unlike "--",
         // is kept. The empty argument in the next row takes the same path.
         o.filterPkgs = {"-", "-summary"};
       }},
      {{"", "-summary"},
       [](options& o) {
         o.filterPkgs = {"", "-summary"};
       }},
  };
  for (const okCase& c : cases) {
    const parseResult r = parseArgs(c.input);
    ASSERT_EQ(r.Outcome, parseOutcome::kOk) << describe(c.input) << r.Error;
    options want;
    // Applied to a fresh object, so changes from one row cannot reach the next.
    c.want(want);
    EXPECT_EQ(fields(r.Opts), fields(want)) << describe(c.input);
  }
}

TEST(ParseArgsTest, BooleanWords) {
  for (const char* word : {"1", "t", "T", "TRUE", "true", "True"}) {
    const parseResult r =
        parseArgs({"-latest=false", "-latest=" + std::string(word)});
    ASSERT_EQ(r.Outcome, parseOutcome::kOk) << word;
    EXPECT_TRUE(r.Opts.latest) << word;
  }
  for (const char* word : {"0", "f", "F", "FALSE", "false", "False"}) {
    const parseResult r =
        parseArgs({"-latest", "--latest=" + std::string(word)});
    ASSERT_EQ(r.Outcome, parseOutcome::kOk) << word;
    EXPECT_FALSE(r.Opts.latest) << word;
  }
}

TEST(ParseArgsTest, HelpRequests) {
  // Both names work with one or two hyphens, and a value after "=" is ignored. Parsing returns at
  // the help request, so the bad arguments after it are never looked at; an error before it would
  // win instead, as the error table shows.
  const args cases[] = {
      {"-h"},
      {"--h"},
      {"-help"},
      {"--help"},
      {"-help=x"},
      {"-h="},
      {"-summary", "-h"},
      {"-h", "-x"},
      {"-h", "-sample=bad"},
      {"-live=a", "--help", "go"},
  };
  for (const args& c : cases) {
    EXPECT_EQ(parseArgs(c).Outcome, parseOutcome::kHelp) << describe(c);
  }
}

struct errorCase {
  args input;
  std::string want;
};

TEST(ParseArgsTest, Errors) {
  // Messages print one hyphen even when two were typed, so --x=1 is reported as -x. The name ends
  // at the first "=", which is why -x== gives the same text, and "-summary x" is a single argument
  // whose name contains a space.
  const errorCase cases[] = {
      // Bad syntax shows the whole argument.
      {{"---x"}, "bad flag syntax: ---x"},
      {{"---"}, "bad flag syntax: ---"},
      {{"-=x"}, "bad flag syntax: -=x"},
      {{"-="}, "bad flag syntax: -="},
      {{"--="}, "bad flag syntax: --="},
      {{"--=summary"}, "bad flag syntax: --=summary"},
      // Unknown names show the part before "=".
      {{"-x"}, "flag provided but not defined: -x"},
      {{"--x=1"}, "flag provided but not defined: -x"},
      {{"-x=="}, "flag provided but not defined: -x"},
      {{"-Summary"}, "flag provided but not defined: -Summary"},
      {{"-hh"}, "flag provided but not defined: -hh"},
      {{"-summary x"}, "flag provided but not defined: -summary x"},
      {{"-\xff"}, "flag provided but not defined: -\xff"},
      // Booleans with other words; the value is quoted.
      {{"-summary=yes"},
       R"(invalid boolean value "yes" for -summary: parse error)"},
      {{"-diffs="}, R"(invalid boolean value "" for -diffs: parse error)"},
      {{"--latest=tRUE"},
       R"(invalid boolean value "tRUE" for -latest: parse error)"},
      {{"-windowed=\n\""},
       R"(invalid boolean value "\n\"" for -windowed: parse error)"},
      // A value is needed and none is left.
      {{"-live"}, "flag needs an argument: -live"},
      {{"--go"}, "flag needs an argument: -go"},
      {{"-sample"}, "flag needs an argument: -sample"},
      {{"-summary", "--sample"}, "flag needs an argument: -sample"},
      // Integer values that do not parse or do not fit.
      {{"-sample", "abc"},
       R"(invalid value "abc" for flag -sample: parse error)"},
      {{"-sample="}, R"(invalid value "" for flag -sample: parse error)"},
      {{"--sample", "\x01"},
       R"(invalid value "\x01" for flag -sample: parse error)"},
      {{"-sample=9223372036854775808"},
       R"(invalid value "9223372036854775808" for flag -sample: value out of range)"},
      // The first error ends parsing.
      {{"-x", "-y"}, "flag provided but not defined: -x"},
      {{"-x", "-h"}, "flag provided but not defined: -x"},
      {{"-sample=z", "-help"},
       R"(invalid value "z" for flag -sample: parse error)"},
      {{"-live", "a", "---", "-x"}, "bad flag syntax: ---"},
  };
  for (const errorCase& c : cases) {
    const parseResult r = parseArgs(c.input);
    ASSERT_EQ(r.Outcome, parseOutcome::kError) << describe(c.input);
    EXPECT_EQ(r.Error, c.want) << describe(c.input);
  }
}

// The negative limit has a magnitude one greater than the positive one, so 9223372036854775808 is
// valid only with a minus sign.
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

TEST(ParseArgsTest, SampleValues) {
  // A leading 0 selects octal, so 010 is 8, and an underscore may follow a prefix, so 0_7 is 7. In
  // 0X_F_f the underscores are skipped and 15 * 16 + 15 gives 255. The row built with 63 zeros is
  // a one followed by 63 binary zeros, 2^63, which fits only when negated.
  const struct {
    std::string text;
    std::int64_t want;
  } cases[] = {
      {"0", 0},
      {"7", 7},
      {"+7", 7},
      {"-7", -7},
      {"-0", 0},
      {"00", 0},
      {"010", 8},
      {"-010", -8},
      {"0o17", 15},
      {"0O17", 15},
      {"0b101", 5},
      {"0B101", 5},
      {"0x1F", 31},
      {"0X1f", 31},
      {"-0xa", -10},
      {"1_000", 1000},
      {"-1_0", -10},
      {"0x_1f", 31},
      {"0X_F_f", 255},
      {"0b_1_0", 2},
      {"0o_7", 7},
      {"0_7", 7},
      {"9223372036854775807", kMax},
      {"+9223372036854775807", kMax},
      {"0x7fffffffffffffff", kMax},
      {"0777777777777777777777", kMax},
      {"-9223372036854775808", kMin},
      {"-0x8000000000000000", kMin},
      {"-0b1" + std::string(63, '0'), kMin},
      {"9_223_372_036_854_775_807", kMax},
  };
  for (const auto& c : cases) {
    // The value is joined with "=" here, while the table of rejects passes it as a separate
    // argument, so both forms reach the integer parser.
    const parseResult r = parseArgs({"-sample=" + c.text});
    ASSERT_EQ(r.Outcome, parseOutcome::kOk) << c.text << ": " << r.Error;
    EXPECT_EQ(r.Opts.sample, c.want) << c.text;
  }
}

TEST(ParseArgsTest, SampleRejects) {
  const std::string parse = "parse error";
  const std::string range = "value out of range";
  // Which reason is given depends on where the scan stops. 0x is too short for a prefix, so it is
  // read as octal and fails on the x. 18446744073709551615 fits the unsigned accumulator and fails
  // the signed limit afterwards, while one more overflows during the scan. Twenty nines overflow
  // before a trailing x is seen, but 9223372036854775808x does not overflow, so the x decides.
  const struct {
    std::string text;
    std::string reason;
  } cases[] = {
      {"", parse},
      {"+", parse},
      {"-", parse},
      {"+-1", parse},
      {"--1", parse},
      {"abc", parse},
      {"1x", parse},
      {"1.5", parse},
      {"1e3", parse},
      {" 1", parse},
      {"1 ", parse},
      {"\xd9\xa3", parse},  // a non-ASCII digit
      {"0x", parse},
      {"0b", parse},
      {"0o", parse},
      {"08", parse},
      {"0b2", parse},
      {"0o8", parse},
      {"0xg", parse},
      {"0x-1", parse},
      {"_1", parse},
      {"-_1", parse},
      {"1_", parse},
      {"1__0", parse},
      {"0x_", parse},
      {"0b_", parse},
      {"0x1__f", parse},
      {"9223372036854775808", range},
      {"+9223372036854775808", range},
      {"-9223372036854775809", range},
      {"0x8000000000000000", range},
      {"18446744073709551615", range},
      {"18446744073709551616", range},
      {"0x1_0000_0000_0000_0000", range},
      {"9_223_372_036_854_775_808", range},
      // Overflow is judged before the bytes after it, and before underscores.
      {"99999999999999999999x", range},
      {"99999999999999999999_", range},
      {"_99999999999999999999", range},
      // Without overflow the bad byte or underscore decides.
      {"9223372036854775808x", parse},
      {"9223372036854775808_", parse},
  };
  for (const auto& c : cases) {
    // As a separate argument, texts such as "-" and "--1" are taken as the value and not read as
    // options.
    const parseResult r = parseArgs({"-sample", c.text});
    ASSERT_EQ(r.Outcome, parseOutcome::kError) << c.text;
    // The text is placed between the quotes as it is, so a row whose bytes would be escaped in the
    // message does not belong in this table.
    EXPECT_EQ(r.Error,
              "invalid value \"" + c.text + "\" for flag -sample: " + c.reason)
        << c.text;
  }
}

TEST(HelpTextTest, ByteForByte) {
  EXPECT_EQ(helpText("./bin/releasediff"),
            testutil::expectedHelp("./bin/releasediff"));
  // An empty program name is accepted and leaves nothing between "of " and the colon.
  EXPECT_EQ(helpText(""), testutil::expectedHelp(""));
}

TEST(HelpTextTest, ProgramNameAsGiven) {
  // The lengths are those of the expected first lines: 11 bytes with an empty name, and 15 when
  // four bytes of name push the colon onto a second line. The name goes in raw, so its line feed
  // is not escaped.
  EXPECT_EQ(helpText("").substr(0, 11), "Usage of :\n");
  EXPECT_EQ(helpText("a b\n").substr(0, 15), "Usage of a b\n:\n");
}

}  // namespace
