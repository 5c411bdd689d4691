// The failures that end a run, or keep a finished one from being clean,
// and the one log line each of them writes.
#ifndef RELEASEDIFF_CLI_RUN_FAILURE_H_
#define RELEASEDIFF_CLI_RUN_FAILURE_H_

#include <string>
#include <string_view>

#include "store/failure.h"

enum class runFailureKind {
  kNone,
  kFileChanged,  // the report is still written, but the run is not clean
  kDirectoryChanged,
  kOutOfMemoryReading,
  kOutOfMemory,
  kCannotOpen,
  kCannotRead,
  kCannotList,
  kTooManyReleases,
  kNoLiveMonth,       // Path is the -live value as typed, shown as it is
  kReportNotWritten,  // the report's write failed for the reason Error
};

struct runFailure {
  runFailureKind Kind = runFailureKind::kNone;
  std::string Path;  // the file or directory it concerns, if any
  int Error = 0;     // the system's error number of kCannot*
};

// What the outcome `s` of reading the cache file `path` means for the run:
// nothing for success and for the file's own conditions.
runFailure fileRunFailure(const fileStatus& s, std::string_view path);

// The same for a directory `dir` that was listed or opened; kChanging is a
// directory that changed.
runFailure directoryRunFailure(const fileStatus& s, std::string_view dir);

// Whether `f` ends the run before its report.
bool endsRun(const runFailure& f);

// The text of the log line of `f` (not kNone). Paths are written with
// their control characters escaped, as names are for a terminal, so that a
// crafted name cannot drive the terminal of whoever reads the log; the
// -live value of kNoLiveMonth alone is written exactly as it was typed.
std::string runFailureMessage(const runFailure& f);

#endif  // RELEASEDIFF_CLI_RUN_FAILURE_H_
