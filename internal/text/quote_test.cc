#include "internal/text/quote.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace text {
namespace {

struct QuoteCase {
  std::string input;
  std::string want;
};

TEST(QuoteTest, Table) {
  const QuoteCase cases[] = {
      {"", R"("")"},
      {"abc", R"("abc")"},
      {"a b~", R"("a b~")"},
      // Quote and backslash.
      {"say \"hi\"", R"("say \"hi\"")"},
      {"C:\\dir\\", R"("C:\\dir\\")"},
      // The named control escapes.
      {"\a\b\f\n\r\t\v", R"("\a\b\f\n\r\t\v")"},
      // Other C0 controls and DEL.
      {std::string("\0", 1), R"("\x00")"},
      {"\x1b[0m", R"("\x1b[0m")"},
      {"\x1f", R"("\x1f")"},
      {"\x7f", R"("\x7f")"},
      // Bytes that are not valid UTF-8, each escaped on its own.
      {"\xff", R"("\xff")"},
      {"\xc3", R"("\xc3")"},
      {"\xc3(", R"("\xc3(")"},
      {"\xc0\xaf", R"("\xc0\xaf")"},                  // overlong '/'
      {"\xed\xa0\x80", R"("\xed\xa0\x80")"},          // encoded surrogate
      {"\xe2\x82", R"("\xe2\x82")"},                  // truncated sequence
      {"\xf4\x90\x80\x80", R"("\xf4\x90\x80\x80")"},  // above U+10FFFF
      // Printable non-ASCII is written as it is.
      {"caf\xc3\xa9", "\"caf\xc3\xa9\""},
      {"\xe6\x97\xa5\xe6\x9c\xac", "\"\xe6\x97\xa5\xe6\x9c\xac\""},
      {"\xf0\x9f\x98\x80", "\"\xf0\x9f\x98\x80\""},  // U+1F600, a symbol
      {"e\xcc\x81", "\"e\xcc\x81\""},                // combining U+0301
      {"\xc2\xb5s", "\"\xc2\xb5s\""},                // micro sign
      {"\xef\xbf\xbd", "\"\xef\xbf\xbd\""},          // an encoded U+FFFD
      // Code points outside L, M, N, P and S.
      {"\xc2\xa0", R"("\u00a0")"},  // no-break space
      {"\xc2\xad", R"("\u00ad")"},  // soft hyphen
      {"\xc2\x85", R"("\u0085")"},  // C1 control
      {"\xc2\x80\xc2\x9f", R"("\u0080\u009f")"},
      {"\xe2\x80\x8b", R"("\u200b")"},          // zero-width space
      {"\xe2\x80\xa8", R"("\u2028")"},          // line separator
      {"\xe3\x80\x80", R"("\u3000")"},          // ideographic space
      {"\xef\xbb\xbf", R"("\ufeff")"},          // byte order mark
      {"\xee\x80\x80", R"("\ue000")"},          // private use
      {"\xcd\xb8", R"("\u0378")"},              // unassigned
      {"\xf3\xb0\x80\x80", R"("\U000f0000")"},  // supplementary private use
      {"\xf4\x8f\xbf\xbf", R"("\U0010ffff")"},
      {"\xf3\xa0\x80\x81", R"("\U000e0001")"},  // format character
      // Escapes between runs of plain text.
      {"a\tb\xffz\xc2\xa0\"end", R"("a\tb\xffz\u00a0\"end")"},
  };
  for (const QuoteCase& c : cases) {
    EXPECT_EQ(Quote(c.input), c.want) << "input bytes: " << c.input;
  }
}

TEST(QuoteTest, AppendKeepsWhatIsThere) {
  std::string out = "x=";
  AppendQuoted(out, "\n");
  AppendQuoted(out, "");
  EXPECT_EQ(out, R"(x="\n""")");
}

TEST(QuoteTest, IsPrintable) {
  const struct {
    char32_t cp;
    bool want;
  } cases[] = {
      {U' ', true},     {U'A', true},      {U'~', true},      {0x00E9, true},
      {0x0301, true},   {0x0903, true},    {0x20DD, true},    {0x00B2, true},
      {0x2160, true},   {0x20AC, true},    {0x1F600, true},   {0xFFFD, true},
      {0x0000, false},  {0x0009, false},   {0x007F, false},   {0x0085, false},
      {0x00A0, false},  {0x2028, false},   {0x2029, false},   {0x200B, false},
      {0xFEFF, false},  {0xE000, false},   {0x0378, false},   {0xD800, false},
      {0xE0001, false}, {0x10FFFF, false}, {0x110000, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsPrintable(c.cp), c.want)
        << std::hex << "U+" << static_cast<std::uint32_t>(c.cp);
  }
}

}  // namespace
}  // namespace text
