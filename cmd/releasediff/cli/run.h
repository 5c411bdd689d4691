// The run sequence of the command: options, month directories, discovery,
// the comparison of every package, and the report.
#ifndef RELEASEDIFF_CLI_RUN_H_
#define RELEASEDIFF_CLI_RUN_H_

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "cli/logline.h"
#include "report/output.h"
#include "report/shown_name.h"

// Runs the command with `argv` (argv[0] is the program name as invoked),
// writing the report to `out`, its names in `names`, and log lines, help
// and option errors to `err`; sampled lists draw from `rng`, the hash
// indexes are keyed by `hashSeed`, a draw of its own so that a fixed `rng`
// draws the same sample whatever the seed, and elapsed times and log-line
// prefixes read `clock`. Returns the exit status.
int runCommand(const std::vector<std::string>& argv, outputBuffer& out,
               outputBuffer& err, std::mt19937_64& rng, std::uint64_t hashSeed,
               const runClock& clock, nameStyle names);

#endif  // RELEASEDIFF_CLI_RUN_H_
