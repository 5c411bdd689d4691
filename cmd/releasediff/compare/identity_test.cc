/*
 * Checks both halves of an asset's identity with tables of inputs and exact expected texts. The
 * file name table covers which argument wins and where the path is cut; a separate test compares
 * addresses, since equal text can't tell a view from a copy. The version table goes through
 * normalizeVersionFunc, so each row tests the choice of normaliser together with its result.
 */
#include "compare/identity.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(effectiveNameTest, Table) {
  struct Case {
    std::string name, filename, download, want;
  };
  // The source is chosen before the search for "/": "dist/" gives "" and doesn't fall back to the
  // download. Without a "/", a filename is returned whole but a download gives "". A "/" in a
  // query counts too, so "?path=a/b" ends in "b".
  const Case cases[] = {
      {"tool.zip", "dir/other.zip", "a/b.zip", "tool.zip"},
      {"dir/tool.zip", "", "a/b.zip", "dir/tool.zip"},
      {"", "dist/tool-1.0.tar.gz", "a/b.zip", "tool-1.0.tar.gz"},
      {"", "tool.zip", "a/b.zip", "tool.zip"},
      {"", "a/b/c/tool.zip", "", "tool.zip"},
      {"", "dist/", "a/b.zip", ""},
      {"", "/", "a/b.zip", ""},
      {"", "", "releases/v1.0/tool.tgz", "tool.tgz"},
      {"", "", "https://host/dl/tool.tgz?raw=1#top", "tool.tgz?raw=1#top"},
      {"", "", "https://host/dl/tool.tgz?path=a/b", "b"},
      {"", "", "releases/v1.0/", ""},
      {"", "", "tool.tgz", ""},
      {"", "", "", ""},
      // Only "/" separates; a backslash and percent escapes stay.
      {"", "dist\\tool.zip", "a/b.zip", "dist\\tool.zip"},
      {"", "", "a/dist%2Ftool.zip", "dist%2Ftool.zip"},
      {"", "", "a\\b.zip", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("name=" + c.name + " filename=" + c.filename +
                 " download=" + c.download);
    EXPECT_EQ(effectiveName(c.name, c.filename, c.download), c.want);
  }
}

// Whether the bytes of `part` lie inside those of `whole`, judged by address and not by content.
bool within(std::string_view part, std::string_view whole) {
  return part.data() >= whole.data() &&
         part.data() + part.size() <= whole.data() + whole.size();
}

TEST(effectiveNameTest, ViewsItsArgument) {
  const std::string filename = "dist/tool.zip";
  const std::string download = "a/b/tool.tgz";
  EXPECT_TRUE(within(effectiveName("", filename, download), filename));
  EXPECT_TRUE(within(effectiveName("", "", download), download));
}

TEST(normalizeVersionFuncTest, Table) {
  struct Case {
    std::string pkg, version, want;
  };
  // Prefixes come off once: "gogo1" leaves "go1", which has no dots and gains two ".0". For git
  // the first marker splits the text, so the suffix "1.windows.1" is not "1" and is kept after a
  // dot.
  const Case cases[] = {
      {"go", "go1.22.1", "1.22.1"},
      {"go", "go1.22", "1.22.0"},
      {"go", "go1", "1.0.0"},
      {"go", "1.21", "1.21.0"},
      {"go", "go1.22rc1", "1.22rc1.0"},
      {"go", "go1.2.3.4", "1.2.3.4"},
      {"go", "gogo1", "go1.0.0"},
      {"go", "go", ".0.0"},
      {"go", "", ".0.0"},
      {"go", "go1..", "1.."},
      {"go", "go.", "..0"},
      {"go", "Go1.2", "Go1.2.0"},
      {"lf", "r31", "0.31.0"},
      {"lf", "r", "0..0"},
      {"lf", "rr1", "0.r1.0"},
      {"lf", "R31", "R31"},
      {"lf", "31", "31"},
      {"lf", "", ""},
      {"bun", "bun-v1.1.20", "v1.1.20"},
      {"bun", "bun-", ""},
      {"bun", "bun-bun-1", "bun-1"},
      {"bun", "Bun-v1", "Bun-v1"},
      {"bun", "v1.1.20", "v1.1.20"},
      {"watchexec", "cli-v1.25.1", "v1.25.1"},
      {"watchexec", "cli-cli-1", "cli-1"},
      {"watchexec", "v1.25.1", "v1.25.1"},
      {"git", "v2.41.0.windows.1", "v2.41.0"},
      {"git", "2.41.0.windows.2", "2.41.0.2"},
      {"git", "2.41.0.windows.10", "2.41.0.10"},
      {"git", "2.41.0.windows.", "2.41.0."},
      {"git", "2.41.0.windows.1.windows.1", "2.41.0.1.windows.1"},
      {"git", "2.41.0.Windows.1", "2.41.0.Windows.1"},
      {"git", "2.41.0", "2.41.0"},
      // Package names match exactly and case-sensitively.
      {"Git", "2.41.0.windows.1", "2.41.0.windows.1"},
      {"LF", "r31", "r31"},
      {"watchexe", "cli-v1", "cli-v1"},
      {"Go", "go1.22", "go1.22"},
      {"go ", "go1.22", "go1.22"},
      {"bun-x", "bun-v1", "bun-v1"},
      {"", "go1.22", "go1.22"},
      {"tool", "\xFFv1\xC3", "\xFFv1\xC3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("pkg=" + c.pkg + " version=" + c.version);
    const versionNormalizer normalize = normalizeVersionFunc(c.pkg);
    // An assertion and not an expectation, since the next line calls through this pointer.
    ASSERT_NE(normalize, nullptr);
    EXPECT_EQ(normalize(c.version), c.want);
  }
}

}  // namespace
