/*
 * Turns the counts of one package's comparison into category labels. labelsOf chooses and orders
 * them as pairs of base and count, and categorize has writeLabel spell each one in a stack buffer
 * before it is appended to the result. A base is a position in kLabelBases, so the enum, that
 * table and the field arithmetic must keep the same order.
 */
#include "compare/categorize.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "internal/text/literal_match.h"

bool looksLikeSourceArchive(std::string_view name) {
  return text::EndsWithAny(name, ".tar.gz", ".zip") &&
         (name.starts_with("v") || name.starts_with("refs/"));
}

// Extra versions are not looked at, so a package that differs in nothing else is still a match.
bool hasDifferences(const diffCounts& c) {
  std::int64_t n = c.OnlyInLive + c.OnlyInGo;
  for (std::size_t f = 0; f < kFieldCount; ++f)
    n += c.BothSet[f] + c.OneEmpty[f];
  return n > 0;
}

std::string countedLabel(std::string_view base, std::int64_t n) {
  std::string label(base);
  label.push_back('(');
  label.append(std::to_string(n));
  label.push_back(')');
  return label;
}

std::string_view labelBase(std::string_view label) {
  // Without a "(" find gives npos, and substr then keeps the whole label.
  return label.substr(0, label.find('('));
}

packageLabels labelsOf(bool goMissing, bool liveMissing, const diffCounts& c) {
  enum : std::uint8_t {
    kGoMissing,
    kLiveMissing,
    kMatch,
    kFieldsOnly,
    kGoExtraVersions,
    kLiveExtraVersions,
    kGoSourceArchives,
    kLiveExtraAssets,
    kGoExtraAssets,
  };
  // This ties only the enum's length to the table; the order of its names must be kept in step
  // with kLabelBases by hand.
  static_assert(kGoExtraAssets + 1 == kFirstFieldBase);
  packageLabels labels;
  auto add = [&labels](std::size_t base, std::int64_t count) {
    labels.Items[labels.Size++] = {static_cast<std::uint8_t>(base), count};
  };
  // Go is tested first, so a package missing on both sides gets "go-missing" alone.
  if (goMissing) {
    add(kGoMissing, -1);
  } else if (liveMissing) {
    add(kLiveMissing, -1);
  } else if (!hasDifferences(c)) {
    add(kMatch, -1);
  } else {
    if (c.OnlyInLive == 0 && c.OnlyInGo == 0) add(kFieldsOnly, -1);
    // The order must be the enum's from kGoExtraVersions on, as the index is added to it: i = 2
    // gives base 6, "go-has-source-tarballs".
    const std::int64_t counted[] = {c.GoExtraVersions, c.LiveExtraVersions,
                                    c.SourceArchivesOnlyInGo, c.OnlyInLive,
                                    c.OnlyInGo};
    for (std::size_t i = 0; i < std::size(counted); ++i) {
      if (counted[i] > 0) add(kGoExtraVersions + i, counted[i]);
    }
    for (std::size_t f = 0; f < kFieldCount; ++f) {
      // For f = 1 this is 9 + 2 = 11, "diff-arch", and the next base is "fill-arch".
      const std::size_t base = kFirstFieldBase + 2 * f;
      if (c.BothSet[f] > 0) add(base, c.BothSet[f]);
      if (c.OneEmpty[f] > 0) add(base + 1, c.OneEmpty[f]);
    }
  }
  return labels;
}

char* writeLabel(char* at, const packageLabel& l) {
  const std::string_view base = kLabelBases[l.Base];
  at = std::copy(base.begin(), base.end(), at);
  if (l.Count < 0) return at;
  *at++ = '(';
  // The digits are filled from the end, lowest first; 19 hold the largest int64_t, and the do loop
  // writes a zero count as "0".
  char digits[19];
  char* d = digits + sizeof digits;
  auto n = static_cast<std::uint64_t>(l.Count);
  do {
    *--d = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  at = std::copy(d, digits + sizeof digits, at);
  *at++ = ')';
  return at;
}

void categorize(packageDiff& d, const diffCounts& c) {
  const packageLabels labels = labelsOf(d.GoMissing, d.LiveMissing, c);
  d.Categories.reserve(d.Categories.size() + labels.Size);
  for (std::size_t i = 0; i < labels.Size; ++i) {
    char text[kLabelMaxSize];
    d.Categories.emplace_back(text, writeLabel(text, labels.Items[i]));
  }
}
