// The cache-tree conformance cases of testdata/cache-suite.tar.gz: roots,
// month directories, discovery and reading, with links, loops, ".." in
// roots, odd names, missing sides and every scope. Each case is a working
// directory, the arguments and the expected standard output and exit
// status; the archive keeps the links, so it is unpacked afresh for a run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "testing/testutil.h"

namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

void appendUtf8(std::uint32_t c, std::string& out) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// A JSON array of strings, as the cases' args.json hold them (escapes and
// surrogate pairs included); nullopt for anything else. Written apart from
// the command's reader, which the cases test.
std::optional<std::vector<std::string>> parseStrings(const std::string& s) {
  std::size_t i = 0;
  const auto skipSpace = [&] {
    while (i < s.size() &&
           (s[i] == ' ' || s[i] == '\n' || s[i] == '\r' || s[i] == '\t')) {
      ++i;
    }
  };
  const auto hex4 = [&](std::uint32_t& v) {
    if (i + 4 > s.size()) return false;
    v = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = s[i++];
      v <<= 4;
      if (c >= '0' && c <= '9') {
        v |= static_cast<std::uint32_t>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        v |= static_cast<std::uint32_t>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        v |= static_cast<std::uint32_t>(c - 'A' + 10);
      } else {
        return false;
      }
    }
    return true;
  };
  std::vector<std::string> out;
  skipSpace();
  if (i >= s.size() || s[i++] != '[') return std::nullopt;
  skipSpace();
  if (i < s.size() && s[i] == ']') return out;
  for (;;) {
    skipSpace();
    if (i >= s.size() || s[i++] != '"') return std::nullopt;
    std::string v;
    for (;;) {
      if (i >= s.size()) return std::nullopt;
      const char c = s[i++];
      if (c == '"') break;
      if (c != '\\') {
        v.push_back(c);
        continue;
      }
      if (i >= s.size()) return std::nullopt;
      const char e = s[i++];
      const std::string simple = "\"\\/bfnrt";
      const std::string meant = "\"\\/\b\f\n\r\t";
      if (const std::size_t k = simple.find(e); k != std::string::npos) {
        v.push_back(meant[k]);
        continue;
      }
      std::uint32_t u = 0;
      if (e != 'u' || !hex4(u)) return std::nullopt;
      if (u >= 0xD800 && u < 0xDC00 && s.compare(i, 2, "\\u") == 0) {
        i += 2;
        std::uint32_t low = 0;
        if (!hex4(low) || low < 0xDC00 || low >= 0xE000) return std::nullopt;
        u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
      }
      appendUtf8(u, v);
    }
    out.push_back(std::move(v));
    skipSpace();
    if (i >= s.size()) return std::nullopt;
    if (s[i] == ']') return out;
    if (s[i++] != ',') return std::nullopt;
  }
}

TEST(CacheSuiteE2eTest, EveryCaseGivesItsReportAndStatus) {
  testutil::TempDir scratch;
  const std::string archive =
      std::string(RELEASEDIFF_SOURCE_DIR) + "/testdata/cache-suite.tar.gz";
  const testutil::runResult unpacked = testutil::run(
      "/bin/sh",
      {"sh", "-c", "exec tar -xzf \"$0\" -C \"$1\"", archive, scratch.path()},
      scratch.path());
  ASSERT_EQ(unpacked.Status, 0) << unpacked.Err;
  std::vector<fs::path> cases;
  for (const fs::directory_entry& e :
       fs::directory_iterator(scratch.sub("cache-suite"))) {
    if (e.is_directory()) cases.push_back(e.path());
  }
  std::sort(cases.begin(), cases.end());
  // The archive holds 195 cases; fewer means it was not unpacked whole.
  EXPECT_EQ(cases.size(), 195u);
  for (const fs::path& c : cases) {
    SCOPED_TRACE(c.filename().string());
    const std::optional<std::vector<std::string>> args =
        parseStrings(readAll(c / "args.json"));
    ASSERT_TRUE(args.has_value());
    const testutil::runResult r =
        testutil::runReleasediff(*args, (c / "w").string());
    EXPECT_FALSE(r.TimedOut);
    EXPECT_EQ(r.Out, readAll(c / "stdout"));
    EXPECT_EQ(std::to_string(r.Status) + "\n", readAll(c / "status"));
  }
}

}  // namespace
