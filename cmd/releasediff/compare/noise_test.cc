#include "compare/noise.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// The rule as it reads, on ASCII names: for the verdict's dispatch on the
// last byte and on the byte after a separator, and the order of its tests.
bool plainNoise(std::string n) {
  for (char& c : n) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  auto has = [&n](std::string_view part) {
    return n.find(part) != std::string::npos;
  };
  auto endsAny = [&n](std::initializer_list<std::string_view> suffixes) {
    for (std::string_view s : suffixes) {
      if (std::string_view(n).ends_with(s)) return true;
    }
    return false;
  };
  auto hasAny = [&has](std::initializer_list<std::string_view> parts) {
    for (std::string_view p : parts) {
      if (has(p)) return true;
    }
    return false;
  };
  const bool meta =
      endsAny({".txt",        ".sha256",     ".sha512",     ".md5",
               ".sha256sum",  ".sha512sum",  ".md5sum",     ".pem",
               ".sbom",       ".sig",        ".json.sig",   ".minisig",
               ".asc",        ".spdx",       ".sigstore",   "_src.tar.gz",
               "_src.tar.xz", "-src.tar.gz", "-src.tar.xz", "_src.zip",
               "-src.zip",    ".d.ts",       ".pub"}) ||
      n == "install.sh" || n == "install.ps1" || n == "compat.json" ||
      n == "b3sums" || n == "dist-manifest.json" ||
      hasAny({"checksums", "sha256sum", "sha512sum", "buildable-artifact",
              ".license", ".readme"});
  return endsAny({".deb", ".rpm", ".gpg"}) || n.starts_with("src-") ||
         hasAny({"-src-", "_src.", ".src.", "-docs-", "-rocm", "-jetpack"}) ||
         !has(".") || (n.starts_with("fish-") && has("-linux-")) || meta;
}

TEST(isLiveNoiseTest, Table) {
  struct Case {
    std::string name;
    bool noise;
  };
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

// Names made of every pattern of the rule, whole and cut by a byte at
// either end, after an ordinary stem and after "fish-", in pairs, as
// written and in capitals.
TEST(isLiveNoiseTest, AgreesWithTheRuleAsItReads) {
  const std::vector<std::string> patterns = {
      ".deb",        ".rpm",        ".gpg",
      "src-",        "-src-",       "_src.",
      ".src.",       "-docs-",      "-rocm",
      "-jetpack",    "-linux-",     "checksums",
      "sha256sum",   "sha512sum",   "buildable-artifact",
      ".license",    ".readme",     ".txt",
      ".sha256",     ".sha512",     ".md5",
      ".sha256sum",  ".sha512sum",  ".md5sum",
      ".pem",        ".sbom",       ".sig",
      ".json.sig",   ".minisig",    ".asc",
      ".spdx",       ".sigstore",   "_src.tar.gz",
      "_src.tar.xz", "-src.tar.gz", "-src.tar.xz",
      "_src.zip",    "-src.zip",    ".d.ts",
      ".pub",        "install.sh",  "install.ps1",
      "compat.json", "b3sums",      "dist-manifest.json",
      ".tar.gz",     ".zip"};
  std::vector<std::string> pieces = {"", "-", ".", "_", "h", "x"};
  for (const std::string& p : patterns) {
    pieces.push_back(p);
    pieces.push_back(p.substr(1));
    pieces.push_back(p.substr(0, p.size() - 1));
  }
  std::size_t noisy = 0;
  std::size_t names = 0;
  for (const char* stem : {"", "tool-1.0", "fish-"}) {
    for (const std::string& a : pieces) {
      for (const std::string& b : pieces) {
        std::string name = stem + a + b;
        for (int upper = 0; upper < 2; ++upper) {
          if (upper) {
            for (char& c : name) {
              if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            }
          }
          const bool want = plainNoise(name);
          ASSERT_EQ(isLiveNoise(name), want) << name;
          noisy += want ? 1 : 0;
          ++names;
        }
      }
    }
  }
  // Both verdicts are well represented.
  EXPECT_GT(noisy, names / 10);
  EXPECT_LT(noisy, names - names / 10);
}

// A part is found wherever it stands, across the scan's blocks.
TEST(isLiveNoiseTest, PartsAtEveryPlace) {
  for (std::size_t at = 0; at < 50; ++at) {
    const std::string stem(at, 'A');
    SCOPED_TRACE(at);
    EXPECT_FALSE(isLiveNoise(stem + ".ZIP"));
    EXPECT_TRUE(isLiveNoise(stem + "-DOCS-x.zip"));
    EXPECT_TRUE(isLiveNoise(stem + "CHECKSUMS.zip"));
    EXPECT_TRUE(isLiveNoise(stem + "_src.zip"));
    EXPECT_FALSE(isLiveNoise(stem + "-linux-x.zip"));
    EXPECT_TRUE(isLiveNoise("fish-" + stem + "-linux-x.zip"));
  }
}

// Names at the ends of the 16-byte scan's blocks and of its buffer, and
// long names, which take the heap path, give the same answers.
TEST(isLiveNoiseTest, LongNames) {
  for (std::size_t length :
       {15, 16, 17, 32, 33, 240, 241, 255, 256, 257, 300, 5000}) {
    const std::string stem(length - 4, 'A');
    SCOPED_TRACE(length);
    EXPECT_TRUE(isLiveNoise(stem + ".DEB"));
    EXPECT_FALSE(isLiveNoise(stem + ".ZIP"));
    EXPECT_TRUE(isLiveNoise(std::string(length, 'A')));
    EXPECT_TRUE(isLiveNoise("\xC4\xB0" + stem + ".SIG"));
    EXPECT_TRUE(isLiveNoise("FISH-" + stem + "-LINUX-x.zip"));
  }
}

}  // namespace
