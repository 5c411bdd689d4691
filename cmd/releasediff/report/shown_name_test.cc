#include "report/shown_name.h"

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
      // Bidirectional controls, which could make a name read as another:
      // the Arabic letter mark, the marks, embeddings, overrides, isolates.
      {"\xd8\x9c\xe2\x80\x8e\xe2\x80\x8f", "\\u061c\\u200e\\u200f"},
      {"exe.\xe2\x80\xaegpj", "exe.\\u202egpj"},
      {"\xe2\x80\xaa\xe2\x80\xab\xe2\x80\xac\xe2\x80\xad",
       "\\u202a\\u202b\\u202c\\u202d"},
      {"\xe2\x81\xa6\xe2\x81\xa7\xe2\x81\xa8\xe2\x81\xa9",
       "\\u2066\\u2067\\u2068\\u2069"},
      // Their neighbours are not controls: U+061B, U+200D, U+2010, U+2029,
      // U+202F, U+2065, U+206A.
      {"\xd8\x9b\xe2\x80\x8d\xe2\x80\x90\xe2\x80\xa9\xe2\x80\xaf",
       "\xd8\x9b\xe2\x80\x8d\xe2\x80\x90\xe2\x80\xa9\xe2\x80\xaf"},
      {"\xe2\x81\xa5\xe2\x81\xaa", "\xe2\x81\xa5\xe2\x81\xaa"},
      // A truncated sequence stays raw; a whole one after a stray byte is
      // still escaped.
      {"a\xe2\x80", "a\xe2\x80"},
      {"a\xd8", "a\xd8"},
      {"\xe2\xe2\x80\xae", "\xe2\\u202e"},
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
    EXPECT_EQ(shown(c.name, nameStyle::kTerminal), "<" + c.want) << c.want;
    EXPECT_EQ(shown(c.name, nameStyle::kRaw), "<" + c.name) << c.want;
  }
}

}  // namespace
