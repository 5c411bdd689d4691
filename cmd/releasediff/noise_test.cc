/*
 * Checks which asset names the noise rule leaves out, first by a table of names and then by long
 * names built around a length of 256. Matching ignores case, so many rows repeat a pattern in
 * capitals.
 */
#include "cmd/releasediff/noise.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(isLiveNoiseTest, Table) {
  struct Case {
    std::string name;
    bool noise;
  };
  // Near misses show where a pattern ends: "_src." is noise, but "-src" needs a second hyphen, so
  // tool-src.tar.bz2 stays. tool-src.zip matches none of the rule's own patterns and is caught by
  // the meta-asset check. The bytes C4 B0 and E2 84 AA are U+0130 and the Kelvin sign, which lower
  // to i and k.
  const Case cases[] = {
      {"tool-1.0-linux-amd64.tar.gz", false},
      // Meta assets.
      {"tool_1.0_checksums.txt", true},
      {"SHA256SUMS", true},
      {"tool.tar.gz.SHA256", true},
      {"tool.tar.gz.minisig", true},
      {"tool.LICENSE", true},
      {"tool.README.md", true},
      {"INSTALL.SH", true},
      {"\xC4\xB0NSTALL.SH", true},
      {"scripts/install.sh", false},
      {"tool.b3sums", false},
      {"tool-1.0-src.tar.gz", true},
      // Other installers' packages and keys.
      {"tool_1.0_amd64.deb", true},
      {"tool-1.0.x86_64.RPM", true},
      {"tool.gpg", true},
      {"tool.deb.zip", false},
      // Sources.
      {"tool-src-1.0.tar.gz", true},
      {"tool_src.tar.bz2", true},
      {"tool-1.0.SRC.tar.bz2", true},
      {"src-1.0.zip", true},
      {"SRC-1.0.zip", true},
      {"tool-src.zip", true},
      {"tool-src.tar.bz2", false},
      {"mysrc-1.0.zip", false},
      // Documentation.
      {"tool-1.0-docs-html.zip", true},
      {"tool-1.0-DOCS-html.zip", true},
      {"tool-docs.zip", false},
      // Names without a dot.
      {"tool", true},
      {"LICENSE", true},
      {"tool-linux-amd64", true},
      {"", true},
      {"\xFF", true},
      {"tool-linux-amd64.", false},
      // GPU builds.
      {"tool-linux-amd64-rocm.tgz", true},
      {"tool-linux-amd64-ROCM6.tgz", true},
      {"tool-1.0-jetpack6.tgz", true},
      {"tool-1.0-JETPAC\xE2\x84\xAA.tgz", true},
      {"tool-rocm.zip", true},
      {"toolrocm.zip", false},
      // The one package whose Linux builds are left out.
      {"fish-3.7.1-linux-x86_64.tar.xz", true},
      {"FISH-3.7.1-LINUX-x86_64.tar.xz", true},
      {"fish-3.7.1-L\xC4\xB0NUX-x86_64.tar.xz", true},
      {"fish-3.7.1.pkg", false},
      {"fish-linux.tar.xz", false},
      {"catfish-3.7.1-linux-x86_64.tar.xz", false},
      // Ordinary names with non-ASCII or invalid bytes.
      {"t\xC3\xB6\x6Fl-1.0-linux.tar.gz", false},
      {"tool\xFF-1.0.tar.gz", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isLiveNoise(c.name), c.noise) << c.name;
  }
}

// Long names take the heap path and must give the same answers.
TEST(isLiveNoiseTest, LongNames) {
  for (std::size_t length : {255, 256, 257, 300, 5000}) {
    // Four bytes are left for the extension, so stem + ".DEB" has exactly the given length and
    // 255, 256 and 257 straddle the limit.
    const std::string stem(length - 4, 'A');
    SCOPED_TRACE(length);
    EXPECT_TRUE(isLiveNoise(stem + ".DEB"));
    EXPECT_FALSE(isLiveNoise(stem + ".ZIP"));
    EXPECT_TRUE(isLiveNoise(std::string(length, 'A')));
    // U+0130 in front makes the name non-ASCII, so long text that needs real Unicode lowering is
    // covered too.
    EXPECT_TRUE(isLiveNoise("\xC4\xB0" + stem + ".SIG"));
    EXPECT_TRUE(isLiveNoise("FISH-" + stem + "-LINUX-x.zip"));
  }
}

}  // namespace
