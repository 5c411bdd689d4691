/*
 * Turns the outcome of reading a file or directory into what it means for the run, and that into
 * the text of its log line. Both entry points share one mapping and differ only in the kinds they
 * pass for a change during reading and for exhausted memory. The caller then asks endsRun whether
 * to stop, and logs the message.
 */
#include "cli/run_failure.h"

#include <cstring>

#include "report/shown_name.h"

namespace {

runFailure failureOf(const fileStatus& s, std::string_view path,
                     runFailureKind changed, runFailureKind outOfMemory) {
  runFailureKind kind = runFailureKind::kNone;
  switch (s.Failure) {
    case fileFailure::kChanging:
      kind = changed;
      break;
    case fileFailure::kOutOfMemory:
      kind = outOfMemory;
      break;
    case fileFailure::kCannotOpen:
      kind = runFailureKind::kCannotOpen;
      break;
    case fileFailure::kCannotRead:
      kind = runFailureKind::kCannotRead;
      break;
    case fileFailure::kCannotList:
      kind = runFailureKind::kCannotList;
      break;
    // Success and conditions such as a file that is not there end up here and give kNone, which
    // neither ends the run nor is logged. A new fileFailure value is ignored too until it gets a
    // case above.
    default:
      return {};
  }
  return {kind, std::string(path), s.Error};
}

}  // namespace

runFailure fileRunFailure(const fileStatus& s, std::string_view path) {
  return failureOf(s, path, runFailureKind::kFileChanged,
                   runFailureKind::kOutOfMemoryReading);
}

runFailure directoryRunFailure(const fileStatus& s, std::string_view dir) {
  return failureOf(s, dir, runFailureKind::kDirectoryChanged,
                   runFailureKind::kOutOfMemory);
}

// A changed file is the one failure the run goes on after: runChecked logs it, still writes the
// report, and returns 1 at the end.
bool endsRun(const runFailure& f) {
  return f.Kind != runFailureKind::kNone &&
         f.Kind != runFailureKind::kFileChanged;
}

std::string runFailureMessage(const runFailure& f) {
  std::string line;
  const auto withPath = [&](std::string_view before) {
    line.append(before);
    appendShownName(line, f.Path, nameStyle::kTerminal);
  };
  // Builds on withPath, so the order is text, escaped path, reason, as in "cannot open
  // live/a.json: Too many open files" for EMFILE.
  const auto withError = [&](std::string_view before) {
    withPath(before);
    line.append(": ");
    line.append(std::strerror(f.Error));
  };
  switch (f.Kind) {
    // Leaves the line empty.
    case runFailureKind::kNone:
      break;
    case runFailureKind::kFileChanged:
      withPath("cache file changed while being read: ");
      break;
    case runFailureKind::kDirectoryChanged:
      withPath("cache directory changed while being read: ");
      break;
    case runFailureKind::kOutOfMemoryReading:
      withPath("out of memory reading ");
      break;
    case runFailureKind::kOutOfMemory:
      line = "out of memory";
      break;
    case runFailureKind::kCannotOpen:
      withError("cannot open ");
      break;
    case runFailureKind::kCannotRead:
      withError("cannot read ");
      break;
    case runFailureKind::kCannotList:
      withError("cannot list ");
      break;
    case runFailureKind::kTooManyReleases:
      withPath("too many releases in ");
      break;
    case runFailureKind::kNoLiveMonth:
      line = "no month directories found in ";
      line.append(f.Path);
      break;
    case runFailureKind::kReportNotWritten:
      line = "error writing report: ";
      line.append(std::strerror(f.Error));
      break;
  }
  return line;
}
