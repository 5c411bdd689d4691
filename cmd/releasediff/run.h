// The run sequence of the command: options, month directories, discovery,
// the comparison of every package, and the report.
#ifndef RELEASEDIFF_CMD_RELEASEDIFF_RUN_H_
#define RELEASEDIFF_CMD_RELEASEDIFF_RUN_H_

#include <string>
#include <vector>

#include "cmd/releasediff/output.h"

// Runs the command with `argv` (argv[0] is the program name as invoked),
// writing the report to `out` and log lines, help and option errors to
// standard error. Returns the exit status.
int runCommand(const std::vector<std::string>& argv, outputBuffer& out);

#endif  // RELEASEDIFF_CMD_RELEASEDIFF_RUN_H_
