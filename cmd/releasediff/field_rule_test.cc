/*
 * Checks how two releases are compared field by field and how the differences are collected. Each
 * case builds a live and a Go release with at most one field set, passes them to the judge under a
 * file name, and reads back what the collector gathered. Taking the sorted result empties the
 * collector, so one collector can serve several rounds.
 */
#include "cmd/releasediff/field_rule.h"

#include <gtest/gtest.h>

#include <string>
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

// Writes through the member pointer in the field table; the other fields keep their defaults, so a
// reported difference can be pinned on `f`.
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
                withField(c.field, c.sameGo), "a.tgz", out);
    EXPECT_TRUE(out.takeSorted().empty()) << name;

    judgeFields(fieldsOf(withField(c.field, c.otherLive)),
                withField(c.field, c.otherGo), "a.tgz", out);
    const std::vector<fieldDiff> got = out.takeSorted();
    // Stops here on a wrong count, as got[0] would not exist in an empty result.
    ASSERT_EQ(got.size(), 1u) << name;
    EXPECT_EQ(got[0].Field, c.field) << name;
    EXPECT_EQ(got[0].Filename, "a.tgz");
    EXPECT_EQ(got[0].Live, c.otherLive) << name;
    EXPECT_EQ(got[0].Go, c.otherGo) << name;
    EXPECT_TRUE(got[0].BothSet) << name;
  }
}

TEST(JudgeFieldsTest, UnsetOnOneSideIsADisagreementNotBothSet) {
  fieldDisagreements out;
  judgeFields(fieldsOf(withField(comparedField::kOS, "linux")), cacheRelease{},
              "a.tgz", out);
  const std::vector<fieldDiff> got = out.takeSorted();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].Live, "linux");
  EXPECT_EQ(got[0].Go, "");
  EXPECT_FALSE(got[0].BothSet);
}

TEST(FieldDisagreementsTest, SortedByFieldNameThenFileNameAndLeftEmpty) {
  fieldDisagreements out;
  // z.tgz goes in before m.tgz, so insertion order cannot pass for sorted order; two files times
  // five fields give the ten entries expected below.
  for (const char* file : {"z.tgz", "m.tgz"}) {
    for (const fieldInfo& f : kComparedFields) out.add(f, file, "a", "b");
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

}  // namespace
