// releasediff: compares the LIVE and Go release caches package by package
// and reports where Go disagrees with LIVE.
#include <unistd.h>

#include <string>
#include <vector>

#include "cmd/releasediff/output.h"
#include "cmd/releasediff/run.h"

int main(int argc, char** argv) {
  outputBuffer out{STDOUT_FILENO, {}};
  return runCommand(std::vector<std::string>(argv, argv + argc), out);
}
