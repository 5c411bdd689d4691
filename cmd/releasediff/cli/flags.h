// The command line: the seven options, their syntax, the help text and the
// option errors. Ours because no C++ option library reads this syntax.
#ifndef RELEASEDIFF_CLI_FLAGS_H_
#define RELEASEDIFF_CLI_FLAGS_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct options {
  std::string liveDir = "./LIVE_cache";
  std::string goDir = "./_cache";
  bool summary = false;
  bool diffsOnly = false;
  bool latest = false;
  bool windowed = false;
  std::int64_t sample = 0;
  std::vector<std::string> filterPkgs;
};

enum class parseOutcome { kOk, kHelp, kError };

struct parseResult {
  parseOutcome Outcome = parseOutcome::kOk;
  options Opts;       // meaningful when Outcome is ok
  std::string Error;  // the error line without its line feed, when error
};

// Parses the arguments that follow the program name. Does not apply the
// -sample implications; the driver does.
parseResult parseArgs(const std::vector<std::string>& args);

// The help text, beginning "Usage of `programName`:".
std::string helpText(std::string_view programName);

#endif  // RELEASEDIFF_CLI_FLAGS_H_
