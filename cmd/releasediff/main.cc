// releasediff: compares the LIVE and Go release caches package by package
// and reports where Go disagrees with LIVE.
#include <unistd.h>

#include <chrono>
#include <string>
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

namespace {

void writeStderr(const std::string& s) {
  outputBuffer err{2, s};
  flushOutput(err);
}

// Keeps the members of `all`, in their order, that were named.
std::vector<std::string> narrow(const std::vector<std::string>& all,
                                const std::vector<std::string>& names) {
  const std::unordered_set<std::string> nameSet(names.begin(), names.end());
  std::vector<std::string> filtered;
  for (const std::string& pkg : all) {
    if (nameSet.count(pkg)) filtered.push_back(pkg);
  }
  return filtered;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string programName = argc > 0 ? argv[0] : "releasediff";
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  parseResult parsed = parseArgs(args);
  if (parsed.outcome == parseOutcome::help) {
    writeStderr(helpText(programName));
    return 0;
  }
  if (parsed.outcome == parseOutcome::error) {
    writeStderr(parsed.error + "\n" + helpText(programName));
    return 2;
  }
  options& opts = parsed.opts;
  if (opts.sample > 0) {
    opts.windowed = true;
    opts.diffsOnly = true;
  }

  using clock = std::chrono::steady_clock;
  const clock::time_point runStart = clock::now();

  const std::string liveMonth = findLatestMonth(opts.liveDir);
  const std::string goMonth = findLatestMonth(opts.goDir);
  if (liveMonth.empty()) {
    logLine("no month directories found in " + opts.liveDir);
    return 1;
  }
  const std::string livePath = joinPath(opts.liveDir, liveMonth);
  const std::string goPath =
      goMonth.empty() ? std::string() : joinPath(opts.goDir, goMonth);

  const clock::time_point discoveryStart = clock::now();
  std::vector<std::string> allPkgs = discoverPackages(livePath, goPath);
  if (!opts.filterPkgs.empty()) allPkgs = narrow(allPkgs, opts.filterPkgs);
  logLine("discovered " + std::to_string(allPkgs.size()) + " packages in " +
          formatElapsed(since(discoveryStart)));

  const clock::time_point compareStart = clock::now();
  std::vector<packageDiff> diffs;
  diffs.reserve(allPkgs.size());
  for (const std::string& pkg : allPkgs) {
    packageDiff d = compare(livePath, goPath, pkg, opts.latest, opts.windowed);
    categorize(d);
    diffs.push_back(std::move(d));
  }
  logLine("compared " + std::to_string(diffs.size()) + " packages in " +
          formatElapsed(since(compareStart)));

  outputBuffer out{STDOUT_FILENO, {}};
  if (opts.summary) {
    printSummary(diffs, out);
  } else {
    printDetails(diffs, opts.diffsOnly, opts.sample, out);
  }
  flushOutput(out);
  logLine("total: " + formatElapsed(since(runStart)));
  return 0;
}
