/*
 * Takes every argument as a package filter and builds the usage heading.
 */
#include "cmd/releasediff/flags.h"

parseResult parseArgs(const std::vector<std::string>& args) {
  parseResult r;
  r.opts.filterPkgs = args;
  return r;
}

std::string helpText(std::string_view programName) {
  return "Usage of " + std::string(programName) + ":\n";
}
