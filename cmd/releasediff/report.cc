/*
 * Turns comparison results into two text reports, written piece by piece into one shared output
 * buffer. The summary tallies labels over all packages and then lists each package with its own
 * labels. The detail report walks the packages in the order given and, for each, prints counts,
 * the two one-sided asset lists and the field disagreements grouped by field. Long lists are
 * either cut at a fixed limit or sampled with the caller's random generator, whose state advances
 * from list to list, so the order of the printing calls affects which entries a given seed picks.
 */
#include "cmd/releasediff/report.h"

#include <algorithm>
#include <map>
#include <string>

#include "cmd/releasediff/categorize.h"
#include "cmd/releasediff/sample.h"
#include "internal/text/quote.h"
#include "internal/text/utf8.h"

namespace {

// `s` padded on the right with spaces to `width` code points; a longer text
// is written whole.
void writePadded(outputBuffer& out, std::string_view s, std::size_t width) {
  // The text goes out before the padding, and the test on n keeps the unsigned subtraction from
  // wrapping: with width 25, a name of 30 code points gets no padding, one of 22 gets three
  // spaces.
  writeOutput(out, s);
  const std::size_t n = text::CountCodePoints(s);
  if (n < width) out.Data.append(width - n, ' ');
}

// `name` as `style` shows it, padded like writePadded when `width` is not 0.
void writeName(outputBuffer& out, std::string_view name, nameStyle style,
               std::size_t width = 0) {
  // Declared outside the if because name is made to view it, and that view is read by the writes
  // below.
  std::string shown;
  if (style != nameStyle::kRaw) {
    appendShownName(shown, name, style);
    name = shown;
  }
  if (width == 0) {
    writeOutput(out, name);
  } else {
    writePadded(out, name, width);
  }
}

void writeNumber(outputBuffer& out, std::int64_t n) {
  writeOutput(out, std::to_string(n));
}

void writeJoined(outputBuffer& out, const std::vector<std::string>& items) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) writeOutput(out, ", ");
    writeOutput(out, items[i]);
  }
}

// Sampling applies when 0 < sampleN < size.
bool samples(std::int64_t sampleN, std::size_t size) {
  // The first test rules out 0, which would otherwise pass as smaller than any non-empty list.
  // Asking for 5 of 5 or 5 of 3 is not sampling, so callers then take their unsampled path.
  return sampleN > 0 && static_cast<std::uint64_t>(sampleN) < size;
}

}  // namespace

void printSummary(const std::vector<packageDiff>& diffs, nameStyle names,
                  outputBuffer& out) {
  // The keys are views, so the text behind the label bases has to stay alive until the counts are
  // printed. Each label adds one, so a package with several labels counts under several bases and
  // the counts need not add up to the package total.
  std::map<std::string_view, std::int64_t> counts;  // ordered byte-wise
  for (const packageDiff& d : diffs) {
    for (const std::string& label : d.Categories) ++counts[labelBase(label)];
  }
  writeOutput(out, "=== COMPARISON SUMMARY ===\n");
  writeOutput(out, "Total packages: ");
  writeNumber(out, static_cast<std::int64_t>(diffs.size()));
  writeOutput(out, "\n\n");
  for (const auto& [base, count] : counts) {
    writeOutput(out, "  ");
    writePadded(out, base, 30);
    writeOutput(out, " ");
    writeNumber(out, count);
    writeOutput(out, "\n");
  }
  writeOutput(out, "\n=== PER-PACKAGE CATEGORIES ===\n");
  for (const packageDiff& d : diffs) {
    writeName(out, d.Name, names, 25);
    writeOutput(out, " ");
    writeJoined(out, d.Categories);
    writeOutput(out, "\n");
  }
}

void printAssetList(std::string_view label,
                    const std::vector<std::string>& items, std::int64_t sampleN,
                    nameStyle names, std::mt19937_64& rng, outputBuffer& out) {
  if (items.empty()) return;
  writeOutput(out, "  ");
  writeOutput(out, label);
  writeOutput(out, " (");
  writeNumber(out, static_cast<std::int64_t>(items.size()));
  writeOutput(out, "):\n");
  if (samples(sampleN, items.size())) {
    // Views into items, which avoids copying names. They are sorted by stored bytes, before
    // writeName applies the style.
    std::vector<std::string_view> picked;
    for (std::size_t i :
         sampleIndices(items.size(), static_cast<std::size_t>(sampleN), rng)) {
      picked.push_back(items[i]);
    }
    std::sort(picked.begin(), picked.end());
    for (std::string_view name : picked) {
      writeOutput(out, "    - ");
      writeName(out, name, names);
      writeOutput(out, "\n");
    }
    writeOutput(out, "    ... sampled ");
    writeNumber(out, sampleN);
    writeOutput(out, " of ");
    writeNumber(out, static_cast<std::int64_t>(items.size()));
    writeOutput(out, " (run again for different sample)\n");
    return;
  }
  // A list of 23 shows 20 entries and then "... and 3 more"; one of exactly 20 gets no closing
  // line.
  const std::size_t shown =
      std::min(items.size(), static_cast<std::size_t>(kListLimit));
  for (std::size_t i = 0; i < shown; ++i) {
    writeOutput(out, "    - ");
    writeName(out, items[i], names);
    writeOutput(out, "\n");
  }
  if (items.size() > shown) {
    writeOutput(out, "    ... and ");
    writeNumber(out, static_cast<std::int64_t>(items.size() - shown));
    writeOutput(out, " more\n");
  }
}

namespace {

// Expects a non-empty list of one field's disagreements. Only a sampleN of exactly 0 cuts the
// list; a sampleN at or above the list's size prints every entry, so 50 on a list of 30 shows all
// 30.
void printFieldDiffItems(const std::vector<const fieldDiff*>& fds,
                         std::int64_t sampleN, nameStyle names,
                         std::mt19937_64& rng, outputBuffer& out) {
  const bool sampling = samples(sampleN, fds.size());
  std::vector<const fieldDiff*> items;
  if (sampling) {
    for (std::size_t i :
         sampleIndices(fds.size(), static_cast<std::size_t>(sampleN), rng)) {
      items.push_back(fds[i]);
    }
    // Entries with equal filenames may come out in any order, since std::sort is not stable.
    std::sort(items.begin(), items.end(),
              [](const fieldDiff* a, const fieldDiff* b) {
                return a->Filename < b->Filename;
              });
  }
  // Both operands are lvalues, so this binds to one of the vectors without copying it.
  const std::vector<const fieldDiff*>& shown = sampling ? items : fds;
  std::string line;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    // Reached only when an entry beyond the limit exists, so the remainder printed is at least 1.
    if (sampleN == 0 && i == static_cast<std::size_t>(kListLimit)) {
      writeOutput(out, "    ... and ");
      writeNumber(out, static_cast<std::int64_t>(fds.size()) - kListLimit);
      writeOutput(out, " more\n");
      break;
    }
    line = "    - ";
    appendShownName(line, shown[i]->Filename, names);
    line.append(": live=");
    text::AppendQuoted(line, shown[i]->Live);
    line.append(" go=");
    text::AppendQuoted(line, shown[i]->Go);
    line.push_back('\n');
    writeOutput(out, line);
  }
  if (sampling) {
    writeOutput(out, "    ... sampled ");
    writeNumber(out, sampleN);
    writeOutput(out, " of ");
    writeNumber(out, static_cast<std::int64_t>(fds.size()));
    writeOutput(out, "\n");
  }
}

}  // namespace

// Splits the disagreements by field in one pass: those with both values set are kept for listing,
// the others only counted. The stored pointers refer into diffs, which must stay unchanged during
// the call.
void printFieldDiffs(const std::vector<fieldDiff>& diffs, std::int64_t sampleN,
                     nameStyle names, std::mt19937_64& rng, outputBuffer& out) {
  if (diffs.empty()) return;
  std::vector<const fieldDiff*> real[kFieldCount];
  std::int64_t fill[kFieldCount] = {};
  for (const fieldDiff& fd : diffs) {
    const auto f = fieldIndex(fd.Field);
    if (fd.BothSet) {
      real[f].push_back(&fd);
    } else {
      ++fill[f];
    }
  }
  // Walking the table rather than diffs gives the headings a fixed field order, whatever order the
  // disagreements arrive in. A field without entries prints nothing and draws nothing from rng.
  for (const fieldInfo& info : kComparedFields) {
    const auto f = fieldIndex(info.Field);
    if (real[f].empty()) continue;
    writeOutput(out, "  DISAGREE ");
    writeOutput(out, info.Name);
    writeOutput(out, " (");
    writeNumber(out, static_cast<std::int64_t>(real[f].size()));
    writeOutput(out, "):\n");
    printFieldDiffItems(real[f], sampleN, names, rng, out);
  }
  std::vector<std::string> parts;
  for (const fieldInfo& info : kComparedFields) {
    const auto f = fieldIndex(info.Field);
    if (fill[f] > 0) {
      parts.push_back(countedLabel(info.Name, fill[f]));
    }
  }
  if (!parts.empty()) {
    writeOutput(out, "  Go fills empty: ");
    writeJoined(out, parts);
    writeOutput(out, "\n");
  }
}

void printDetails(const std::vector<packageDiff>& diffs, bool diffsOnly,
                  std::int64_t sampleN, nameStyle names, std::mt19937_64& rng,
                  outputBuffer& out) {
  for (const packageDiff& d : diffs) {
    // Checked once per package, so a block already begun is still formatted to its end after an
    // error.
    if (out.Error != 0) return;  // nothing more would reach the output
    if (diffsOnly && !hasDifferences(d)) continue;
    writeOutput(out, "=== ");
    writeName(out, d.Name, names);
    writeOutput(out, " ===\n  Categories: ");
    writeJoined(out, d.Categories);
    writeOutput(out, "\n  Live: ");
    writeNumber(out, d.LiveCount);
    writeOutput(out, " assets, ");
    writeNumber(out, static_cast<std::int64_t>(d.VersionsLive.size()));
    writeOutput(out, " versions  |  Go: ");
    writeNumber(out, d.GoCount);
    writeOutput(out, " assets, ");
    writeNumber(out, static_cast<std::int64_t>(d.VersionsGo.size()));
    writeOutput(out, " versions\n");
    // These three calls share rng, so swapping them, or skipping a package that would be sampled,
    // changes the later samples for the same seed.
    printAssetList("Only in LIVE", d.OnlyInLive, sampleN, names, rng, out);
    printAssetList("Only in Go", d.OnlyInGo, sampleN, names, rng, out);
    printFieldDiffs(d.FieldDiffs, sampleN, names, rng, out);
    writeOutput(out, "\n");
  }
}
