/*
 * Turns comparison results into text, appended piece by piece to an outputBuffer. The summary
 * takes two steps: addToSummary counts a package's label bases and renders its line into the
 * tally's own memory, and printSummary later writes the counts followed by those lines. The detail
 * report goes through printPackage, which writes the heading and hands the lists to printAssetList
 * and printFieldDiffs. Totals come from counts passed beside the lists, since a list may hold only
 * its first entries. Sampled lists draw on the random generator the caller passes in.
 */
#include "report/report.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include "compare/categorize.h"
#include "internal/hash/hash.h"
#include "internal/text/quote.h"
#include "internal/text/utf8.h"
#include "report/sample.h"

namespace {

// `s` padded on the right with spaces to `width` code points; a longer text
// is written whole.
void writePadded(outputBuffer& out, std::string_view s, std::size_t width) {
  // This call may flush. The padding below goes straight into Data without a size check and leaves
  // with a later write or flush.
  writeOutput(out, s);
  // A five-byte name with one two-byte letter has 4 code points, so at width 25 it gets 21 spaces,
  // not 20.
  const std::size_t n = text::IsAscii(s) ? s.size() : text::CountCodePoints(s);
  if (n < width) out.Data.append(width - n, ' ');
}

// `name` as `style` shows it, padded like writePadded when `width` is not 0.
void writeName(outputBuffer& out, std::string_view name, nameStyle style,
               std::size_t width = 0) {
  // Declared outside the branch because `name` becomes a view of it and is read by the write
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
  // Zero has to be ruled out first: it would pass the second test for every list that is not
  // empty.
  return sampleN > 0 && static_cast<std::uint64_t>(sampleN) < size;
}

// The slot of summaryTally::Known for `base`: one of its own for each of
// the nineteen bases the labels have.
std::size_t knownSlot(std::string_view base) {
  // For "match" this gives 5 + 109*2 + 116*5 + 104 = 907, and 907 % 64 is slot 11. An empty base
  // skips the character reads and gets slot 0. Two bases in one slot cost a search, not a wrong
  // count, because addToSummary compares the base itself too.
  std::size_t h = base.size();
  if (!base.empty()) {
    h += static_cast<unsigned char>(base.front()) * 2u +
         static_cast<unsigned char>(base[base.size() / 2]) * 5u +
         static_cast<unsigned char>(base.back());
  }
  return h % summaryTally::kKnown;
}

// The entry of `base` in the tally's counts, made at 0 when it is new.
std::pair<const std::string, std::int64_t>& countEntry(summaryTally& t,
                                                       std::string_view base) {
  // The map's comparator accepts a view, so only a new base needs a string built for it. Map
  // entries do not move when others are added, which lets the tally keep pointers to the counts.
  auto it = t.Counts.find(base);
  if (it == t.Counts.end()) it = t.Counts.emplace(base, 0).first;
  return *it;
}

}  // namespace

void addToSummary(summaryTally& t, const packageDiff& d, nameStyle names) {
  ++t.Packages;
  for (const std::string& label : d.Categories) {
    const std::string_view base = labelBase(label);
    summaryTally::knownBase& known = t.Known[knownSlot(base)];
    // An unused slot and one held by another base are treated alike: look the base up in the map
    // and take the slot over.
    if (known.Count == nullptr || known.Base != base) {
      auto& [text, count] = countEntry(t, base);
      // `text` is the key stored in the map. Keeping `base` instead would leave a view of a label
      // that is freed with `d`.
      known = {text, &count};
    }
    ++*known.Count;
  }
  // A name of 25 code points or more gets no padding, so the space that follows is what separates
  // it from the labels.
  writeName(t.Lines, d.Name, names, 25);
  writeOutput(t.Lines, " ");
  writeJoined(t.Lines, d.Categories);
  writeOutput(t.Lines, "\n");
}

void addToSummary(summaryTally& t, std::string_view name,
                  const packageLabels& labels, nameStyle names) {
  ++t.Packages;
  writeName(t.Lines, name, names, 25);
  // The rest of the line is written on the stack and appended at once.
  char text[1 + packageLabels::kMax * (2 + kLabelMaxSize) + 1];
  // The buffer has room for the leading space, kMax labels with a two-character separator each,
  // and the newline. Nothing checks the bounds as `at` advances, so labels.Size must stay within
  // kMax and each label's text within kLabelMaxSize.
  char* at = text;
  *at++ = ' ';
  for (std::size_t i = 0; i < labels.Size; ++i) {
    const packageLabel& label = labels.Items[i];
    // The base is already an index, so no hash or comparison is needed. The pointer leads into the
    // same Counts as the other overload's, so one tally may take packages through both.
    std::int64_t*& count = t.ByLabelBase[label.Base];
    if (count == nullptr)
      count = &countEntry(t, kLabelBases[label.Base]).second;
    ++*count;
    if (i > 0) at = std::copy_n(", ", 2, at);
    at = writeLabel(at, label);
  }
  *at++ = '\n';
  t.Lines.Data.append(text, at);  // kept in memory, never flushed
}

void printSummary(const summaryTally& t, outputBuffer& out) {
  writeOutput(out, "=== COMPARISON SUMMARY ===\n");
  writeOutput(out, "Total packages: ");
  writeNumber(out, t.Packages);
  writeOutput(out, "\n\n");
  // The map hands out the bases byte-wise, which fixes the order of the rows.
  for (const auto& [base, count] : t.Counts) {
    writeOutput(out, "  ");
    writePadded(out, base, 30);
    writeOutput(out, " ");
    writeNumber(out, count);
    writeOutput(out, "\n");
  }
  writeOutput(out, "\n=== PER-PACKAGE CATEGORIES ===\n");
  // Names were styled when their packages were added, so this function needs no nameStyle.
  writeOutput(out, t.Lines.Data);
}

void printSummary(const std::vector<packageDiff>& diffs, nameStyle names,
                  outputBuffer& out) {
  summaryTally t;
  for (const packageDiff& d : diffs) addToSummary(t, d, names);
  printSummary(t, out);
}

void printAssetList(std::string_view label,
                    const std::vector<std::string>& items, std::int64_t total,
                    std::int64_t sampleN, nameStyle names, std::mt19937_64& rng,
                    outputBuffer& out) {
  if (total == 0) return;
  const auto size = static_cast<std::size_t>(total);
  writeOutput(out, "  ");
  writeOutput(out, label);
  writeOutput(out, " (");
  writeNumber(out, total);
  writeOutput(out, "):\n");
  if (samples(sampleN, size)) {
    std::vector<std::string_view> picked;
    // The indices range over the full total, so `items` must hold every name when sampling.
    for (std::size_t i :
         sampleIndices(size, static_cast<std::size_t>(sampleN), rng)) {
      picked.push_back(items[i]);
    }
    // Sorting by the plain names, before any style is applied, makes the printed order independent
    // of the order of the draw.
    std::sort(picked.begin(), picked.end());
    for (std::string_view name : picked) {
      writeOutput(out, "    - ");
      writeName(out, name, names);
      writeOutput(out, "\n");
    }
    writeOutput(out, "    ... sampled ");
    writeNumber(out, sampleN);
    writeOutput(out, " of ");
    writeNumber(out, total);
    writeOutput(out, " (run again for different sample)\n");
    return;
  }
  // Every sampleN that does not sample ends up here and is cut, not only 0: 21 names with a
  // sampleN of 30 give 20 lines and "... and 1 more".
  const std::size_t shown =
      std::min(size, static_cast<std::size_t>(kListLimit));
  for (std::size_t i = 0; i < shown; ++i) {
    writeOutput(out, "    - ");
    writeName(out, items[i], names);
    writeOutput(out, "\n");
  }
  if (size > shown) {
    writeOutput(out, "    ... and ");
    writeNumber(out, static_cast<std::int64_t>(size - shown));
    writeOutput(out, " more\n");
  }
}

namespace {

// `fds` holds the `total` disagreements, or (unsampled) their first
// kListLimit at least.
void printFieldDiffItems(const std::vector<const fieldDiff*>& fds,
                         std::int64_t total, std::int64_t sampleN,
                         nameStyle names, std::mt19937_64& rng,
                         outputBuffer& out) {
  const auto size = static_cast<std::size_t>(total);
  const bool sampling = samples(sampleN, size);
  std::vector<const fieldDiff*> items;
  if (sampling) {
    for (std::size_t i :
         sampleIndices(size, static_cast<std::size_t>(sampleN), rng)) {
      items.push_back(fds[i]);
    }
    std::sort(items.begin(), items.end(),
              [](const fieldDiff* a, const fieldDiff* b) {
                return a->Filename < b->Filename;
              });
  }
  // Unlike an asset list, this one is cut only for a sampleN of exactly 0. Otherwise an unsampled
  // list is shown whole, so `fds` must then hold all `total` entries. With 25 disagreements, 0
  // shows 20 and "5 more", while -1 or 30 shows 25.
  const bool cut = sampleN == 0 && total > kListLimit;
  const std::size_t shown = sampling ? items.size()
                            : cut    ? static_cast<std::size_t>(kListLimit)
                                     : size;
  const std::vector<const fieldDiff*>& from = sampling ? items : fds;
  std::string line;
  for (std::size_t i = 0; i < shown; ++i) {
    line = "    - ";
    appendShownName(line, from[i]->Filename, names);
    line.append(": live=");
    // Quoting escapes line breaks in a value, so an entry stays on one line.
    text::AppendQuoted(line, from[i]->Live);
    line.append(" go=");
    text::AppendQuoted(line, from[i]->Go);
    line.push_back('\n');
    writeOutput(out, line);
  }
  if (cut) {
    writeOutput(out, "    ... and ");
    writeNumber(out, total - kListLimit);
    writeOutput(out, " more\n");
  }
  if (sampling) {
    writeOutput(out, "    ... sampled ");
    writeNumber(out, sampleN);
    writeOutput(out, " of ");
    writeNumber(out, total);
    writeOutput(out, "\n");
  }
}

}  // namespace

void printFieldDiffs(const std::vector<fieldDiff>& diffs, const diffCounts& c,
                     std::int64_t sampleN, nameStyle names,
                     std::mt19937_64& rng, outputBuffer& out) {
  // Holds pointers into `diffs`, grouped by field in the order they came. Entries with only one
  // value set are left out, as they appear only as a count in the last line.
  std::vector<const fieldDiff*> real[kFieldCount];
  for (const fieldDiff& fd : diffs) {
    if (fd.BothSet) real[fieldIndex(fd.Field)].push_back(&fd);
  }
  // The order of kComparedFields, not that of `diffs`, decides the order of the groups and of the
  // counts after them.
  for (const fieldInfo& info : kComparedFields) {
    const auto f = fieldIndex(info.Field);
    if (c.BothSet[f] == 0) continue;
    writeOutput(out, "  DISAGREE ");
    writeOutput(out, info.Name);
    writeOutput(out, " (");
    writeNumber(out, c.BothSet[f]);
    writeOutput(out, "):\n");
    printFieldDiffItems(real[f], c.BothSet[f], sampleN, names, rng, out);
  }
  std::vector<std::string> parts;
  for (const fieldInfo& info : kComparedFields) {
    const auto f = fieldIndex(info.Field);
    if (c.OneEmpty[f] > 0) {
      parts.push_back(countedLabel(info.Name, c.OneEmpty[f]));
    }
  }
  if (!parts.empty()) {
    writeOutput(out, "  Go fills empty: ");
    writeJoined(out, parts);
    writeOutput(out, "\n");
  }
}

void printPackage(const packageDiff& d, const diffCounts& c,
                  std::int64_t sampleN, nameStyle names, std::mt19937_64& rng,
                  outputBuffer& out) {
  writeOutput(out, "=== ");
  writeName(out, d.Name, names);
  writeOutput(out, " ===\n  Categories: ");
  writeJoined(out, d.Categories);
  writeOutput(out, "\n  Live: ");
  writeNumber(out, d.LiveCount);
  writeOutput(out, " assets, ");
  writeNumber(out, c.VersionsLive);
  writeOutput(out, " versions  |  Go: ");
  writeNumber(out, d.GoCount);
  writeOutput(out, " assets, ");
  writeNumber(out, c.VersionsGo);
  writeOutput(out, " versions\n");
  // The three parts share one generator, so their order decides which entries a given seed picks
  // in each.
  printAssetList("Only in LIVE", d.OnlyInLive, c.OnlyInLive, sampleN, names,
                 rng, out);
  printAssetList("Only in Go", d.OnlyInGo, c.OnlyInGo, sampleN, names, rng,
                 out);
  printFieldDiffs(d.FieldDiffs, c, sampleN, names, rng, out);
  writeOutput(out, "\n");
}
