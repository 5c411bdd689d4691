// The command line on arbitrary argument vectors: parsing gives options, a
// help request or one of the known error lines, and a whole run with a LIVE
// root that does not exist ends with status 0, 1 or 2 without a report on
// failure.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "cli/flags.h"
#include "cli/logline.h"
#include "cli/run.h"
#include "fuzz/check.h"
#include "fuzz/scratch_dir.h"
#include "report/output.h"

namespace {

constexpr char kMissingRoot[] = "/nonexistent-releasediff-live-root";

// The input cut at every NUL byte: one argument per piece.
std::vector<std::string> splitArgs(std::string_view in) {
  std::vector<std::string> args;
  if (in.empty()) return args;
  for (;;) {
    const std::size_t cut = in.find('\0');
    args.emplace_back(in.substr(0, cut));
    if (cut == std::string_view::npos) break;
    in.remove_prefix(cut + 1);
  }
  return args;
}

// Error lines by their fixed start, with the reasons their end may give.
struct errorShape {
  std::string_view prefix;
  std::vector<std::string_view> endings;  // any end when empty
};

const errorShape kErrorShapes[] = {
    {"bad flag syntax: ", {}},
    {"flag provided but not defined: -", {}},
    {"invalid boolean value \"", {": parse error"}},
    {"flag needs an argument: -", {}},
    {"invalid value \"", {": parse error", ": value out of range"}},
};

void checkErrorLine(const std::string& error) {
  int shapes = 0;
  for (const errorShape& shape : kErrorShapes) {
    if (!std::string_view(error).starts_with(shape.prefix)) continue;
    ++shapes;
    if (shape.endings.empty()) continue;
    bool ends = false;
    for (std::string_view e : shape.endings) {
      ends = ends || std::string_view(error).ends_with(e);
    }
    FUZZ_CHECK(ends);
  }
  FUZZ_CHECK(shapes == 1);
}

// The package names are the arguments after the options, unchanged.
void checkPackageNames(const std::vector<std::string>& args,
                       const std::vector<std::string>& names) {
  FUZZ_CHECK(names.size() <= args.size());
  const std::size_t first = args.size() - names.size();
  for (std::size_t i = 0; i < names.size(); ++i) {
    FUZZ_CHECK(names[i] == args[first + i]);
  }
}

// Standard error of the run: the help text, an option error followed by
// it, or the one fatal log line.
void checkErrorStream(std::string_view err, int status,
                      const parseResult& parsed) {
  const std::string help = helpText("releasediff");
  switch (parsed.Outcome) {
    case parseOutcome::kHelp:
      FUZZ_CHECK(err == help);
      return;
    case parseOutcome::kError:
      FUZZ_CHECK(err == parsed.Error + "\n" + help);
      return;
    case parseOutcome::kOk:
      break;
  }
  if (status != 1) return;
  constexpr std::string_view fatal = "no month directories found in ";
  const std::size_t prefix = logPrefix(0).size();
  FUZZ_CHECK(err.size() > prefix + fatal.size());
  FUZZ_CHECK(err.substr(prefix, fatal.size()) == fatal);
  FUZZ_CHECK(err.back() == '\n');
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Relative roots such as the default ./LIVE_cache find nothing here.
  FUZZ_CHECK(chdir(fuzzscratch::ScratchDir()) == 0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::vector<std::string> args =
      splitArgs(std::string_view(reinterpret_cast<const char*>(data), size));
  const parseResult parsed = parseArgs(args);
  switch (parsed.Outcome) {
    case parseOutcome::kOk:
      checkPackageNames(args, parsed.Opts.filterPkgs);
      break;
    case parseOutcome::kHelp:
      break;
    case parseOutcome::kError:
      checkErrorLine(parsed.Error);
      break;
  }

  std::vector<std::string> argv = {"releasediff",
                                   std::string("-live=") + kMissingRoot};
  argv.insert(argv.end(), args.begin(), args.end());
  outputBuffer out, err;
  std::mt19937_64 rng;
  const int status =
      runCommand(argv, out, err, rng, 0, systemClock(), nameStyle::kRaw);
  FUZZ_CHECK(status == 0 || status == 1 || status == 2);
  switch (parsed.Outcome) {
    case parseOutcome::kOk:
      // Only a -live of the input's own can name a root with a month.
      if (parsed.Opts.liveDir == options().liveDir) FUZZ_CHECK(status == 1);
      FUZZ_CHECK(status != 2);
      break;
    case parseOutcome::kHelp:
      FUZZ_CHECK(status == 0);
      break;
    case parseOutcome::kError:
      FUZZ_CHECK(status == 2);
      break;
  }
  if (status != 0 || parsed.Outcome == parseOutcome::kHelp) {
    FUZZ_CHECK(out.Data.empty());
  }
  checkErrorStream(err.Data, status, parsed);
  return 0;
}
