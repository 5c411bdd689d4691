/*
 * Tests how loose version texts become records and how those records order. Tables feed texts to
 * Parse and, one by one, to its steps, so that a fault in a step can be told from one in how Parse
 * joins them. Compare is then tried on parsed texts, on hand-built records with fields Parse
 * leaves unset, and on a seeded random pool, where the laws a sort relies on are asserted rather
 * than single results.
 */
#include "internal/lexver/lexver.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>
#include <vector>

namespace lexver {
namespace {

// The bounds of one number. A dotted piece outside them fails and ends the list, while a channel
// number too large is held at kMax.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// What Parse should make of `input`: `nums` stops before the first piece that does not read,
// `channel` is lower-cased with "-", "." and "_" removed, and `channelNum` is the run of digits
// that ended it, or 0.
struct ParseCase {
  std::string input;
  std::vector<std::int64_t> nums;
  std::string channel;
  std::int64_t channelNum;
};

TEST(LexverParseTest, Table) {
  // Separators go before the trailing digits are read, so "rc.1.2" becomes "rc12" and gives 12,
  // and "01-15" becomes "0115" and gives 115. In "1.0.0a-1" the "-" wins over the letter: the
  // numeric part is "1.0.0a", whose last piece fails, which leaves {1, 0}.
  const ParseCase cases[] = {
      {"v1.2", {1, 2}, "", 0},
      {"vV1.0", {1, 0}, "", 0},
      {"vvVv3", {3}, "", 0},
      {"1.0rc1", {1, 0}, "rc", 1},
      {"1.0.0-RC_1", {1, 0, 0}, "rc", 1},
      {"1.0-rc.1.2", {1, 0}, "rc", 12},
      {"1.0-beta2a", {1, 0}, "beta2a", 0},
      {"1.0.0+build5", {1, 0, 0}, "build", 5},
      {"2.0.0-5", {2, 0, 0}, "", 5},
      {"2024-01-15", {2024}, "", 115},
      {"1.2.x", {1, 2}, "", 0},
      {"1.x.3", {1}, "", 0},
      {"1.0.0a-1", {1, 0}, "", 1},
      {"1.0.0-", {1, 0, 0}, "", 0},
      {"", {}, "", 0},
      {"1.99999999999999999999", {1}, "", 0},
      {"1.0-rc99999999999999999999", {1, 0}, "rc", kMax},
      // A v after the first other character stays and starts a channel.
      {"1v2", {1}, "v", 2},
      {"v", {}, "", 0},
      // The channel is whatever follows the first "-", even a leading one.
      {"-1.0", {}, "", 10},
      {"v-rc1", {}, "rc", 1},
      // "+" inside the numeric part reads as a sign once "-" has split.
      {"1.+2-rc", {1, 2}, "rc", 0},
      // 0xD7 is not a letter, so the piece fails instead of splitting.
      {"1\xD7", {}, "", 0},
      // 0xC0 is a letter; on its own it is not UTF-8 and lowers to U+FFFD.
      {"1\xC0", {1}, "\xEF\xBF\xBD", 0},
      // UTF-8 letters start a channel at their lead byte and are lowered.
      {"2.0\xC3\x89"
       "2",
       {2, 0},
       "\xC3\xA9",
       2},
      {"1.0-\xE2\x84\xAA"
       "1",
       {1, 0},
       "k",
       1},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE("input: " + c.input);
    const Version v = Parse(c.input);
    EXPECT_EQ(v.Nums, c.nums);
    EXPECT_EQ(v.Channel, c.channel);
    EXPECT_EQ(v.ChannelNum, c.channelNum);
    // Both copies are taken before the leading v's are stripped, so they keep the prefix and the
    // case of the input.
    EXPECT_EQ(v.Original, c.input);
    EXPECT_EQ(v.Raw, c.input);
    EXPECT_FALSE(v.Date.has_value());
    EXPECT_TRUE(v.ExtraSort.empty());
  }
}

// Compare reads both lists through Num up to the longer length, so this zero is what makes "1.2"
// and "1.2.0" level.
TEST(LexverParseTest, NumPastTheEndIsZero) {
  const Version v = Parse("7.8");
  EXPECT_EQ(v.Num(0), 7);
  EXPECT_EQ(v.Num(1), 8);
  EXPECT_EQ(v.Num(2), 0);
  EXPECT_EQ(Parse("").Num(0), 0);
}

TEST(SplitAtPrereleaseTest, Table) {
  struct Case {
    std::string input, numeric, prerelease;
  };
  // The cut is sought in three passes: the first "-", then the first "+", then the first letter
  // right after a digit. A sign is dropped from both halves but a letter stays in the second. The
  // high bytes sit on both sides of each edge of the Latin-1 letter test, such as 0xD6 and 0xD8
  // around 0xD7. Literals are broken after a hex escape where the next character is itself a hex
  // digit, which the escape would otherwise take in.
  const Case cases[] = {
      {"1.0-rc+b", "1.0", "rc+b"},
      {"1.0+b-c", "1.0+b", "c"},  // "-" wins wherever it stands
      {"1.0+b+c", "1.0", "b+c"},
      {"1.0-", "1.0", ""},
      {"-", "", ""},
      {"+", "", ""},
      {"1a", "1", "a"},
      {"1.0rc1", "1.0", "rc1"},
      {"a1", "a1", ""},    // position 0 is never a split point
      {"1.a", "1.a", ""},  // the byte before the letter must be a digit
      {"1.0", "1.0", ""},
      {"", "", ""},
      {"1Z", "1", "Z"},
      {"1\xAA", "1", "\xAA"},
      {"1\xB5", "1", "\xB5"},
      {"1\xBA", "1", "\xBA"},
      {"1\xC0", "1", "\xC0"},
      {"1\xD6", "1", "\xD6"},
      {"1\xD8", "1", "\xD8"},
      {"1\xF6", "1", "\xF6"},
      {"1\xF8", "1", "\xF8"},
      {"1\xFF", "1", "\xFF"},
      {"1\xA9", "1\xA9", ""},
      {"1\xBB", "1\xBB", ""},
      {"1\xBF", "1\xBF", ""},
      {"1\xD7", "1\xD7", ""},
      {"1\xF7", "1\xF7", ""},
      {"1_a", "1_a", ""},
      {"1 a", "1 a", ""},
      {"12\xD7"
       "3a",
       "12\xD7"
       "3",
       "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("input: " + c.input);
    // Both halves are views into c.input, which outlives them here; a temporary string as the
    // argument would leave them dangling.
    const auto [numeric, prerelease] = internal::SplitAtPrerelease(c.input);
    EXPECT_EQ(numeric, c.numeric);
    EXPECT_EQ(prerelease, c.prerelease);
  }
}

// Called directly because Parse cuts at the first "-", so a negative number can reach SplitNums
// only this way.
TEST(SplitNumsTest, Table) {
  struct Case {
    std::string input;
    std::vector<std::int64_t> nums;
  };
  // Reading stops at the first bad piece instead of skipping it, so "1.2.x.4" gives {1, 2} and
  // never picks up the 4. The piece 18446744073709551616 is 2^64, which unchecked unsigned
  // arithmetic would wrap to 0, giving {1, 0, 3}. Leading zeros keep the magnitude at 0, so a long
  // run of them cannot overflow. The negative limit is one larger than the positive, hence the
  // pair of cases around kMin.
  const Case cases[] = {
      {"", {}},
      {"1", {1}},
      {"1.22.3", {1, 22, 3}},
      {"1..2", {1}},
      {"1.2.", {1, 2}},
      {".1", {}},
      {"01.007", {1, 7}},
      {"+1.-2", {1, -2}},
      {"-0", {0}},
      {"+", {}},
      {"-", {}},
      {"1.+", {1}},
      {"++1", {}},
      {"+-1", {}},
      {"1.2.x.4", {1, 2}},
      {"1. 2", {1}},
      {" 1", {}},
      {"1_000", {}},
      {"0x10", {}},
      {"1e3", {}},
      {"9223372036854775807", {kMax}},
      {"+9223372036854775807", {kMax}},
      {"9223372036854775808", {}},
      {"-9223372036854775808", {kMin}},
      {"-9223372036854775809", {}},
      {"1.18446744073709551616.3", {1}},
      {"00000000000000000000000000000000001.2", {1, 2}},
      {"1.2\xC3\xA9", {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("input: " + c.input);
    EXPECT_EQ(internal::SplitNums(c.input), c.nums);
  }
}

TEST(SplitChannelTest, Table) {
  struct Case {
    std::string input, name;
    std::int64_t number;
  };
  // Only digits at the very end count, so "beta2a" keeps its 2 in the name and gets number 0.
  // Unlike SplitNums, an overflow saturates: the texts ending in 9223372036854775807 and
  // 9223372036854775808 both give kMax, and so compare level.
  const Case cases[] = {
      {"RC_1", "rc", 1},
      {"rc.1.2", "rc", 12},
      {"beta2a", "beta2a", 0},
      {"5", "", 5},
      {"", "", 0},
      {"-._", "", 0},
      {"Alpha-Beta.Gamma_3", "alphabetagamma", 3},
      {"rc007", "rc", 7},
      {"rc0000000000000000000000000007", "rc", 7},
      {"rc9223372036854775807", "rc", kMax},
      {"rc9223372036854775808", "rc", kMax},
      {"rc99999999999999999999", "rc", kMax},
      {"2rc", "2rc", 0},
      // Unicode simple lower-casing: KELVIN SIGN, capital I with dot above,
      // Greek capital omega.
      {"\xE2\x84\xAA"
       "1",
       "k", 1},
      {"\xC4\xB0", "i", 0},
      {"\xCE\xA9"
       "1",
       "\xCF\x89", 1},
      // Invalid bytes become U+FFFD.
      {"\xFF"
       "9",
       "\xEF\xBF\xBD", 9},
      // Non-ASCII digits are not digits.
      {"rc\xD9\xA1", "rc\xD9\xA1", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("input: " + c.input);
    const auto [name, number] = internal::SplitChannel(c.input);
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(number, c.number);
  }
}

// Compares through Parse, so the groups and chains below depend on both the parsing and the
// ordering.
int compareText(const std::string& a, const std::string& b) {
  return Compare(Parse(a), Parse(b));
}

TEST(LexverCompareTest, EqualGroups) {
  // Different records can still be level. "2.0.0-5" has ChannelNum 5 but an empty Channel, and
  // Compare returns 0 for two empty channels before it looks at the numbers. "x" has no numbers at
  // all, and so reads as 0.
  const std::vector<std::vector<std::string>> groups = {
      {"v1.2", "V1.2.0", "1.2", "1.2.0", "1.02", "1.2.0.0.0"},
      {"2.0.0-5", "2.0.0", "2"},
      {"2024-01-15", "2024-02-01", "2024"},
      {"1.x.3", "1"},
      {"", "0", "v", "x"},
      {"1.0-rc1", "1.0RC1", "1.0-RC_1", "1.0rc.1"},
  };
  for (const auto& group : groups) {
    // The inner loops take each pair in both orders and each text against itself.
    for (const std::string& a : group) {
      for (const std::string& b : group) {
        EXPECT_EQ(compareText(a, b), 0) << a << " vs " << b;
      }
    }
  }
}

TEST(LexverCompareTest, AscendingChains) {
  // A "+" suffix is treated like a pre-release, so "1.0.0+build5" comes before "1.0.0".
  // "1.0-rc.1.2" comes after "1.0-rc.2" because its channel number is 12, not 1.
  const std::vector<std::vector<std::string>> chains = {
      {"1.0.0-alpha", "1.0.0-beta", "1.0.0-rc.1", "1.0.0-rc.2", "1.0.0-rc.10",
       "1.0.0"},
      {"9.0", "10.0", "10.0.1", "10.1"},
      {"1.0rc1", "1.0"},
      {"1.0.0+build5", "1.0.0"},
      {"1.0-rc.2", "1.0-rc.1.2"},
      {"1.0-rc1", "1.0-rc9223372036854775807", "1.0"},
      {"0.9", "1.0-alpha", "1.0-beta", "1.0", "1.0.1-alpha"},
      {"1", "9223372036854775807"},
  };
  for (const auto& chain : chains) {
    for (std::size_t i = 0; i < chain.size(); ++i) {
      // Takes pairs at any distance, not just neighbours, so that a chain that is right step by
      // step but wrong end to end fails too.
      for (std::size_t j = i + 1; j < chain.size(); ++j) {
        EXPECT_EQ(compareText(chain[i], chain[j]), -1)
            << chain[i] << " vs " << chain[j];
        EXPECT_EQ(compareText(chain[j], chain[i]), 1)
            << chain[j] << " vs " << chain[i];
      }
    }
  }
}

// Records built by hand cover what Parse cannot produce.
TEST(LexverCompareTest, Records) {
  using std::chrono::system_clock;
  const system_clock::time_point early{std::chrono::seconds(100)};
  const system_clock::time_point late{std::chrono::seconds(200)};
  // Leaves Date unset and ExtraSort empty, so Compare passes over both steps unless `dated` or
  // `sorted` fills them in.
  auto make = [](std::vector<std::int64_t> nums, std::string channel,
                 std::int64_t channelNum) {
    Version v;
    v.Nums = std::move(nums);
    v.Channel = std::move(channel);
    v.ChannelNum = channelNum;
    return v;
  };
  // Takes the record by value and returns it, as `sorted` does, so that the two can be nested
  // around `make`.
  auto dated = [](Version v, system_clock::time_point t) {
    v.Date = t;
    return v;
  };
  auto sorted = [](Version v, std::string key) {
    v.ExtraSort = std::move(key);
    return v;
  };
  struct Case {
    const char* what;
    Version a, b;
    int want;
  };
  // Compare decides by numbers, then dates, extra keys, channel name and channel number. Several
  // cases set a later step against an earlier one to show which wins: {2} with the early date
  // still orders after {1} with the late one. A date or extra key counts only when both records
  // have one. Strings compare as unsigned bytes, so 0xC3 orders after "z" even where char is
  // signed.
  const Case cases[] = {
      {"extreme values compare without overflow", make({kMin}, "", 0),
       make({kMax}, "", 0), -1},
      {"negative component before missing zero", make({1, -1}, "", 0),
       make({1}, "", 0), -1},
      {"numbers decide before dates", dated(make({2}, "", 0), early),
       dated(make({1}, "", 0), late), 1},
      {"dates decide on equal numbers", dated(make({1}, "", 0), early),
       dated(make({1}, "", 0), late), -1},
      {"one date alone is ignored", dated(make({1}, "rc", 0), late),
       make({1}, "", 0), -1},
      {"equal dates fall through", dated(make({1}, "", 0), early),
       dated(make({1}, "rc", 0), early), 1},
      {"dates decide before extra keys",
       sorted(dated(make({1}, "", 0), late), "a"),
       sorted(dated(make({1}, "", 0), early), "b"), 1},
      {"extra keys decide before channels", sorted(make({1}, "", 0), "b"),
       sorted(make({1}, "rc", 0), "a"), 1},
      {"extra keys compare as unsigned bytes", sorted(make({1}, "", 0), "z"),
       sorted(make({1}, "", 0), "\xC3\xA9"), -1},
      {"one extra key alone is ignored", sorted(make({1}, "rc", 0), "b"),
       make({1}, "", 0), -1},
      {"equal extra keys fall through", sorted(make({1}, "alpha", 0), "k"),
       sorted(make({1}, "beta", 0), "k"), -1},
      {"channel numbers ignored without channels", make({1}, "", 9),
       make({1}, "", 1), 0},
      {"channel numbers compare on the same name", make({1}, "rc", kMin),
       make({1}, "rc", kMax), -1},
      {"channel names compare as unsigned bytes", make({1}, "\xC3\xA9", 0),
       make({1}, "z", 9), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Compare(c.a, c.b), c.want);
    EXPECT_EQ(Compare(c.b, c.a), -c.want);
  }
}

// Builds loose version strings from pieces that often collide (so equal
// pairs and triples are common) and from hostile bytes.
std::string randomVersion(std::mt19937_64& rng) {
  // The first seven pieces are the plain numbers that pick(7) below draws from, so their place in
  // the list matters: a piece inserted among them shifts what that draw can give.
  static const char* const kPieces[] = {"0",
                                        "00",
                                        "1",
                                        "01",
                                        "2",
                                        "10",
                                        "9",
                                        "99999999999999999999",
                                        "9223372036854775807",
                                        "-3",
                                        "+4",
                                        "",
                                        "x",
                                        "rc",
                                        "RC",
                                        "beta",
                                        "a",
                                        "\xC3\xA9",
                                        "\xE2\x84\xAA",
                                        "\xFF",
                                        "\xD7",
                                        "\xAA",
                                        "_",
                                        " "};
  // Repeated entries are weights: "." comes up three times in eight. The empty join runs pieces
  // together, so that "10" and "9" make 109, and "1" and "rc" make a split without a sign.
  static const char* const kJoins[] = {".", ".", ".", "-", "+", "_", "", ""};
  // Gives 0 to n - 1; n must not be 0. The remainder is used because the standard fixes the
  // engine's output but not that of its distributions, so a seed gives the same texts with any
  // library.
  auto pick = [&rng](std::size_t n) {
    return static_cast<std::size_t>(rng() % n);
  };
  std::string s;
  if (pick(4) == 0) s += pick(2) ? "v" : "V";
  if (pick(8) == 0) s += "vV";
  const std::size_t parts = 1 + pick(5);
  for (std::size_t i = 0; i < parts; ++i) {
    // Joins go between parts, of which there are one to five.
    if (i > 0) s += kJoins[pick(std::size(kJoins))];
    // Digits dominate so that many strings share their numbers.
    s += pick(3) ? kPieces[pick(7)] : kPieces[pick(std::size(kPieces))];
  }
  return s;
}

// A preorder allows ties between different texts, so a result of 0 is never taken to mean equal
// strings. Sorting with an order that breaks these laws is undefined behaviour.
TEST(LexverComparePropertyTest, TotalPreorderOnParsedVersions) {
  std::mt19937_64 rng(20260301);
  std::vector<Version> pool;
  for (int i = 0; i < 2000; ++i) pool.push_back(Parse(randomVersion(rng)));
  // Tricky fixed strings join the random ones.
  for (const char* s :
       {"", "v", "vV", "-", "+", ".", "..", "1..2", "1.0-", "1.0+", "-1", "+1",
        "0-0", "1.0rc", "1.0-rc.1.2", "1.0-rc99999999999999999999",
        "1.-9223372036854775808-a", "9223372036854775808", "2024-01-15"}) {
    // In "1.-9223372036854775808-a" the first "-" ends the numeric part, so the numbers are just
    // {1} and the long digits go to the channel. "9223372036854775808" is one past kMax, so it has
    // no numbers and orders level with "0".
    pool.push_back(Parse(s));
  }

  for (const Version& a : pool) {
    ASSERT_EQ(Compare(a, a), 0) << a.Original;
  }
  for (const Version& a : pool) {
    for (const Version& b : pool) {
      // The exact values matter, not just the sign, because the checks below negate the result and
      // compare it with -1.
      const int ab = Compare(a, b);
      ASSERT_TRUE(ab == -1 || ab == 0 || ab == 1)
          << a.Original << " " << b.Original;
      ASSERT_EQ(ab, -Compare(b, a)) << a.Original << " vs " << b.Original;
    }
  }

  int equalTriples = 0;
  int orderedTriples = 0;
  // The pool holds 2019 versions, so the pair loop above can try all of its roughly 4 million
  // pairs, but there are over 8 billion triples, and these are sampled.
  for (int i = 0; i < 300000; ++i) {
    const Version& a = pool[rng() % pool.size()];
    const Version& b = pool[rng() % pool.size()];
    const Version& c = pool[rng() % pool.size()];
    const int ab = Compare(a, b);
    const int bc = Compare(b, c);
    const int ac = Compare(a, c);
    // Draws that do not form a chain a <= b <= c say nothing about transitivity and are passed
    // over.
    if (ab <= 0 && bc <= 0) {
      ASSERT_LE(ac, 0) << a.Original << " | " << b.Original << " | "
                       << c.Original;
      // One strict step must make the whole chain strict. Otherwise a could be level with b, and b
      // before c, while a is level with c, and ties would not form groups.
      if (ab < 0 || bc < 0) {
        ASSERT_EQ(ac, -1) << a.Original << " | " << b.Original << " | "
                          << c.Original;
        ++orderedTriples;
      } else {
        ASSERT_EQ(ac, 0) << a.Original << " | " << b.Original << " | "
                         << c.Original;
        ++equalTriples;
      }
    }
  }
  // Guards the generator: both kinds of chain must actually occur.
  EXPECT_GT(equalTriples, 100);
  EXPECT_GT(orderedTriples, 1000);
}

}  // namespace
}  // namespace lexver
