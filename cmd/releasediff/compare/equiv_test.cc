/*
 * Table-driven checks of the three field equivalences, called through their inline entry points,
 * so byte-identical pairs end at the first byte test and the others go on to the spelling checks.
 * Each table feeds one helper that asks the relation in both orders. OS and architecture rows
 * cover both lowering routes, eight-byte words and the general text path, while extension rows pin
 * down that letter case counts.
 */
#include "compare/equiv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct PairCase {
  // Owning strings keep an explicit length, so a value with embedded NUL bytes reaches the check
  // whole; a plain literal would stop at the first NUL.
  std::string a, b;
  bool equivalent;
};

// Every relation is symmetric, so each pair is judged in both orders.
void expectPairs(bool (*equiv)(std::string_view, std::string_view),
                 const std::vector<PairCase>& cases) {
  for (const PairCase& c : cases) {
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the message
    // names the pair in the order asked.
    EXPECT_EQ(equiv(c.a, c.b), c.equivalent) << c.a << " vs " << c.b;
    EXPECT_EQ(equiv(c.b, c.a), c.equivalent) << c.b << " vs " << c.a;
  }
}

// "MacOS" and "OSX" lower to macos and osx, which both read as darwin. Aliases match whole values
// only, so "macosx" and "win32" stay themselves. A non-ASCII byte makes even a short value leave
// the word path.
TEST(equivOSTest, Pairs) {
  const std::vector<PairCase> cases = {
      {"DARWIN", "darwin", true},
      {"DARWIN", "macos", true},
      {"Linux", "linux", true},
      {"linux", "", false},
      {"", "", true},
      {"darwin", "macos", true},
      {"darwin", "mac", true},
      {"darwin", "osx", true},
      {"macos", "osx", true},
      {"MacOS", "OSX", true},
      {"macosx", "darwin", false},
      {"windows", "win", true},
      {"WIN", "Windows", true},
      {"win32", "windows", false},
      {"win32", "win", false},
      {"win32", "WIN32", true},
      {" darwin", "darwin", false},
      {"linux", "darwin", false},
      {"freebsd", "FreeBSD", true},
      // Non-ASCII capitals lower by the simple mapping.
      {"W\xC4\xB0N", "windows", true},
      {"L\xC4\xB0NUX", "linux", true},
      {"\u212AFREEBSD", "kfreebsd", true},  // KELVIN SIGN
      // Invalid bytes all lower to U+FFFD.
      {"os\xFF", "os\xFE", true},
      {"os\xFF", "os", false},
      {"\xFF", "\xEF\xBF\xBD", true},
      {"MacOSX", "macosx", true},
  };
  expectPairs(equivOS, cases);
}

// "AMD64" with three NULs lowers to the same word as "amd64", but its size is 8, not 5, so no
// alias matches.
TEST(equivArchTest, Pairs) {
  const std::vector<PairCase> cases = {
      {"AMD64", "x64", true},
      {"AMD64", "x86_64", true},
      {"x64", "x86_64", true},
      {"X86_64", "amd64", true},
      {"x86", "x86_64", false},
      {"i686", "386", true},
      {"i386", "x86", true},
      {"I686", "X86", true},
      {"arm64", "aarch64", true},
      {"ARM64", "AArch64", true},
      {"armv8", "arm64", false},
      {"armhf", "armv7", false},
      {"ARMV7L", "armv7", true},
      {"armv6l", "armv6", true},
      {"armv6", "armv7", false},
      {"armv6l", "armv7l", false},
      {"amd64", "", false},
      {"", "", true},
      {"Riscv64", "riscv64", true},
      {"amd64 ", "amd64", false},
      {"ARMHF", "armhf", true},
      // Eight bytes and fewer are judged as words, which keep the size:
      // a NUL byte is part of the value.
      {"RISCV64X", "riscv64x", true},
      {"RISCV64XY", "riscv64xy", true},
      {std::string("x64\0", 4), "x64", false},
      {std::string("x64\0", 4), "x86_64", false},
      {std::string("AMD64\0\0\0", 8), std::string("x64\0\0\0\0\0", 8), false},
      {"I686", "i386", true},
  };
  expectPairs(equivArch, cases);
}

// One dot goes before the tgz test: "..tgz" becomes ".tgz", which is not the alias.
TEST(equivExtTest, Pairs) {
  const std::vector<PairCase> cases = {
      {".tar.gz", "tar.gz", true},  {".tgz", "tar.gz", true},
      {"tgz", "tar.gz", true},      {"tgz", ".tgz", true},
      {"TGZ", "tar.gz", false},     {".ZIP", "zip", false},
      {".zip", "zip", true},        {".", "", true},
      {"..zip", "zip", false},      {"..zip", ".zip", false},
      {"..tgz", "tar.gz", false},   {"", "", true},
      {"zip", "", false},           {"tar.gz", "tar.xz", false},
      {".TGZ", "TGZ", true},        {".Tar.Gz", "Tar.Gz", true},
      {".Tar.Gz", "tar.gz", false},
  };
  expectPairs(equivExt, cases);
}

// Values longer than any stack buffer still lower correctly.
TEST(equivOSTest, LongValues) {
  for (std::size_t length : {255, 256, 257, 1000}) {
    const std::string upper(length, 'X');
    const std::string lower(length, 'x');
    EXPECT_TRUE(equivOS(upper, lower)) << length;
    EXPECT_TRUE(equivArch(upper, lower)) << length;
    // One extra byte must still tell the values apart, which a lowering cut off at a fixed length
    // would miss.
    EXPECT_FALSE(equivOS(upper, lower + "x")) << length;
  }
}

}  // namespace
