#include "internal/classify/classify.h"

#include <gtest/gtest.h>

#include <string>

namespace classify {
namespace {

std::string asciiUpper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

TEST(IsMetaAssetTest, Table) {
  struct Case {
    std::string name;
    bool meta;
  };
  const Case cases[] = {
      {"tool-1.0-linux-amd64.tar.gz", false},
      {"tool_1.0_checksums.txt", true},
      {"SHA256SUMS", true},
      {"tool.tar.gz.SHA256", true},
      {"tool.tar.gz.minisig", true},
      {"tool.LICENSE", true},
      {"tool.License", true},
      {"tool.license", true},
      {"tool.README.md", true},
      {"INSTALL.SH", true},
      {"scripts/install.sh", false},
      {"install.sh.zip", false},
      {"tool.b3sums", false},
      {"B3SUMS", true},
      {"tool-1.0-src.tar.gz", true},
      {"tool-src-1.0.tar.gz", false},
      {"src-1.0.zip", false},
      {"tool_1.0_amd64.deb", false},
      {"tool.gpg", false},
      {"tool-1.0-docs-html.zip", false},
      {"tool", false},
      {"LICENSE", false},
      {"", false},
      {"tool-linux-amd64-rocm.tgz", false},
      {"fish-3.7.1-linux-x86_64.tar.xz", false},
      // Suffixes count only at the end.
      {"tool.txt.zip", false},
      {"tool.sig.tar.gz", false},
      {"tool_src.tar.bz2", false},
      {"tool.ts", false},
      {"tool.d.ts", true},
      {"tool.json.sig", true},
      // A source archive's suffix needs the separator before "src"; the
      // parts are found where they start, at the name's ends as well.
      {"src.tar.gz", false},
      {"toolsrc.zip", false},
      {"x_src.tar.xz", true},
      {"buildable-artifact", true},
      {"uildable-artifact", false},
      {"hchecksums", true},
      {"h", false},
      {"sha256su", false},
      {"tool.sha512sum.zip", true},
      // Non-ASCII capitals lower by the Unicode simple mapping: U+0130 to
      // "i" and KELVIN SIGN to "k".
      {"\xC4\xB0NSTALL.SH", true},
      {"CHEC\xE2\x84\xAASUMS", true},
      {"tool.\xC4\xB0nstall.sh", false},
      // An invalid byte lowers to U+FFFD and matches nothing.
      {"\xFFinstall.sh", false},
      {"tool\xFF.sig", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsMetaAsset(c.name), c.meta) << c.name;
  }
}

// Each pattern on its own, in the case it is written and in capitals.
TEST(IsMetaAssetTest, EveryPattern) {
  const std::string suffixes[] = {
      ".txt",        ".sha256",     ".sha256sum", ".sha512",     ".sha512sum",
      ".md5",        ".md5sum",     ".sig",       ".asc",        ".pem",
      ".sbom",       ".spdx",       ".json.sig",  ".sigstore",   ".minisig",
      "_src.tar.gz", "_src.tar.xz", "_src.zip",   "-src.tar.gz", "-src.tar.xz",
      "-src.zip",    ".d.ts",       ".pub"};
  for (const std::string& suffix : suffixes) {
    EXPECT_TRUE(IsMetaAsset("tool-1.0" + suffix)) << suffix;
    EXPECT_TRUE(IsMetaAsset(asciiUpper("tool-1.0" + suffix))) << suffix;
    EXPECT_FALSE(IsMetaAsset("tool-1.0" + suffix.substr(0, suffix.size() - 1)))
        << suffix;
  }
  const std::string substrings[] = {"checksums", "sha256sum",
                                    "sha512sum", "buildable-artifact",
                                    ".license",  ".readme"};
  for (const std::string& part : substrings) {
    EXPECT_TRUE(IsMetaAsset("tool" + part + "-x.zip")) << part;
    EXPECT_TRUE(IsMetaAsset(asciiUpper("tool" + part + "-x.zip"))) << part;
  }
  const std::string exact[] = {"install.sh", "install.ps1", "compat.json",
                               "b3sums", "dist-manifest.json"};
  for (const std::string& name : exact) {
    EXPECT_TRUE(IsMetaAsset(name)) << name;
    EXPECT_TRUE(IsMetaAsset(asciiUpper(name))) << name;
    EXPECT_FALSE(IsMetaAsset("x" + name)) << name;
    EXPECT_FALSE(IsMetaAsset(name + "x")) << name;
  }
}

// The two parts a caller with a scan of its own asks, asked as such a
// caller asks them (at every anchor byte), give the whole test's answer.
TEST(IsMetaAssetLoweredTest, PartsMakeTheWhole) {
  const std::string names[] = {"tool-1.0.txt",
                               "tool.sha256sum.zip",
                               "x-checksums-y.zip",
                               "sha512su.zip",
                               "buildable-artifact",
                               "uildable-artifact.zip",
                               ".license",
                               "tool.readme.md",
                               "tool.read.md",
                               "install.sh",
                               "b3sums",
                               "tool-1.0-src.zip",
                               "tool-linux.zip",
                               "h",
                               "",
                               "a-b.c_d.hh",
                               "-",
                               "ch"};
  for (const std::string& n : names) {
    bool part = false;
    for (std::size_t i = 0; i < n.size(); ++i) {
      for (const char anchor : kMetaPartAnchors) {
        if (n[i] == anchor) part = part || MetaPartAt(n, i);
      }
    }
    EXPECT_EQ(HasMetaSuffixOrName(n) || part, IsMetaAssetLowered(n)) << n;
  }
}

TEST(IsMetaAssetLoweredTest, TakesTheNameAsGiven) {
  EXPECT_TRUE(IsMetaAssetLowered("sha256sums"));
  EXPECT_FALSE(IsMetaAssetLowered("SHA256SUMS"));
  EXPECT_FALSE(IsMetaAssetLowered("INSTALL.SH"));
}

}  // namespace
}  // namespace classify
