// releasediff: compares the LIVE and Go release caches package by package
// and reports where Go disagrees with LIVE.
#include <unistd.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "cli/logline.h"
#include "cli/run.h"
#include "cli/standard_streams.h"
#include "report/output.h"
#include "report/sample.h"
#include "report/shown_name.h"

int main(int argc, char** argv) {
  reserveClosedStandardStreams();
  outputBuffer out{STDOUT_FILENO, {}};
  outputBuffer err{STDERR_FILENO, {}};
  std::mt19937_64 rng = unpredictableGenerator();
  // The hash indexes' secrets come from a draw of their own, so that they
  // never move the sample's draws.
  const std::uint64_t hashSeed = unpredictableGenerator()();
  const nameStyle names =
      isatty(STDOUT_FILENO) == 1 ? nameStyle::kTerminal : nameStyle::kRaw;
  return runCommand(std::vector<std::string>(argv, argv + argc), out, err, rng,
                    hashSeed, systemClock(), names);
}
