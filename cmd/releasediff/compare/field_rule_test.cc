#include "compare/field_rule.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// For each field, a pair of spellings its rule takes as the same and one it
// does not; set on that field alone, so that a table entry with another
// field's member or rule is caught.
struct fieldCase {
  comparedField field;
  std::string sameLive, sameGo;
  std::string otherLive, otherGo;
};

const fieldCase kCases[] = {
    {comparedField::kOS, "macOS", "darwin", "linux", "freebsd"},
    {comparedField::kArch, "amd64", "x86_64", "arm64", "x86"},
    {comparedField::kLibc, "gnu", "gnu", "gnu", "GNU"},
    {comparedField::kExt, ".tgz", "tar.gz", "zip", "ZIP"},
    {comparedField::kChannel, "stable", "stable", "stable", "beta"},
};

cacheRelease withField(comparedField f, std::string_view value) {
  cacheRelease r;
  r.*infoOf(f).Member = value;
  return r;
}

TEST(JudgeFieldsTest, EachFieldByItsOwnRuleOnItsOwnMember) {
  for (const fieldCase& c : kCases) {
    const std::string_view name = infoOf(c.field).Name;
    fieldDisagreements out;
    judgeFields(fieldsOf(withField(c.field, c.sameLive)),
                withField(c.field, c.sameGo), 0, "a.tgz", out);
    EXPECT_TRUE(out.takeSorted().empty()) << name;

    judgeFields(fieldsOf(withField(c.field, c.otherLive)),
                withField(c.field, c.otherGo), 0, "a.tgz", out);
    const std::vector<fieldDiff> got = out.takeSorted();
    ASSERT_EQ(got.size(), 1u) << name;
    EXPECT_EQ(got[0].Field, c.field) << name;
    EXPECT_EQ(got[0].Filename, "a.tgz");
    EXPECT_EQ(got[0].Live, c.otherLive) << name;
    EXPECT_EQ(got[0].Go, c.otherGo) << name;
    EXPECT_TRUE(got[0].BothSet) << name;
  }
}

// The last verdict of a field's spelling check is remembered: a run of
// pairs, repeated, alternated, with one side changed at a time or the two
// swapped, judged through one set of buckets, must agree pair by pair with
// the field's rule asked afresh. Each pair is copied into the same two
// buffers, as the next package's file is read into the last one's memory.
// A memo keyed by one side only, kept for the wrong field, or kept by
// views of the text, disagrees somewhere here.
TEST(JudgeFieldsTest, RememberedSpellingsAgree) {
  const std::pair<std::string_view, std::string_view> kPairs[] = {
      {"amd64", "x86_64"},
      {"amd64", "x86_64"},
      {"amd64", "x86"},
      {"amd64", "x86_64"},
      {"arm64", "x86_64"},
      {"arm64", "aarch64"},
      {"aarch64", "arm64"},
      {"macOS", "darwin"},
      {"macOS", "linux"},
      {"linux", "darwin"},
      {"macOS", "darwin"},
      {".tgz", "tar.gz"},
      {".tgz", "zip"},
      {"tgz", "tar.gz"},
      {"", "x86_64"},
      {"amd64", ""},
      {"amd64", "x86_64"},
      {"X64", "x86_64"},
      // Longer than eight bytes, checked each time; NUL bytes as bytes.
      {"X86_64_V2", "x86_64_v2"},
      {"x86_64_v2", "x86_64_v3"},
      {"amd64", std::string_view("amd64\0", 6)},
      {std::string_view("amd\0", 4), "amd"},
      {"AMD64", "amd64"},
      {"amd64", "X86_64"},
  };
  for (const fieldInfo& f : kComparedFields) {
    fieldDisagreements out;
    std::size_t want = 0;
    for (const auto& [live, go] : kPairs) {
      char liveBytes[16];
      char goBytes[16];
      ASSERT_LE(live.size(), sizeof liveBytes);
      ASSERT_LE(go.size(), sizeof goBytes);
      std::memcpy(liveBytes, live.data(), live.size());
      std::memcpy(goBytes, go.data(), go.size());
      cacheRelease l;
      cacheRelease g;
      l.*f.Member = std::string_view(liveBytes, live.size());
      g.*f.Member = std::string_view(goBytes, go.size());
      judgeFields(fieldsOf(l), g, 0, "a.tgz", out);
      want += f.Equivalent(live, go) ? 0 : 1;
      std::int64_t bothSet[kFieldCount] = {};
      std::int64_t oneEmpty[kFieldCount] = {};
      out.count(bothSet, oneEmpty);
      const std::size_t i = fieldIndex(f.Field);
      EXPECT_EQ(static_cast<std::size_t>(bothSet[i] + oneEmpty[i]), want)
          << f.Name << ": " << live << " / " << go;
    }
  }
}

TEST(JudgeFieldsTest, UnsetOnOneSideIsADisagreementNotBothSet) {
  fieldDisagreements out;
  judgeFields(fieldsOf(withField(comparedField::kOS, "linux")), cacheRelease{},
              0, "a.tgz", out);
  const std::vector<fieldDiff> got = out.takeSorted();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].Live, "linux");
  EXPECT_EQ(got[0].Go, "");
  EXPECT_FALSE(got[0].BothSet);
}

TEST(FieldDisagreementsTest, SortedByFieldNameThenFileNameAndLeftEmpty) {
  fieldDisagreements out;
  std::uint32_t id = 0;
  for (const char* file : {"z.tgz", "m.tgz"}) {
    for (const fieldInfo& f : kComparedFields) out.add(f, id, file, "a", "b");
    ++id;
  }
  std::vector<std::string> got;
  for (const fieldDiff& fd : out.takeSorted())
    got.push_back(std::string(infoOf(fd.Field).Name) + ":" + fd.Filename);
  EXPECT_EQ(got, (std::vector<std::string>{
                     "arch:m.tgz", "arch:z.tgz", "channel:m.tgz",
                     "channel:z.tgz", "ext:m.tgz", "ext:z.tgz", "libc:m.tgz",
                     "libc:z.tgz", "os:m.tgz", "os:z.tgz"}));
  EXPECT_TRUE(out.takeSorted().empty());
}

// Disagreements of one name keep the order that std::sort by file name
// gives them, which is not the order they were found in: enough of them
// that the sort is past its insertion-sort stage, few names, each name's
// values told apart by a number.
TEST(FieldDisagreementsTest, OneNamesDisagreementsInTheOrderStdSortLeaves) {
  const std::string names[] = {"d.tgz", "b.tgz", "a.tgz", "c.tgz", "e.tgz"};
  std::vector<std::string> values;
  values.reserve(300);
  for (int i = 0; i < 300; ++i) values.push_back(std::to_string(i));
  fieldDisagreements out;
  std::vector<fieldDiff> expected;
  expected.reserve(values.size());
  const fieldInfo& libc = infoOf(comparedField::kLibc);
  for (std::uint32_t i = 0; i < values.size(); ++i) {
    const std::uint32_t id = (i * 7 + i / 13) % std::size(names);
    out.add(libc, id, names[id], values[i], "x");
    expected.push_back(
        fieldDiff{names[id], comparedField::kLibc, values[i], "x", true});
  }
  std::sort(expected.begin(), expected.end(),
            [](const fieldDiff& a, const fieldDiff& b) {
              return a.Filename < b.Filename;
            });
  const std::vector<fieldDiff> got = out.takeSorted();
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].Filename, expected[i].Filename) << i;
    EXPECT_EQ(got[i].Live, expected[i].Live) << i;
  }
}

// With a limit, each field's first disagreements with both values set are
// those of the full sort, one name's entries included: rounds of random
// disagreements from few names and few values, so that a name often
// recurs with the same values (either entry may then be shown) or with
// others (shown in the full sort's order), in buckets above and below the
// limit, with values left empty among them and some fields without any.
TEST(FieldDisagreementsTest, LimitedTakesTheFullSortsFirstBothSet) {
  constexpr std::size_t kLimit = 20;
  std::vector<std::string> names;
  for (int i = 0; i < 600; ++i) {
    names.push_back(std::to_string(i * 37 % 600) + ".tgz");
  }
  const std::string values[] = {"", "a", "b", "c"};
  std::mt19937 random(20270103);
  for (int round = 0; round < 2000; ++round) {
    const std::size_t nameCount = 1 + random() % names.size();
    const std::size_t valueCount = 2 + random() % 3;
    const std::size_t entries = random() % 400;
    const std::size_t fields = 1 + random() % kFieldCount;
    fieldDisagreements limited;
    fieldDisagreements whole;
    for (std::size_t e = 0; e < entries; ++e) {
      const fieldInfo& f = kComparedFields[random() % fields];
      const auto id = static_cast<std::uint32_t>(random() % nameCount);
      const std::string& live = values[random() % valueCount];
      const std::string& go = values[1 + random() % (valueCount - 1)];
      limited.add(f, id, names[id], live, go);
      whole.add(f, id, names[id], live, go);
    }
    std::vector<fieldDiff> want;
    std::size_t shown[kFieldCount] = {};
    for (fieldDiff& fd : whole.takeSorted()) {
      if (fd.BothSet && shown[fieldIndex(fd.Field)]++ < kLimit) {
        want.push_back(std::move(fd));
      }
    }
    const std::vector<fieldDiff> got = limited.takeSorted(kLimit);
    ASSERT_EQ(got.size(), want.size()) << "round " << round;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].Field, want[i].Field) << "round " << round << ", " << i;
      EXPECT_EQ(got[i].Filename, want[i].Filename)
          << "round " << round << ", " << i;
      EXPECT_EQ(got[i].Live, want[i].Live) << "round " << round << ", " << i;
      EXPECT_EQ(got[i].Go, want[i].Go) << "round " << round << ", " << i;
      EXPECT_TRUE(got[i].BothSet);
    }
    for (const auto& bucket : limited.BySortRank) EXPECT_TRUE(bucket.empty());
  }
}

}  // namespace
