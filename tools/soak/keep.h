// A failing run kept for replay: its command, settings, output, the
// injector's log, the writers' log around it and a copy of the tree; and
// the replay of such a run on its copy, which the soak tries at once.
#ifndef TOOLS_SOAK_KEEP_H_
#define TOOLS_SOAK_KEEP_H_

#include <string>
#include <vector>

#include "content.h"
#include "expect.h"
#include "launch.h"
#include "oracle.h"
#include "writers.h"

struct runRecord {
  std::string Binary, Shim, Class;
  std::vector<std::string> Args;      // after the binary
  std::vector<std::string> Settings;  // SOAK_* of the injector
  double Start = 0, End = 0;
  launchResult Result;
  std::vector<faultEvent> Faults;
  verdict Verdict;
};

// The environment a run of `record` is given, its injector logging to
// `faultLog`.
std::vector<std::string> runEnvironment(
    const std::string& shim, const std::vector<std::string>& settings,
    const std::string& faultLog);

// What a quiet tree at `root` shows, for a replay on it.
windowFacts factsOfTree(const std::string& root,
                        const std::vector<packageFiles>& pkgs);

// Writes `record` into the new directory `dir`, copies the tree `root`
// there with the writers held still, and replays the run on the copy.
void keepFailure(const std::string& dir, const runRecord& record, writers& w,
                 const expectations& expect, int mode);

// `tools/soak/replay DIR`: the run kept in `dir` again, on its copy of the
// tree, by `binary` (the kept one when empty); its exit status is 1 when
// the failure shows again.
int replayKept(const std::string& dir, const std::string& binary,
               const std::string& shim, int jobs);

#endif  // TOOLS_SOAK_KEEP_H_
