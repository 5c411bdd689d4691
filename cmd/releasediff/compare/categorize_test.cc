/*
 * Checks which labels a comparison result gets and in what order, then how a single label is
 * spelled. The first test builds results by hand with pkg and fd, has testutil::categorizeByLists
 * label them and compares the whole list. The second calls writeLabel directly and holds it
 * against countedLabel, so the two ways of writing a count cannot drift apart.
 */
#include "compare/categorize.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "internal/hash/hash.h"
#include "testing/results.h"

namespace {

using strings = std::vector<std::string>;

// When bothSet is false the second value is left empty, so the values agree with the flag.
fieldDiff fd(comparedField field, bool bothSet) {
  return fieldDiff{"a.tgz", field, "x", bothSet ? "y" : "", bothSet};
}

// `want` is the full label list in order, and `what` names the case when it fails.
struct categorizeCase {
  const char* what;
  packageDiff in;
  strings want;
};

// The lists are stored just as given, neither sorted nor checked, so a case can hold field
// disagreements in any order.
packageDiff pkg(bool goMissing, bool liveMissing, strings onlyLive,
                strings onlyGo, std::vector<fieldDiff> fields,
                strings versionsLive = {}, strings versionsGo = {}) {
  packageDiff d;
  d.Name = std::string("p");  // assigning a literal trips a GCC 12 warning
  d.GoMissing = goMissing;
  d.LiveMissing = liveMissing;
  d.OnlyInLive = std::move(onlyLive);
  d.OnlyInGo = std::move(onlyGo);
  d.FieldDiffs = std::move(fields);
  d.VersionsLive = std::move(versionsLive);
  d.VersionsGo = std::move(versionsGo);
  return d;
}

TEST(CategorizeTest, Labels) {
  // Some cases overlap on purpose. Source archives count among the extra assets too, hence 2 of 3
  // names. In the case-sensitive one, "vendor.zip" alone passes, since it begins with "v" and ends
  // in ".zip". Versions compare by exact text, so "1.0" and "v1.0" are one extra on each side.
  const categorizeCase cases[] = {
      {"both missing", pkg(true, true, {}, {}, {}), {"go-missing"}},
      {"go missing with live names",
       pkg(true, false, {"a"}, {}, {}),
       {"go-missing"}},
      {"live missing", pkg(false, true, {}, {"a"}, {}), {"live-missing"}},
      {"match despite version lists",
       pkg(false, false, {}, {}, {}, {"1.0"}, {"1.0", "2.0"}),
       {"match"}},
      {"fields only, then versions, then fields",
       pkg(false, false, {}, {}, {fd(comparedField::kOS, true)}, {"1.0"},
           {"1.0", "2.0"}),
       {"fields-only", "go-extra-versions(1)", "diff-os(1)"}},
      {"spellings differ on both sides",
       pkg(false, false, {"a"}, {}, {}, {"1.0"}, {"v1.0"}),
       {"go-extra-versions(1)", "live-extra-versions(1)",
        "live-extra-assets(1)"}},
      {"source archives",
       pkg(false, false, {},
           {"v1.0.0.tar.gz", "refs/tags/v1.0.0.zip", "tool-linux-amd64.tar.gz"},
           {}),
       {"go-has-source-tarballs(2)", "go-extra-assets(3)"}},
      {"source archive tests are case-sensitive",
       pkg(false, false, {},
           {"V1.0.0.tar.gz", "v1.0.0.TAR.GZ", "v1.0.0.tgz", "vendor.zip"}, {}),
       {"go-has-source-tarballs(1)", "go-extra-assets(4)"}},
      {"field labels in field order, diff before fill",
       pkg(false, false, {}, {},
           {fd(comparedField::kChannel, true), fd(comparedField::kOS, false),
            fd(comparedField::kOS, true), fd(comparedField::kOS, true)}),
       {"fields-only", "diff-os(2)", "fill-os(1)", "diff-channel(1)"}},
      {"every field",
       pkg(false, false, {}, {},
           {fd(comparedField::kExt, false), fd(comparedField::kLibc, true),
            fd(comparedField::kArch, false), fd(comparedField::kArch, true),
            fd(comparedField::kChannel, false)}),
       {"fields-only", "diff-arch(1)", "fill-arch(1)", "diff-libc(1)",
        "fill-ext(1)", "fill-channel(1)"}},
      {"versions and assets on both sides",
       pkg(false, false, {"l1", "l2"}, {"g1"},
           {fd(comparedField::kLibc, false)}, {"1", "2"}, {"1", "2", "3"}),
       {"go-extra-versions(1)", "live-extra-assets(2)", "go-extra-assets(1)",
        "fill-libc(1)"}},
  };
  for (const auto& c : cases) {
    // The table is const and labelling writes to Categories, so each case works on a copy.
    packageDiff d = c.in;
    testutil::categorizeByLists(d);
    EXPECT_EQ(d.Categories, c.want) << c.what;
  }
}

// A label is written as its base and, when it has one, its count in
// decimal, as the report's other counts are; no more than kLabelMaxSize
// bytes.
TEST(CategorizeTest, LabelTexts) {
  // The buffer has exactly the promised size, and the end that writeLabel returns bounds the text,
  // as no NUL is written.
  auto text = [](const packageLabel& l) {
    char out[kLabelMaxSize];
    return std::string(out, writeLabel(out, l));
  };
  // Bases that labelsOf gives no count are tried with counts as well, because writeLabel looks
  // only at the count's sign.
  for (std::uint8_t base = 0; base < kLabelBaseCount; ++base) {
    // The counts cover the step from one digit to two, zeros within a number and the 19-digit
    // maximum. With the 22-byte base "go-has-source-tarballs" that maximum fills all 43 bytes.
    for (const std::int64_t n :
         {std::int64_t{1}, std::int64_t{9}, std::int64_t{10},
          std::int64_t{1000}, std::numeric_limits<std::int64_t>::max()}) {
      EXPECT_EQ(text({base, n}), countedLabel(kLabelBases[base], n));
    }
    EXPECT_EQ(text({base, -1}), kLabelBases[base]);
  }
}

}  // namespace
