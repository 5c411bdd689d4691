// End-to-end runs with standard output on a terminal: names from the caches
// that hold control characters are written escaped, so they can neither
// drive the terminal, forge report lines nor read backwards; into a pipe
// they stay raw.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/testutil.h"

namespace {

using testutil::runReleasediffTo;
using testutil::stdoutTarget;
using testutil::TempDir;
using testutil::writeFile;

// A package whose name holds ESC, CR, LF, BEL and the C1 control CSI.
const std::string kPackage = "p\x1b[31m\r\n\a\xc2\x9bx";
const std::string kShownPackage = "p\\x1b[31m\\r\\n\\a\\u009bx";

// An asset only in LIVE that sets the terminal's title, one only in Go that
// clears the screen by CSI, and a shared one, with a line break in its name,
// whose os disagrees.
const char kLive[] =
    R"({"releases":[)"
    R"({"version":"1.0","name":"t\u001b]0;pwned\u0007.tgz","os":"linux"},)"
    R"({"version":"1.0","name":"s\r\n=== forged ===.tgz","os":"linux"}]})";
const char kGo[] =
    R"({"releases":[)"
    R"({"version":"1.0","name":"g\u009b2J.tgz","os":"linux"},)"
    R"({"version":"1.0","name":"s\r\n=== forged ===.tgz","os":"windows"}]})";

struct tree {
  TempDir dir;
  tree() {
    writeFile(dir.sub("live/2026-03/" + kPackage + ".json"), kLive);
    writeFile(dir.sub("go/2026-03/" + kPackage + ".json"), kGo);
  }
  std::vector<std::string> args(std::vector<std::string> options) const {
    std::vector<std::string> a = {"-live", dir.sub("live"), "-go",
                                  dir.sub("go")};
    a.insert(a.end(), options.begin(), options.end());
    return a;
  }
};

// The detail report with each name written by `name`.
std::string details(std::string (*name)(const std::string&)) {
  return "=== " + name(kPackage) +
         " ===\n"
         "  Categories: live-extra-assets(1), go-extra-assets(1), "
         "diff-os(1)\n"
         "  Live: 2 assets, 1 versions  |  Go: 2 assets, 1 versions\n"
         "  Only in LIVE (1):\n"
         "    - " +
         name("t\x1b]0;pwned\a.tgz") +
         "\n"
         "  Only in Go (1):\n"
         "    - " +
         name(
             "g\xc2\x9b"
             "2J.tgz") +
         "\n"
         "  DISAGREE os (1):\n"
         "    - " +
         name("s\r\n=== forged ===.tgz") +
         ": live=\"linux\" go=\"windows\"\n"
         "\n";
}

std::string raw(const std::string& s) { return s; }

std::string escaped(const std::string& s) {
  if (s == kPackage) return kShownPackage;
  if (s == "t\x1b]0;pwned\a.tgz") return "t\\x1b]0;pwned\\a.tgz";
  if (s ==
      "g\xc2\x9b"
      "2J.tgz")
    return "g\\u009b2J.tgz";
  if (s == "s\r\n=== forged ===.tgz") return "s\\r\\n=== forged ===.tgz";
  ADD_FAILURE() << "no escaped form for " << s;
  return s;
}

std::string summary(const std::string& shownName, std::size_t padding) {
  return "=== COMPARISON SUMMARY ===\n"
         "Total packages: 1\n"
         "\n"
         "  diff-os                        1\n"
         "  go-extra-assets                1\n"
         "  live-extra-assets              1\n"
         "\n"
         "=== PER-PACKAGE CATEGORIES ===\n" +
         shownName + std::string(padding, ' ') +
         " live-extra-assets(1), go-extra-assets(1), diff-os(1)\n";
}

TEST(TerminalE2eTest, NamesAreEscapedOnATerminal) {
  tree t;
  const auto d =
      runReleasediffTo(stdoutTarget::kTerminal, t.args({}), t.dir.path());
  EXPECT_EQ(d.Status, 0);
  EXPECT_EQ(d.Out, details(escaped));
  // The name column is padded by the escaped text: 22 characters.
  const auto s = runReleasediffTo(stdoutTarget::kTerminal, t.args({"-summary"}),
                                  t.dir.path());
  EXPECT_EQ(s.Status, 0);
  EXPECT_EQ(s.Out, summary(kShownPackage, 3));
}

TEST(TerminalE2eTest, NamesStayRawIntoAPipe) {
  tree t;
  const auto d =
      runReleasediffTo(stdoutTarget::kPipe, t.args({}), t.dir.path());
  EXPECT_EQ(d.Status, 0);
  EXPECT_EQ(d.Out, details(raw));
  // 11 code points: padded by 14.
  const auto s =
      runReleasediffTo(stdoutTarget::kPipe, t.args({"-summary"}), t.dir.path());
  EXPECT_EQ(s.Status, 0);
  EXPECT_EQ(s.Out, summary(kPackage, 14));
}

// Names with bidirectional controls, which would make them read as other
// names: an override and isolates in LIVE's, the Arabic letter mark and the
// marks in Go's. The package name is 5 code points, 10 characters escaped.
TEST(TerminalE2eTest, DirectionControlsAreEscapedOnATerminal) {
  TempDir dir;
  const std::string package =
      "ab\xe2\x80\xae"
      "dc";
  writeFile(dir.sub("live/2026-03/" + package + ".json"),
            R"({"releases":[{"version":"1.0",)"
            R"("name":"x\u2067\u202egz.exe\u2069.tgz"}]})");
  writeFile(dir.sub("go/2026-03/" + package + ".json"),
            R"({"releases":[{"version":"1.0",)"
            R"("name":"\u061cy\u200e\u200f.tgz"}]})");
  const std::vector<std::string> args = {"-live", dir.sub("live"), "-go",
                                         dir.sub("go")};
  const std::string liveName =
      "x\xe2\x81\xa7\xe2\x80\xae"
      "gz.exe\xe2\x81\xa9.tgz";
  const std::string goName = "\xd8\x9cy\xe2\x80\x8e\xe2\x80\x8f.tgz";
  const struct {
    stdoutTarget target;
    std::string package, liveName, goName;
    std::size_t padding;
  } cases[] = {
      {stdoutTarget::kTerminal, "ab\\u202edc",
       "x\\u2067\\u202egz.exe\\u2069.tgz", "\\u061cy\\u200e\\u200f.tgz", 15},
      {stdoutTarget::kPipe, package, liveName, goName, 20},
  };
  for (const auto& c : cases) {
    const auto d = runReleasediffTo(c.target, args, dir.path());
    EXPECT_EQ(d.Status, 0);
    EXPECT_EQ(d.Out, "=== " + c.package +
                         " ===\n"
                         "  Categories: live-extra-assets(1), "
                         "go-extra-assets(1)\n"
                         "  Live: 1 assets, 1 versions  |  Go: 1 assets, 1 "
                         "versions\n"
                         "  Only in LIVE (1):\n"
                         "    - " +
                         c.liveName +
                         "\n"
                         "  Only in Go (1):\n"
                         "    - " +
                         c.goName + "\n\n")
        << c.package;
    auto summaryArgs = args;
    summaryArgs.push_back("-summary");
    const auto s = runReleasediffTo(c.target, summaryArgs, dir.path());
    EXPECT_EQ(s.Status, 0);
    EXPECT_EQ(s.Out,
              "=== COMPARISON SUMMARY ===\n"
              "Total packages: 1\n"
              "\n"
              "  go-extra-assets                1\n"
              "  live-extra-assets              1\n"
              "\n"
              "=== PER-PACKAGE CATEGORIES ===\n" +
                  c.package + std::string(c.padding, ' ') +
                  " live-extra-assets(1), go-extra-assets(1)\n")
        << c.package;
  }
}

}  // namespace
