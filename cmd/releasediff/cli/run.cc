#include "cli/run.h"

#include <cerrno>
#include <chrono>
#include <initializer_list>
#include <new>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "cli/flags.h"
#include "cli/logline.h"
#include "cli/run_failure.h"
#include "compare/cache_file.h"
#include "compare/categorize.h"
#include "compare/compare.h"
#include "internal/hash/hash.h"
#include "report/output.h"
#include "report/report.h"
#include "store/discovery.h"
#include "store/month.h"
#include "store/options.h"
#include "store/path.h"

namespace {

// The concatenation of `parts`; one allocation.
std::string concat(std::initializer_list<std::string_view> parts) {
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
std::vector<discoveredPackage> narrow(std::vector<discoveredPackage> all,
                                      const std::vector<std::string>& names) {
  const std::unordered_set<std::string> nameSet(names.begin(), names.end());
  std::vector<discoveredPackage> filtered;
  for (discoveredPackage& pkg : all) {
    if (nameSet.count(pkg.Name)) filtered.push_back(std::move(pkg));
  }
  return filtered;
}

// Logs `f`, which ends the run, and gives the exit status.
int fail(outputBuffer& err, const runClock& clock, const runFailure& f) {
  logLine(err, clock, runFailureMessage(f));
  return 1;
}

// The path of `pkg`'s cache file in the month directory `month`.
std::string cachePath(const std::string& month, const std::string& pkg) {
  std::string name = pkg;
  name += ".json";
  return joinPath(month, name);
}

// What a side's file outcome means for the run.
runFailure sideFailure(const fileOutcome& o, const std::string& month,
                       const std::string& pkg) {
  if (o.TooManyReleases) {
    return {runFailureKind::kTooManyReleases, cachePath(month, pkg), 0};
  }
  if (o.Read == fileFailure::kNone || isOwnCondition(o.Read)) return {};
  return fileRunFailure({o.Read, o.Error}, cachePath(month, pkg));
}

// What the comparison loop is at, for the one place that reports memory
// that ran out: the package and its two month directories, and the file of
// it that the comparison is at. Held by runCommand, since the run's own
// memory is given back before the report is written.
struct runProgress {
  std::string LiveMonth;
  std::string GoMonth;
  std::string Package;
  packageSide At = packageSide::kNone;
};

// The line for memory that ran out: the file the comparison was at, or the
// run as a whole.
runFailure outOfMemory(const runProgress& p) {
  switch (p.At) {
    case packageSide::kLive:
      return {runFailureKind::kOutOfMemoryReading,
              cachePath(p.LiveMonth, p.Package), ENOMEM};
    case packageSide::kGo:
      return {runFailureKind::kOutOfMemoryReading,
              cachePath(p.GoMonth, p.Package), ENOMEM};
    case packageSide::kNone:
      break;
  }
  return {runFailureKind::kOutOfMemory, {}, ENOMEM};
}

int runChecked(const std::vector<std::string>& argv, outputBuffer& out,
               outputBuffer& err, std::mt19937_64& rng, std::uint64_t hashSeed,
               const runClock& clock, nameStyle names, runProgress& progress) {
  const std::string programName = argv.empty() ? "releasediff" : argv[0];
  const std::vector<std::string> args(argv.begin() + (argv.empty() ? 0 : 1),
                                      argv.end());
  parseResult parsed = parseArgs(args);
  if (parsed.Outcome == parseOutcome::kHelp) {
    writeNow(err, helpText(programName));
    return 0;
  }
  if (parsed.Outcome == parseOutcome::kError) {
    writeNow(err, concat({parsed.Error, "\n", helpText(programName)}));
    return 2;
  }
  options& opts = parsed.Opts;
  if (opts.sample > 0) {
    opts.windowed = true;
    opts.diffsOnly = true;
  }

  using timePoint = std::chrono::steady_clock::time_point;
  const timePoint runStart = clock.SteadyNow();

  // What the store's steps may do: the file-time clock, the pause and the
  // one budget of waits that all of them draw from.
  waitBudget waits;
  readOptions read;
  read.Now = clock.FileTimeNow;
  read.Pause = clock.Pause;
  read.Budget = &waits;

  cacheMonth live = findLatestMonth(opts.liveDir, read);
  if (live.Status.Failure != fileFailure::kNone) {
    return fail(err, clock, directoryRunFailure(live.Status, live.FailedPath));
  }
  if (live.Path.empty()) {
    return fail(err, clock, {runFailureKind::kNoLiveMonth, opts.liveDir, 0});
  }
  cacheMonth go = findLatestMonth(opts.goDir, read);
  if (go.Status.Failure != fileFailure::kNone) {
    return fail(err, clock, directoryRunFailure(go.Status, go.FailedPath));
  }

  const timePoint discoveryStart = clock.SteadyNow();
  packageNames discovered = discoverPackages(live, go, read);
  if (discovered.Status.Failure != fileFailure::kNone) {
    return fail(err, clock,
                directoryRunFailure(discovered.Status, discovered.FailedPath));
  }
  std::vector<discoveredPackage> allPkgs = std::move(discovered.Packages);
  if (!opts.filterPkgs.empty()) {
    allPkgs = narrow(std::move(allPkgs), opts.filterPkgs);
  }
  logLine(
      err, clock,
      concat({"discovered ", std::to_string(allPkgs.size()), " packages in ",
              formatElapsed(since(clock, discoveryStart))}));

  // -latest wins over -windowed.
  const versionScope scope = opts.latest     ? versionScope::kLatest
                             : opts.windowed ? versionScope::kWindowed
                                             : versionScope::kAll;
  const timePoint compareStart = clock.SteadyNow();
  summaryTally tally;  // the summary's
  const hash::Seed seed = hash::SeedFrom(hashSeed);
  progress.LiveMonth = live.Path;
  progress.GoMonth = go.Path;
  compareWorkspace workspace = makeWorkspace(live, go, read, seed);
  workspace.At = &progress.At;
  // A file that kept changing counts as absent; the report is still
  // written, but the run is not a clean one.
  bool clean = true;
  // The summary reads only each package's name and labels: its results
  // come without lists, which it would sort and copy only to let them go,
  // and each is tallied as it comes, not kept to the end. The detail report is
  // written into memory package by package, while each result holds what its
  // block shows and no more, and reaches the output once every package is
  // compared.
  const resultShape shape = opts.summary       ? resultShape::kCounts
                            : opts.sample != 0 ? resultShape::kLists
                                               : resultShape::kShown;
  outputBuffer details;
  std::size_t compared = 0;
  for (const discoveredPackage& found : allPkgs) {
    const std::string& pkg = found.Name;
    progress.Package = pkg;
    packageComparison c = compare(workspace, pkg, scope, shape, found.Listed);
    for (const runFailure& f : {sideFailure(c.Live, live.Path, pkg),
                                sideFailure(c.Go, go.Path, pkg)}) {
      if (endsRun(f)) return fail(err, clock, f);
      if (f.Kind == runFailureKind::kFileChanged) {
        logLine(err, clock, runFailureMessage(f));
        clean = false;
      }
    }
    ++compared;
    if (opts.summary) {
      // The summary counts and writes the labels without their texts.
      addToSummary(tally, c.Diff.Name,
                   labelsOf(c.Diff.GoMissing, c.Diff.LiveMissing, c.Counts),
                   names);
    } else if (!opts.diffsOnly || hasDifferences(c.Counts)) {
      categorize(c.Diff, c.Counts);
      printPackage(c.Diff, c.Counts, opts.sample, names, rng, details);
    }
  }
  logLine(err, clock,
          concat({"compared ", std::to_string(compared), " packages in ",
                  formatElapsed(since(clock, compareStart))}));

  if (opts.summary) {
    printSummary(tally, out);
  } else if (out.Data.empty()) {
    out.Data.swap(details.Data);  // nothing to copy
  } else {
    writeOutput(out, details.Data);
  }
  if (!flushOutput(out)) {
    return fail(err, clock, {runFailureKind::kReportNotWritten, {}, out.Error});
  }
  if (!clean) return 1;
  logLine(err, clock,
          concat({"total: ", formatElapsed(since(clock, runStart))}));
  return 0;
}

}  // namespace

int runCommand(const std::vector<std::string>& argv, outputBuffer& out,
               outputBuffer& err, std::mt19937_64& rng, std::uint64_t hashSeed,
               const runClock& clock, nameStyle names) {
  // The one place that catches memory that ran out, wherever in the run:
  // every allocation but the read buffers' (whose failure is a value of the
  // file read, store/read_file.h) throws, and the run then ends with one
  // line, naming the file the comparison was at, if any.
  runProgress progress;
  try {
    return runChecked(argv, out, err, rng, hashSeed, clock, names, progress);
  } catch (const std::bad_alloc&) {
    // What was to be written is incomplete: nothing more of it is.
    out.Data.clear();
    return fail(err, clock, outOfMemory(progress));
  }
}
