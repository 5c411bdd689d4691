/*
 * Carries one run from its arguments to its exit status. Options are parsed first, then the newest
 * month of each root is found, the package names are discovered and narrowed, and each package is
 * compared and categorized in turn before a summary or details are printed. The report goes to one
 * buffer, while progress, help and errors go to the other. Clock, random generator and hash seed
 * come from the caller, so a test can fix them.
 */
#include "cmd/releasediff/run.h"

#include <chrono>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "cmd/releasediff/cache.h"
#include "cmd/releasediff/categorize.h"
#include "cmd/releasediff/compare.h"
#include "cmd/releasediff/flags.h"
#include "cmd/releasediff/logline.h"
#include "cmd/releasediff/output.h"
#include "cmd/releasediff/path.h"
#include "cmd/releasediff/report.h"
#include "internal/hash/hash.h"

namespace {

// The concatenation of `parts`; one allocation.
std::string concat(std::initializer_list<std::string_view> parts) {
  // The parts may view temporaries of the calling expression; the bytes are copied here, so the
  // result outlives them.
  std::size_t size = 0;
  for (std::string_view p : parts) size += p.size();
  std::string s;
  s.reserve(size);
  for (std::string_view p : parts) s.append(p);
  return s;
}

void writeNow(outputBuffer& sink, std::string_view s) {
  writeOutput(sink, s);
  flushOutput(sink);
}

// Keeps the members of `all`, in their order, that were named.
std::vector<std::string> narrow(const std::vector<std::string>& all,
                                const std::vector<std::string>& names) {
  // Names that were not discovered drop out silently, and repeated ones count once.
  const std::unordered_set<std::string> nameSet(names.begin(), names.end());
  std::vector<std::string> filtered;
  for (const std::string& pkg : all) {
    if (nameSet.count(pkg)) filtered.push_back(pkg);
  }
  return filtered;
}

}  // namespace

// Returns 0 after help or a written report, 1 when the live root has no month or the report cannot
// be written, and 2 for bad options.
int runCommand(const std::vector<std::string>& argv, outputBuffer& out,
               outputBuffer& err, std::mt19937_64& rng, std::uint64_t hashSeed,
               const runClock& clock, nameStyle names) {
  const std::string programName = argv.empty() ? "releasediff" : argv[0];
  const std::vector<std::string> args(argv.begin() + (argv.empty() ? 0 : 1),
                                      argv.end());
  parseResult parsed = parseArgs(args);
  if (parsed.Outcome == parseOutcome::help) {
    writeNow(err, helpText(programName));
    return 0;
  }
  if (parsed.Outcome == parseOutcome::error) {
    writeNow(err, concat({parsed.Error, "\n", helpText(programName)}));
    return 2;
  }
  options& opts = parsed.Opts;
  // Must precede the choice of scope: `-sample 3` alone gives the windowed scope and differences
  // only, but -latest still overrides that scope.
  if (opts.sample > 0) {
    opts.windowed = true;
    opts.diffsOnly = true;
  }

  using timePoint = std::chrono::steady_clock::time_point;
  const timePoint runStart = clock.SteadyNow();

  const std::string liveMonth = findLatestMonth(opts.liveDir);
  const std::string goMonth = findLatestMonth(opts.goDir);
  if (liveMonth.empty()) {
    logLine(err, clock,
            concat({"no month directories found in ", opts.liveDir}));
    return 1;
  }
  const std::string livePath = joinPath(opts.liveDir, liveMonth);
  // A missing go month, unlike a missing live one, does not end the run; its path stays empty.
  const std::string goPath =
      goMonth.empty() ? std::string() : joinPath(opts.goDir, goMonth);

  const timePoint discoveryStart = clock.SteadyNow();
  std::vector<std::string> allPkgs = discoverPackages(livePath, goPath);
  if (!opts.filterPkgs.empty()) allPkgs = narrow(allPkgs, opts.filterPkgs);
  logLine(
      err, clock,
      concat({"discovered ", std::to_string(allPkgs.size()), " packages in ",
              formatElapsed(since(clock, discoveryStart))}));

  // -latest wins over -windowed.
  const versionScope scope = opts.latest     ? versionScope::latest
                             : opts.windowed ? versionScope::windowed
                                             : versionScope::all;
  const timePoint compareStart = clock.SteadyNow();
  std::vector<packageDiff> diffs;
  diffs.reserve(allPkgs.size());
  const hash::Seed seed = hash::SeedFrom(hashSeed);
  compareWorkspace workspace = makeWorkspace(livePath, goPath, seed);
  for (const std::string& pkg : allPkgs) {
    packageDiff d = compare(workspace, pkg, scope).Diff;
    // Must come before the lists are emptied below.
    categorize(d, seed);
    // The summary reads only each package's name and categories: its
    // lists are let go now rather than held to the end of the run (on
    // denseskew30 they were a third of the peak memory).
    if (opts.summary) {
      d.OnlyInLive = {};
      d.OnlyInGo = {};
      d.VersionsLive = {};
      d.VersionsGo = {};
      d.FieldDiffs = {};
    }
    diffs.push_back(std::move(d));
  }
  logLine(err, clock,
          concat({"compared ", std::to_string(diffs.size()), " packages in ",
                  formatElapsed(since(clock, compareStart))}));

  if (opts.summary) {
    printSummary(diffs, names, out);
  } else {
    printDetails(diffs, opts.diffsOnly, opts.sample, names, rng, out);
  }
  // The report counts as written only once this flush succeeds, so the total line comes after it.
  if (!flushOutput(out)) {
    logLine(err, clock,
            concat({"error writing report: ", std::strerror(out.Error)}));
    return 1;
  }
  logLine(err, clock,
          concat({"total: ", formatElapsed(since(clock, runStart))}));
  return 0;
}
