// Whole runs on small trees whose cache files come from the input: the run
// never fails, and its report, summary or detail, has the shape the records
// of the same packages call for.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "cli/logline.h"
#include "cli/run.h"
#include "compare/categorize.h"
#include "compare/compare.h"
#include "compare/result.h"
#include "fuzz/check.h"
#include "fuzz/scratch_dir.h"
#include "internal/hash/hash.h"
#include "internal/text/quote.h"
#include "internal/text/utf8.h"
#include "reader/json_reader.h"
#include "reader/release.h"
#include "report/output.h"
#include "testing/results.h"

namespace {

// Package names, sorted; one is not ASCII, so padding counts code points.
const std::string kPackages[] = {"a", "b", "\xc3\xa9t\xc3\xa9"};
// A LIVE and a Go file per package: three packages make six pieces.
constexpr std::size_t kPieces = 2 * std::size(kPackages);
// Sample sizes picked by two bits of the first input byte. Both 0 and -1 turn sampling off, but
// they differ for field groups: 0 cuts the list at kLimit and -1 shows it whole.
constexpr std::int64_t kSamples[] = {0, 1, 3, -1};
// Longest list shown without sampling: 23 assets print as 20 lines and "... and 3 more".
constexpr std::int64_t kLimit = 20;

// The command gets the roots and finds the month itself, while the expected records are made from
// the month directories directly.
struct tree {
  std::string liveRoot, goRoot, liveMonth, goMonth;
  std::string goWithoutMonth;  // a Go root holding no month directory
};

// Built on the first call and shared by later inputs, so the cache files of one input are still
// there when the next one starts.
const tree& fuzzTree() {
  static const tree t = [] {
    const std::string base = fuzzscratch::ScratchDir();
    tree t{base + "/live", base + "/go", base + "/live/2026-03",
           base + "/go/2026-03", base + "/go-without-month"};
    // Roots come before their months, since mkdir does not create parents.
    for (const std::string* d : {&t.liveRoot, &t.goRoot, &t.liveMonth,
                                 &t.goMonth, &t.goWithoutMonth}) {
      FUZZ_CHECK(mkdir(d->c_str(), 0700) == 0);
    }
    return t;
  }();
  return t;
}

// The options of one run, from the first input byte.
struct runOptions {
  bool summary, diffsOnly, latest, windowed, narrow, noGoMonth;
  std::int64_t sample;
};

// The order follows the fields of runOptions. For example 0x51 sets bits 1, 16 and 64: summary and
// narrow are on, and (0x51 >> 4) & 3 is 1, which picks a sample of 1.
runOptions optionsOf(unsigned char bits) {
  return {(bits & 1) != 0,          (bits & 2) != 0,  (bits & 4) != 0,
          (bits & 8) != 0,          (bits & 64) != 0, (bits & 128) != 0,
          kSamples[(bits >> 4) & 3]};
}

// The rest of the input cut at NUL bytes: piece 2k is the LIVE file of
// package k, piece 2k+1 its Go file; a piece that is not there is no file.
std::vector<std::optional<std::string_view>> splitPieces(std::string_view in) {
  // Pieces start out as absent, which is not the same as empty. "x", NUL, NUL, "y" gives "x", an
  // empty file, "y" and three absent files. A NUL at the very end adds no piece, and text after
  // the sixth NUL is dropped.
  std::vector<std::optional<std::string_view>> pieces(kPieces);
  for (std::size_t i = 0; i < kPieces && !in.empty(); ++i) {
    const std::size_t cut = in.find('\0');
    pieces[i] = in.substr(0, cut);
    in =
        cut == std::string_view::npos ? std::string_view() : in.substr(cut + 1);
  }
  return pieces;
}

void writeOrRemove(const std::string& path,
                   const std::optional<std::string_view>& content) {
  // An absent piece must remove what an earlier input left here, or the run would read a stale
  // file. Nothing to remove is fine, so the result is not looked at.
  if (!content) {
    unlink(path.c_str());
    return;
  }
  const int fd =
      open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  FUZZ_CHECK(fd >= 0);
  std::string_view rest = *content;
  // write may take fewer bytes than asked, so the rest is offered again.
  while (!rest.empty()) {
    const ssize_t n = write(fd, rest.data(), rest.size());
    FUZZ_CHECK(n > 0);
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  close(fd);
}

// Width counts code points, not bytes: the third package name has five bytes but three code
// points, so a width of 25 adds 22 spaces. Longer text is kept whole.
std::string padded(std::string_view s, std::size_t width) {
  std::string out(s);
  const std::size_t n = text::CountCodePoints(s);
  if (n < width) out.append(width - n, ' ');
  return out;
}

std::string joined(const std::vector<std::string>& labels) {
  std::string out;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    if (i > 0) out += ", ";
    out += labels[i];
  }
  return out;
}

std::string expectedSummary(const std::vector<packageDiff>& diffs) {
  // The map's byte order is also the order in which the summary must list the bases.
  std::map<std::string, std::int64_t> bases;
  for (const packageDiff& d : diffs) {
    for (const std::string& label : d.Categories) {
      // A label counts under the text before its first parenthesis, so "x(3)" adds one to "x", not
      // three. Without a parenthesis find gives npos and substr keeps the whole label.
      ++bases[label.substr(0, label.find('('))];
    }
  }
  std::string out = "=== COMPARISON SUMMARY ===\nTotal packages: " +
                    std::to_string(diffs.size()) + "\n\n";
  for (const auto& [base, count] : bases) {
    out += "  " + padded(base, 30) + " " + std::to_string(count) + "\n";
  }
  out += "\n=== PER-PACKAGE CATEGORIES ===\n";
  for (const packageDiff& d : diffs) {
    out += padded(d.Name, 25) + " " + joined(d.Categories) + "\n";
  }
  return out;
}

// Reads a detail report front to back against what the records call for.
class detailReader {
 public:
  // Keeps a view, so the report's string must outlive the reader.
  detailReader(std::string_view report, std::int64_t sample)
      : rest(report), sampleSize(sample) {}

  bool done() const { return rest.empty(); }

  // Consumes exactly `s`, so text that is missing, extra or out of order fails here or at the
  // final done().
  void literal(std::string_view s) {
    FUZZ_CHECK(rest.starts_with(s));
    rest.remove_prefix(s.size());
  }

  // One of `lines` (each used once), and the key it was chosen for.
  std::size_t oneOf(const std::vector<std::string>& lines,
                    std::vector<bool>& used) {
    // Marking entries as used lets two equal lines match twice but no more. The newline ending
    // each line keeps "a" from matching where "ab" stands.
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (!used[i] && rest.starts_with(lines[i])) {
        used[i] = true;
        rest.remove_prefix(lines[i].size());
        return i;
      }
    }
    FUZZ_CHECK(false && "no expected line here");
    return 0;
  }

  // The sign test comes first because -1 cast to size_t would be huge. A sample as large as the
  // list is no sampling: 3 of 3 prints the plain list.
  bool sampling(std::size_t n) const {
    return sampleSize > 0 && static_cast<std::size_t>(sampleSize) < n;
  }

  void assetList(std::string_view label,
                 const std::vector<std::string>& items) {
    // An empty list has no heading either.
    if (items.empty()) return;
    const std::size_t n = items.size();
    literal("  " + std::string(label) + " (" + std::to_string(n) + "):\n");
    std::vector<std::string> lines;
    for (const std::string& item : items)
      lines.push_back("    - " + item + "\n");
    if (sampling(n)) {
      sampledLines(lines, items);
      literal("    ... sampled " + std::to_string(sampleSize) + " of " +
              std::to_string(n) + " (run again for different sample)\n");
      return;
    }
    // Asset lists keep the limit even for a sample of -1, unlike field groups.
    const std::size_t shown = std::min<std::size_t>(n, kLimit);
    for (std::size_t i = 0; i < shown; ++i) literal(lines[i]);
    if (n > shown) {
      literal("    ... and " + std::to_string(n - shown) + " more\n");
    }
  }

  void fieldGroup(const std::vector<const fieldDiff*>& group) {
    const std::size_t n = group.size();
    std::vector<std::string> lines, keys;
    for (const fieldDiff* f : group) {
      lines.push_back("    - " + f->Filename +
                      ": live=" + text::Quote(f->Live) +
                      " go=" + text::Quote(f->Go) + "\n");
      keys.push_back(f->Filename);
    }
    if (sampling(n)) {
      sampledLines(lines, keys);
      literal("    ... sampled " + std::to_string(sampleSize) + " of " +
              std::to_string(n) + "\n");
      return;
    }
    // Only a sample of 0 limits a group; -1, or a sample that covers the group, shows it whole.
    const std::size_t shown =
        sampleSize == 0 ? std::min<std::size_t>(n, kLimit) : n;
    for (std::size_t i = 0; i < shown; ++i) literal(lines[i]);
    if (n > shown) {
      literal("    ... and " + std::to_string(n - shown) + " more\n");
    }
  }

 private:
  // `sampleSize` distinct entries of `lines`, in ascending order of their keys.
  void sampledLines(const std::vector<std::string>& lines,
                    const std::vector<std::string>& keys) {
    std::vector<bool> used(lines.size(), false);
    const std::string* previous = nullptr;
    for (std::int64_t k = 0; k < sampleSize; ++k) {
      // Which entries were drawn is not known here, so the check is that they belong to the list,
      // are not repeated and come in key order. Equal keys are allowed, as one file name can occur
      // twice.
      const std::size_t i = oneOf(lines, used);
      if (previous != nullptr) FUZZ_CHECK(*previous <= keys[i]);
      previous = &keys[i];
    }
  }

  std::string_view rest;
  std::int64_t sampleSize;
};

void checkDetails(std::string_view report,
                  const std::vector<packageDiff>& diffs, bool diffsOnly,
                  std::int64_t sample) {
  detailReader r(report, sample);
  for (const packageDiff& d : diffs) {
    // Differing categories or counts alone do not keep a package in the report.
    if (diffsOnly && d.OnlyInLive.empty() && d.OnlyInGo.empty() &&
        d.FieldDiffs.empty()) {
      continue;
    }
    r.literal("=== " + d.Name + " ===\n");
    r.literal("  Categories: " + joined(d.Categories) + "\n");
    r.literal("  Live: " + std::to_string(d.LiveCount) + " assets, " +
              std::to_string(d.VersionsLive.size()) +
              " versions  |  Go: " + std::to_string(d.GoCount) + " assets, " +
              std::to_string(d.VersionsGo.size()) + " versions\n");
    r.assetList("Only in LIVE", d.OnlyInLive);
    r.assetList("Only in Go", d.OnlyInGo);
    std::string fills;
    // Walking the field table, not FieldDiffs, gives the groups the table's order. Differences
    // with both sides set are listed one by one; the others are just counted and end up together
    // on the "Go fills empty" line.
    for (const fieldInfo& field : kComparedFields) {
      std::vector<const fieldDiff*> group;
      std::int64_t fill = 0;
      for (const fieldDiff& f : d.FieldDiffs) {
        if (f.Field != field.Field) continue;
        if (f.BothSet) {
          group.push_back(&f);
        } else {
          ++fill;
        }
      }
      if (!group.empty()) {
        r.literal("  DISAGREE " + std::string(field.Name) + " (" +
                  std::to_string(group.size()) + "):\n");
        r.fieldGroup(group);
      }
      if (fill > 0) {
        if (!fills.empty()) fills += ", ";
        fills += std::string(field.Name) + "(" + std::to_string(fill) + ")";
      }
    }
    if (!fills.empty()) r.literal("  Go fills empty: " + fills + "\n");
    r.literal("\n");
  }
  // Nothing may follow the last expected package.
  FUZZ_CHECK(r.done());
}

// What the records of a package must say about the files it was made from.
void checkRecord(const packageDiff& d, const std::string& pkg,
                 const std::optional<std::string_view>& live,
                 const std::optional<std::string_view>& go,
                 const runOptions& o) {
  FUZZ_CHECK(d.Name == pkg);
  FUZZ_CHECK(!d.Categories.empty());
  // No value means the file is absent or does not decode; zero means it decoded and holds no
  // releases. The missing flags below depend on that difference.
  const auto count = [](const std::optional<std::string_view>& file) {
    std::optional<std::size_t> n;
    if (!file) return n;
    if (const std::optional<cacheEntry> e =
            decodeCacheFile(memory::PaddedBuffer(*file)).Entry) {
      n = e->Releases.size();
    }
    return n;
  };
  const std::optional<std::size_t> liveCount = count(live);
  const std::optional<std::size_t> goCount = count(go);
  FUZZ_CHECK(d.LiveMissing == !liveCount.has_value());
  FUZZ_CHECK(d.GoMissing == !goCount.has_value());
  FUZZ_CHECK(d.LiveCount == static_cast<std::int64_t>(liveCount.value_or(0)));
  FUZZ_CHECK(d.GoCount == static_cast<std::int64_t>(goCount.value_or(0)));
  // Equal bytes must leave no asset on one side alone. This is asked only when the comparison
  // covers all versions, and a positive sample narrows it just as -windowed does.
  if (liveCount && goCount && *live == *go && !o.latest && !o.windowed &&
      o.sample <= 0) {
    FUZZ_CHECK(d.OnlyInLive.empty() && d.OnlyInGo.empty());
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzTree();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  // The first byte holds the options, so an empty input has no run to describe.
  if (size == 0) return 0;
  const runOptions o = optionsOf(data[0]);
  const std::vector<std::optional<std::string_view>> pieces = splitPieces(
      std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  const tree& t = fuzzTree();
  for (std::size_t k = 0; k < std::size(kPackages); ++k) {
    writeOrRemove(t.liveMonth + "/" + kPackages[k] + ".json", pieces[2 * k]);
    writeOrRemove(t.goMonth + "/" + kPackages[k] + ".json", pieces[2 * k + 1]);
  }

  std::vector<std::string> argv = {"releasediff", "-live", t.liveRoot, "-go",
                                   o.noGoMonth ? t.goWithoutMonth : t.goRoot};
  if (o.summary) argv.push_back("-summary");
  if (o.diffsOnly) argv.push_back("-diffs");
  if (o.latest) argv.push_back("-latest");
  if (o.windowed) argv.push_back("-windowed");
  argv.push_back("-sample=" + std::to_string(o.sample));
  // A repeated name and one that no package has: the expected report still shows "b" at most once
  // and nothing for "zz".
  if (o.narrow) argv.insert(argv.end(), {"b", "zz", "b"});
  outputBuffer out, err;
  std::mt19937_64 rng(data[0]);  // the same input draws the same sample
  // Files just written are read as they are found, without waiting.
  runClock clock = systemClock();
  clock.FileTimeNow = nullptr;
  clock.Pause = nullptr;
  FUZZ_CHECK(runCommand(argv, out, err, rng, data[0], clock, nameStyle::kRaw) ==
             0);
  // The log has three lines whatever the options and files are.
  FUZZ_CHECK(std::count(err.Data.begin(), err.Data.end(), '\n') == 3);

  // A positive sample turns on both the windowed scope and the differences filter. -latest still
  // wins over the window, so -latest with a sample of 3 compares at kLatest but drops packages
  // without differences.
  const bool windowed = o.windowed || o.sample > 0;
  const bool diffsOnly = o.diffsOnly || o.sample > 0;
  const versionScope scope = o.latest   ? versionScope::kLatest
                             : windowed ? versionScope::kWindowed
                                        : versionScope::kAll;
  // Filled in the sorted order of kPackages, which the report must follow because it is read front
  // to back.
  std::vector<packageDiff> diffs;
  // Without a Go month the Go side has no files at all.
  const std::string goPath = o.noGoMonth ? std::string() : t.goMonth;
  for (std::size_t k = 0; k < std::size(kPackages); ++k) {
    const std::optional<std::string_view> live = pieces[2 * k];
    const std::optional<std::string_view> go =
        o.noGoMonth ? std::nullopt : pieces[2 * k + 1];
    // A package without a file on either side is not reported. A file that is there but does not
    // decode still counts, and with noGoMonth a package having just a Go file drops out.
    if (!live && !go) continue;
    if (o.narrow && kPackages[k] != "b") continue;
    // Made from the same files apart from the run, so the report is held against records it did
    // not supply.
    packageDiff d =
        testutil::compareFiles(t.liveMonth, goPath, kPackages[k], scope).Diff;
    testutil::categorizeByLists(d);
    checkRecord(d, kPackages[k], live, go, o);
    diffs.push_back(std::move(d));
  }
  // The summary covers the packages without differences too, so diffsOnly plays no part in it.
  if (o.summary) {
    FUZZ_CHECK(out.Data == expectedSummary(diffs));
  } else {
    checkDetails(out.Data, diffs, diffsOnly, o.sample);
  }
  return 0;
}
