/*
 * Checks path cleaning, joining and the detection of resolved ".." segments against tables of
 * literal text, touching no file system. The cleaner and the detector run one shared scan, and
 * joining cleans its result, so a change to that scan can break rows in all three tables. Rows are
 * compared with EXPECT_EQ, so one mismatch does not stop the rows after it.
 */
#include "store/path.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct pathCase {
  std::string in;
  std::string want;
};

TEST(CleanPathTest, Table) {
  // A ".." with nothing left to remove is kept in a relative path and then guards itself: in the
  // row ending in "mno", two ".." empty "abc/def", the third stays as "..", "ghi/jkl" comes and
  // goes, and the last makes "../..".
  const pathCase cases[] = {
      // Already clean.
      {"", "."},
      {".", "."},
      {"/", "/"},
      {"abc", "abc"},
      {"a/b/c", "a/b/c"},
      {"/abc/def", "/abc/def"},
      {"..", ".."},
      {"../..", "../.."},
      {"../../abc", "../../abc"},
      // Trailing and repeated separators.
      {"abc/", "abc"},
      {"a/b/c/", "a/b/c"},
      {"//", "/"},
      {"///", "/"},
      {"abc//def//ghi", "abc/def/ghi"},
      {"//abc", "/abc"},
      {"abc//", "abc"},
      // "." elements.
      {"abc/./def", "abc/def"},
      {"/./abc/def", "/abc/def"},
      {"abc/.", "abc"},
      {"./abc", "abc"},
      {"./", "."},
      {"/.", "/"},
      // ".." elements.
      {"abc/def/ghi/../jkl", "abc/def/jkl"},
      {"abc/def/../ghi/../jkl", "abc/jkl"},
      {"abc/def/..", "abc"},
      {"abc/def/../..", "."},
      {"/abc/def/../..", "/"},
      {"abc/def/../../..", ".."},
      {"/abc/def/../../..", "/"},
      {"abc/def/../../../ghi/jkl/../../../mno", "../../mno"},
      {"/..", "/"},
      {"/../abc", "/abc"},
      {"../a/..", ".."},
      {"a/../..", ".."},
      // Combinations.
      {"abc/./../def", "def"},
      {"abc//./../def", "def"},
      {"abc/../../././../def", "../../def"},
      // Names that only look like dot elements.
      {"...", "..."},
      {".a/..b/c.", ".a/..b/c."},
      {"a/..json", "a/..json"},
      {".json", ".json"},
  };
  for (const pathCase& c : cases) {
    EXPECT_EQ(cleanPath(c.in), c.want) << "cleanPath(\"" << c.in << "\")";
  }
}

TEST(JoinPathTest, Table) {
  struct joinCase {
    std::string a, b, want;
  };
  // Two empty parts return "" before any cleaning, though cleaning "" alone gives ".". Otherwise
  // separators may pile up first: "a/" and "/b" join as "a///b", which cleans to "a/b".
  const joinCase cases[] = {
      {"", "", ""},
      {"a", "", "a"},
      {"", "b", "b"},
      {"a/", "", "a"},
      {"", "./b/", "b"},
      {"a", "b", "a/b"},
      {"a/", "b", "a/b"},
      {"a/", "/b", "a/b"},
      {"/", "a", "/a"},
      {"a", "../b", "b"},
      {"./LIVE_cache", "2026-03", "LIVE_cache/2026-03"},
      {"/cache/2026-03", "go.json", "/cache/2026-03/go.json"},
      {"cache/2026-03", ".json", "cache/2026-03/.json"},
      {"cache/2026-03/", "..json", "cache/2026-03/..json"},
  };
  for (const joinCase& c : cases) {
    // The quotes keep an empty part visible in the failure message.
    EXPECT_EQ(joinPath(c.a, c.b), c.want)
        << "joinPath(\"" << c.a << "\", \"" << c.b << "\")";
  }
}

TEST(ResolvesDotDotTest, Table) {
  struct dotDotCase {
    std::string in;
    bool want;
  };
  // The answer stays true once a segment is taken away: in "a/../.." the first ".." removes "a"
  // and the second is merely kept. "/.." is false although its text changes, since the root is not
  // a removable segment.
  const dotDotCase cases[] = {
      {"", false},        {"abc", false},          {"..", false},
      {"../..", false},   {"../abc", false},       {"/..", false},
      {"/../abc", false}, {"./abc//def/.", false}, {"...", false},
      {"a/..b", false},   {"lnk/..", true},        {"a/b/../c", true},
      {"/abc/..", true},  {"a/./..", true},        {"a//..//", true},
      {"a/../..", true},  {"../a/..", true},
  };
  for (const dotDotCase& c : cases) {
    EXPECT_EQ(resolvesDotDot(c.in), c.want)
        << "resolvesDotDot(\"" << c.in << "\")";
  }
}

}  // namespace
