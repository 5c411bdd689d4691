/*
 * Pins the text of both reports by printing into memory and comparing whole strings or split
 * lines. The summary tests check the layout and then the tally's counting: that it outlives the
 * results it was fed, that bases sharing a slot are still counted right, and that labels given as
 * counts print the same as labels given as texts. The detail tests pass small generated lists
 * through the helpers below and check when a list is shown whole, cut or sampled. The generators
 * start from fixed seeds, so a failure repeats on the next run.
 */
#include "report/report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "compare/categorize.h"
#include "compare/fields.h"
#include "internal/hash/hash.h"
#include "testing/results.h"

namespace {

using strings = std::vector<std::string>;

// Sets the labels by hand, without categorize, so a test can pair any labels with any contents.
// Counts and lists keep their defaults until a test fills them in.
packageDiff labelled(const std::string& name, strings categories) {
  packageDiff d;
  d.Name = name;
  d.Categories = std::move(categories);
  return d;
}

// A default outputBuffer has no descriptor, so nothing is flushed and Data ends up holding the
// whole report.
std::string summary(const std::vector<packageDiff>& diffs) {
  outputBuffer out;
  printSummary(diffs, nameStyle::kRaw, out);
  return out.Data;
}

// The generator is passed by reference so that its state carries over from one call to the next
// within a test.
std::string details(const std::vector<packageDiff>& diffs, bool diffsOnly,
                    std::int64_t sampleN, std::mt19937_64& rng) {
  outputBuffer out;
  testutil::printDetails(diffs, diffsOnly, sampleN, nameStyle::kRaw, rng, out);
  return out.Data;
}

// Blank lines inside the text become empty strings and count towards the indices used below. The
// newline that ends the last line adds no extra element.
strings lines(const std::string& s) {
  strings out;
  std::istringstream in(s);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Numbers below 10 get a leading zero, so up to 100 names sort byte-wise in the order they are
// made: n09 comes before n10. The tests on sorted and cut lists rely on that.
strings names(const std::string& prefix, int n) {
  strings out;
  for (int i = 0; i < n; ++i) {
    out.push_back(prefix + (i < 10 ? "0" : "") + std::to_string(i));
  }
  return out;
}

// With no rows between them, the blank line after the total and the one before the second heading
// meet, hence three newlines in a row.
TEST(SummaryTest, EmptyList) {
  EXPECT_EQ(summary({}),
            "=== COMPARISON SUMMARY ===\nTotal packages: 0\n\n\n"
            "=== PER-PACKAGE CATEGORIES ===\n");
}

// The number in a label's parentheses plays no part in the count: go-extra-assets(3) and
// go-extra-assets(12) make 2 packages, not 15. The rows are sorted by base, while the package
// lines keep the order of the list and of each package's labels.
TEST(SummaryTest, CountsBasesAndListsPackages) {
  const std::vector<packageDiff> diffs = {
      labelled("bun",
               {"go-extra-versions(1)", "live-extra-assets(2)", "diff-os(1)"}),
      labelled("go", {"go-extra-assets(3)"}),
      labelled("lf", {"go-extra-assets(12)", "fill-arch(2)"}),
      labelled("zig", {"match"}),
  };
  EXPECT_EQ(summary(diffs),
            "=== COMPARISON SUMMARY ===\n"
            "Total packages: 4\n"
            "\n"
            "  diff-os                        1\n"
            "  fill-arch                      1\n"
            "  go-extra-assets                2\n"
            "  go-extra-versions              1\n"
            "  live-extra-assets              1\n"
            "  match                          1\n"
            "\n"
            "=== PER-PACKAGE CATEGORIES ===\n"
            "bun                       go-extra-versions(1), "
            "live-extra-assets(2), diff-os(1)\n"
            "go                        go-extra-assets(3)\n"
            "lf                        go-extra-assets(12), fill-arch(2)\n"
            "zig                       match\n");
}

// A run tallies each result and lets it go before the next is compared:
// the tally must own what it keeps of the labels (a view of a label freed
// with its result would count into freed memory, which the asan build
// reports), and give the summary of the whole list.
TEST(SummaryTest, TallyKeepsNothingOfTheResults) {
  // live-extra-assets comes up in three packages, so the later two look for a count remembered
  // from the first, whose labels are gone by then.
  const std::vector<packageDiff> diffs = {
      labelled("bun", {"go-extra-versions(1)", "live-extra-assets(2)"}),
      labelled("go", {"live-extra-assets(3)"}),
      labelled("zig", {"match"}),
      labelled("zz", {"live-extra-assets(12)", "match"}),
  };
  summaryTally t;
  for (const packageDiff& d : diffs) {
    // The copy and its label strings die at the end of each pass. Passing `d` itself would keep
    // the labels alive and hide a view held too long.
    packageDiff copy = d;
    addToSummary(t, copy, nameStyle::kRaw);
  }
  outputBuffer out;
  printSummary(t, out);
  EXPECT_EQ(out.Data, summary(diffs));
}

// Every label base, and more bases than the tally has slots of remembered
// counts (so that some share a slot and take it from each other again and
// again), taken in a shuffled order many times over, is counted as a plain
// count of the labels says.
TEST(SummaryTest, EveryBaseCountedInAnyOrder) {
  // The made-up bases differ in their hash only by the last digit: base-00 gives 7 + 98*2 + 101*5
  // + 48 = 756, slot 52, and so does base-10. The 80 of them thus crowd into 10 slots, eight to
  // each.
  strings bases(std::begin(kLabelBases), std::end(kLabelBases));
  for (const std::string& made : names("base-", 80)) bases.push_back(made);
  // With more bases than slots, some must share one whatever the hash does, so the test keeps its
  // point if the hash changes.
  ASSERT_GT(bases.size(), summaryTally::kKnown);
  std::mt19937_64 rng(7);
  std::map<std::string, std::int64_t> want;
  summaryTally t;
  for (int p = 0; p < 2000; ++p) {
    strings labels;
    for (const std::string& base : bases) {
      // Each base is carried by about a third of the packages, so a slot's holder keeps changing
      // between and within packages.
      if (rng() % 3 == 0) labels.push_back(base + "(1)");
    }
    std::shuffle(labels.begin(), labels.end(), rng);
    for (const std::string& label : labels) {
      ++want[std::string(labelBase(label))];
    }
    addToSummary(t, labelled("p", labels), nameStyle::kRaw);
  }
  // Counts has a different comparator type from `want`, so the two maps cannot be compared until
  // it is copied into a plain one.
  std::map<std::string, std::int64_t> got(t.Counts.begin(), t.Counts.end());
  EXPECT_EQ(got, want);
}

// A run tallies the labels as counts, without their texts: on packages
// with every label and counts of one to many digits, in every mix, it
// writes the summary that the labels' texts give.
TEST(SummaryTest, LabelsTakenAsCountsSummariseAsTheirTexts) {
  std::mt19937_64 rng(11);
  // Three of the eight values are 0, so labels are often absent, and the last has 15 digits to
  // stretch the label text.
  const std::int64_t counts[] = {0, 0, 0, 1, 7, 10, 99, 123456789012345};
  auto some = [&rng, &counts] { return counts[rng() % std::size(counts)]; };
  summaryTally byTexts;
  summaryTally byCounts;
  for (int p = 0; p < 3000; ++p) {
    diffCounts c;
    c.OnlyInLive = some();
    c.OnlyInGo = some();
    c.SourceArchivesOnlyInGo = some();
    c.GoExtraVersions = some();
    c.LiveExtraVersions = some();
    for (std::size_t f = 0; f < kFieldCount; ++f) {
      c.BothSet[f] = rng() % 3 == 0 ? some() : 0;
      c.OneEmpty[f] = rng() % 3 == 0 ? some() : 0;
    }
    // Every seventh name has a two-byte letter, so both overloads must also agree on padding by
    // code points.
    std::string name = p % 7 == 0 ? "caf\xc3\xa9" : "p";
    name += std::to_string(p);
    packageDiff d = labelled(name, {});
    d.GoMissing = rng() % 20 == 0;
    d.LiveMissing = rng() % 20 == 0;
    // categorize writes the label texts into `d`, and labelsOf below gets the same flags and
    // counts. Any difference between the two summaries then comes from how the labels are made or
    // tallied.
    categorize(d, c);
    addToSummary(byTexts, d, nameStyle::kRaw);
    addToSummary(byCounts, d.Name, labelsOf(d.GoMissing, d.LiveMissing, c),
                 nameStyle::kRaw);
  }
  outputBuffer want;
  printSummary(byTexts, want);
  outputBuffer got;
  printSummary(byCounts, got);
  EXPECT_EQ(got.Data, want.Data);
  // Guards the comparison above: two equal summaries would prove little about long counts if none
  // had been printed.
  EXPECT_NE(want.Data.find("(123456789012345)"), std::string::npos);
}

// Each name is padded to 25 and followed by one space. The four names give 4 + 21, 2 + 23, 25 + 0
// and 30 + 0 code points and spaces.
TEST(SummaryTest, PaddingCountsCodePoints) {
  const std::vector<packageDiff> diffs = {
      labelled("caf\xc3\xa9", {"match"}),         // 4 code points, 5 bytes
      labelled("\xff\xfe", {"match"}),            // invalid bytes count one
      labelled(std::string(25, 'n'), {"match"}),  // no room: one space
      labelled(std::string(30, 'n'), {"match"}),  // longer: written whole
  };
  const strings got = lines(summary(diffs));
  // Six lines come before the packages: the heading, the total, a blank, the one count row, a
  // blank and the second heading. Packages therefore start at index 6.
  ASSERT_EQ(got.size(), 10u);
  EXPECT_EQ(got[6], "caf\xc3\xa9" + std::string(21, ' ') + " match");
  EXPECT_EQ(got[7], "\xff\xfe" + std::string(23, ' ') + " match");
  EXPECT_EQ(got[8], std::string(25, 'n') + " match");
  EXPECT_EQ(got[9], std::string(30, 'n') + " match");
  // The base column is 30 wide: 5 letters of "match" and 25 spaces, then the separating space and
  // the count.
  EXPECT_EQ(got[3], "  match" + std::string(25, ' ') + " 4");
}

// Covers a package with nothing to list and the effect of diffsOnly.
TEST(DetailsTest, MatchBlockAndDiffsOnly) {
  std::mt19937_64 rng;
  packageDiff match = labelled("zig", {"match"});
  match.LiveCount = 3;
  match.GoCount = 4;
  match.VersionsLive = {"1"};
  match.VersionsGo = {"1", "2"};
  packageDiff missing = labelled("deno", {"go-missing"});
  EXPECT_EQ(details({match}, false, 0, rng),
            "=== zig ===\n"
            "  Categories: match\n"
            "  Live: 3 assets, 1 versions  |  Go: 4 assets, 2 versions\n"
            "\n");
  // The go-missing label alone does not bring a package into a diffs-only report. Once the same
  // package has a name in OnlyInLive, as below, it is printed.
  EXPECT_EQ(details({match, missing}, true, 0, rng), "");
  EXPECT_EQ(details({}, false, 0, rng), "");
  missing.OnlyInLive = {"a.tgz"};
  EXPECT_EQ(details({match, missing}, true, 0, rng),
            "=== deno ===\n"
            "  Categories: go-missing\n"
            "  Live: 0 assets, 0 versions  |  Go: 0 assets, 0 versions\n"
            "  Only in LIVE (1):\n"
            "    - a.tgz\n"
            "\n");
}

// The total is taken from the list itself, so the list is always whole here, as sampling requires.
std::string assetList(const strings& items, std::int64_t sampleN,
                      std::mt19937_64& rng) {
  outputBuffer out;
  printAssetList("Only in Go", items, static_cast<std::int64_t>(items.size()),
                 sampleN, nameStyle::kRaw, rng, out);
  return out.Data;
}

// Twenty names fit exactly and get no closing line; the twenty-first brings one.
TEST(DetailsTest, AssetListCutAfterTwenty) {
  std::mt19937_64 rng;
  EXPECT_EQ(assetList({}, 0, rng), "");
  const strings twenty = lines(assetList(names("n", 20), 0, rng));
  ASSERT_EQ(twenty.size(), 21u);
  EXPECT_EQ(twenty[0], "  Only in Go (20):");
  EXPECT_EQ(twenty[20], "    - n19");
  // None of these values samples 21 names: 0 and -2 are not positive, and 21 and 30 are not below
  // the size. All give the heading, 20 names and the closing line, 22 lines in total.
  for (std::int64_t sampleN : {0, -2, 21, 30}) {
    const strings got = lines(assetList(names("n", 21), sampleN, rng));
    ASSERT_EQ(got.size(), 22u) << sampleN;
    EXPECT_EQ(got[20], "    - n19");
    EXPECT_EQ(got[21], "    ... and 1 more");
  }
  // A sampleN equal to the size does not sample either, so there is no "sampled" line.
  const strings five = lines(assetList(names("n", 5), 5, rng));
  EXPECT_EQ(five, (strings{"  Only in Go (5):", "    - n00", "    - n01",
                           "    - n02", "    - n03", "    - n04"}));
}

// The picks are random, so the test checks what must hold for each of them: three different names
// from the list, in sorted order, between the heading and the closing line.
TEST(DetailsTest, AssetListSampled) {
  std::mt19937_64 rng;
  const strings all = names("n", 10);
  std::set<strings> seen;
  for (int round = 0; round < 20; ++round) {
    const strings got = lines(assetList(all, 3, rng));
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0], "  Only in Go (10):");
    EXPECT_EQ(got[4],
              "    ... sampled 3 of 10 (run again for different sample)");
    strings picked(got.begin() + 1, got.begin() + 4);
    EXPECT_TRUE(std::is_sorted(picked.begin(), picked.end()));
    EXPECT_EQ(std::set<std::string>(picked.begin(), picked.end()).size(), 3u);
    for (const auto& p : picked) {
      // The prefix is six characters long, which is why the name starts at offset 6.
      ASSERT_EQ(p.rfind("    - ", 0), 0u);
      EXPECT_NE(std::find(all.begin(), all.end(), p.substr(6)), all.end());
    }
    seen.insert(picked);
  }
  EXPECT_GT(seen.size(), 1u);  // 120 possible picks; 20 alike is no chance
}

// An entry without `bothSet` adds no DISAGREE line and shows up only in the counts after the
// groups.
std::vector<fieldDiff> group(comparedField field, int n, bool bothSet) {
  std::vector<fieldDiff> out;
  for (const auto& name : names("f", n)) {
    out.push_back({name, field, "l", bothSet ? "g" : "", bothSet});
  }
  return out;
}

// The counts are computed from the same diffs, so the totals printed match the entries given.
std::string fieldReport(const std::vector<fieldDiff>& diffs,
                        std::int64_t sampleN, std::mt19937_64& rng) {
  outputBuffer out;
  packageDiff d;
  d.FieldDiffs = diffs;
  printFieldDiffs(diffs, testutil::countsOf(d), sampleN, nameStyle::kRaw, rng,
                  out);
  return out.Data;
}

// The same values of sampleN act differently here than on asset lists. Only 0 cuts, giving the
// heading, 20 entries and "5 more", 22 lines; -1, 25 and 30 print all 25 entries under the
// heading, 26 lines with no closing one.
TEST(DetailsTest, DisagreementGroupsCutOnlyWhenSampleIsZero) {
  std::mt19937_64 rng;
  const auto diffs = group(comparedField::kArch, 25, true);
  const strings cut = lines(fieldReport(diffs, 0, rng));
  ASSERT_EQ(cut.size(), 22u);
  EXPECT_EQ(cut[0], "  DISAGREE arch (25):");
  EXPECT_EQ(cut[1], "    - f00: live=\"l\" go=\"g\"");
  EXPECT_EQ(cut[21], "    ... and 5 more");
  for (std::int64_t sampleN : {-1, 25, 30}) {
    const strings whole = lines(fieldReport(diffs, sampleN, rng));
    EXPECT_EQ(whole.size(), 26u) << sampleN;
    EXPECT_EQ(whole[25], "    - f24: live=\"l\" go=\"g\"");
  }
  const strings twenty =
      lines(fieldReport(group(comparedField::kOS, 20, true), 0, rng));
  EXPECT_EQ(twenty.size(), 21u);
}

// The two picked lines must be in strictly rising order, which also shows that they differ. The
// closing line lacks the hint to run again that asset lists have.
TEST(DetailsTest, DisagreementGroupSampled) {
  std::mt19937_64 rng;
  const strings got =
      lines(fieldReport(group(comparedField::kLibc, 3, true), 2, rng));
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0], "  DISAGREE libc (3):");
  EXPECT_LT(got[1], got[2]);
  EXPECT_EQ(got[3], "    ... sampled 2 of 3");
}

// The entries go in as arch, channel, ext, libc, os but must come out as os, arch, libc, ext,
// channel. Each field also has two fills, except libc, which must therefore be absent from the
// last line.
TEST(DetailsTest, GroupsInFieldOrderThenFills) {
  std::mt19937_64 rng;
  std::vector<fieldDiff> diffs;
  // Entries in byte-wise order of the field names, as FieldDiffs holds them.
  for (comparedField f :
       {comparedField::kArch, comparedField::kChannel, comparedField::kExt,
        comparedField::kLibc, comparedField::kOS}) {
    auto real = group(f, 1, true);
    auto fill = group(f, 2, false);
    diffs.insert(diffs.end(), real.begin(), real.end());
    if (f != comparedField::kLibc)
      diffs.insert(diffs.end(), fill.begin(), fill.end());
  }
  EXPECT_EQ(fieldReport(diffs, 0, rng),
            "  DISAGREE os (1):\n    - f00: live=\"l\" go=\"g\"\n"
            "  DISAGREE arch (1):\n    - f00: live=\"l\" go=\"g\"\n"
            "  DISAGREE libc (1):\n    - f00: live=\"l\" go=\"g\"\n"
            "  DISAGREE ext (1):\n    - f00: live=\"l\" go=\"g\"\n"
            "  DISAGREE channel (1):\n    - f00: live=\"l\" go=\"g\"\n"
            "  Go fills empty: os(2), arch(2), ext(2), channel(2)\n");
  // Fills alone print no DISAGREE group, and os still comes before channel although it was added
  // second.
  std::vector<fieldDiff> fillsOnly = group(comparedField::kChannel, 1, false);
  auto os = group(comparedField::kOS, 2, false);
  fillsOnly.insert(fillsOnly.end(), os.begin(), os.end());
  EXPECT_EQ(fieldReport(fillsOnly, 0, rng),
            "  Go fills empty: os(2), channel(1)\n");
  EXPECT_EQ(fieldReport({}, 0, rng), "");
}

// A quote, a line break and a backslash inside the values must come out escaped, so that the entry
// keeps to one line.
TEST(DetailsTest, ValuesAreQuoted) {
  std::mt19937_64 rng;
  const std::vector<fieldDiff> diffs = {
      {"a.tgz", comparedField::kOS, "li\"nux\n", "win\\dows", true}};
  EXPECT_EQ(fieldReport(diffs, 0, rng),
            "  DISAGREE os (1):\n"
            "    - a.tgz: live=\"li\\\"nux\\n\" go=\"win\\\\dows\"\n");
}

// Checks the order of the parts in one block: heading, labels, counts, disagreements and the
// closing blank line. The two empty asset lists must leave no trace, not even a heading.
TEST(DetailsTest, WholeBlock) {
  std::mt19937_64 rng;
  packageDiff d = labelled("go", {"fields-only", "diff-arch(1)"});
  d.LiveCount = 2;
  d.GoCount = 2;
  d.VersionsLive = {"1.22.0"};
  d.VersionsGo = {"1.22.0"};
  d.FieldDiffs = {{"go1.22.linux-arm64.tar.gz", comparedField::kArch, "arm64",
                   "armv8", true}};
  EXPECT_EQ(details({d}, false, 0, rng),
            "=== go ===\n"
            "  Categories: fields-only, diff-arch(1)\n"
            "  Live: 2 assets, 1 versions  |  Go: 2 assets, 1 versions\n"
            "  DISAGREE arch (1):\n"
            "    - go1.22.linux-arm64.tar.gz: live=\"arm64\" go=\"armv8\"\n"
            "\n");
}

}  // namespace
