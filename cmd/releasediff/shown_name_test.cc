#include "cmd/releasediff/shown_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string shown(std::string_view name, nameStyle style) {
  std::string out = "<";
  appendShownName(out, name, style);
  return out;
}

TEST(ShownNameTest, TerminalEscapesControlsOnly) {
  const struct {
    std::string name;
    std::string want;
  } cases[] = {
      {"go1.22.linux-amd64.tar.gz", "go1.22.linux-amd64.tar.gz"},
      {"", ""},
      {"\x1b[2J\x1b]0;title\a", "\\x1b[2J\\x1b]0;title\\a"},
      {"a\nb\rc\td", "a\\nb\\rc\\td"},
      {"\b\f\v", "\\b\\f\\v"},
      {std::string("\0\x01\x1f", 3), "\\x00\\x01\\x1f"},
      {"del\x7f", "del\\x7f"},
      // C1 controls, CSI among them: the UTF-8 pairs C2 80 to C2 9F.
      {"\xc2\x9b"
       "31m",
       "\\u009b31m"},
      {"\xc2\x80\xc2\x9f", "\\u0080\\u009f"},
      // Next to C1 but not control: written as they are.
      {"\xc2\xa0nbsp", "\xc2\xa0nbsp"},
      {"caf\xc3\xa9", "caf\xc3\xa9"},
      {"zero\xe2\x80\x8bwidth", "zero\xe2\x80\x8bwidth"},
      // Invalid bytes stay raw, also a lone C2 before a control pair.
      {"\xff\xfe", "\xff\xfe"},
      {"\x9b", "\x9b"},
      {"end\xc2", "end\xc2"},
      {"\xc2\xc2\x9b", "\xc2\\u009b"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shown(c.name, nameStyle::terminal), "<" + c.want) << c.want;
    EXPECT_EQ(shown(c.name, nameStyle::raw), "<" + c.name) << c.want;
  }
}

}  // namespace
