// Runs the binary under test once: in a directory of its own choosing,
// with settings added to the environment, its output into files, and a
// time after which it is killed.
#ifndef TOOLS_SOAK_LAUNCH_H_
#define TOOLS_SOAK_LAUNCH_H_

#include <string>
#include <vector>

struct launchResult {
  bool Exited = false;
  int Status = 0;  // the exit status, or the signal that ended it
  bool TimedOut = false;
  double Seconds = 0;
  std::string Out, Err;
};

// `binary` (an absolute path) with `args`, run in `dir`, its standard
// output and error kept in `scratch`.out and `scratch`.err; `env` entries
// (NAME=VALUE) replace those of the soak's own environment.
launchResult launch(const std::string& binary,
                    const std::vector<std::string>& args,
                    const std::vector<std::string>& env, const std::string& dir,
                    const std::string& scratch, double timeoutSeconds);

#endif  // TOOLS_SOAK_LAUNCH_H_
