#include "cli/run_failure.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace {

// Each failure writes its agreed line, with the path's control characters
// escaped whatever standard error is, so that a crafted name cannot drive
// the terminal of whoever reads the log.
TEST(RunFailureTest, EachFailureHasItsLine) {
  const std::string path = "live/2026-03/a\x1b[2Jb\xc2\x9b.json";
  const std::string shown = "live/2026-03/a\\x1b[2Jb\\u009b.json";
  const struct {
    runFailureKind kind;
    int error;
    bool ends;
    std::string line;
  } cases[] = {
      {runFailureKind::kFileChanged, 0, false,
       "cache file changed while being read: " + shown},
      {runFailureKind::kDirectoryChanged, 0, true,
       "cache directory changed while being read: " + shown},
      {runFailureKind::kOutOfMemoryReading, ENOMEM, true,
       "out of memory reading " + shown},
      {runFailureKind::kOutOfMemory, ENOMEM, true, "out of memory"},
      {runFailureKind::kCannotOpen, EMFILE, true,
       "cannot open " + shown + ": Too many open files"},
      {runFailureKind::kCannotRead, ENOMEM, true,
       "cannot read " + shown + ": Cannot allocate memory"},
      {runFailureKind::kCannotList, ENFILE, true,
       "cannot list " + shown + ": Too many open files in system"},
      // A device that fails, and a directory busy beyond the tries.
      {runFailureKind::kCannotRead, EIO, true,
       "cannot read " + shown + ": Input/output error"},
      {runFailureKind::kCannotList, EAGAIN, true,
       "cannot list " + shown + ": Resource temporarily unavailable"},
      {runFailureKind::kTooManyReleases, 0, true,
       "too many releases in " + shown},
      // The -live value as it was typed, not escaped.
      {runFailureKind::kNoLiveMonth, 0, true,
       "no month directories found in " + path},
      {runFailureKind::kReportNotWritten, ENOSPC, true,
       "error writing report: No space left on device"},
  };
  for (const auto& c : cases) {
    runFailure f;
    f.Kind = c.kind;
    f.Path = path;
    f.Error = c.error;
    EXPECT_EQ(runFailureMessage(f), c.line);
    EXPECT_EQ(endsRun(f), c.ends) << c.line;
  }
  EXPECT_FALSE(endsRun(runFailure{}));
}

// Only failures that are not the file's own mean anything to the run; a
// directory that changed is told from a file that did.
TEST(RunFailureTest, FileConditionsMeanNothingToTheRun) {
  for (const fileFailure own :
       {fileFailure::kNone, fileFailure::kNotFound, fileFailure::kNotDirectory,
        fileFailure::kNotRegularFile, fileFailure::kNoPermission,
        fileFailure::kReadError}) {
    EXPECT_EQ(fileRunFailure({own, 0}, "p").Kind, runFailureKind::kNone);
  }
  EXPECT_EQ(fileRunFailure({fileFailure::kChanging, 0}, "p").Kind,
            runFailureKind::kFileChanged);
  EXPECT_EQ(directoryRunFailure({fileFailure::kChanging, 0}, "d").Kind,
            runFailureKind::kDirectoryChanged);
  EXPECT_EQ(fileRunFailure({fileFailure::kOutOfMemory, ENOMEM}, "p").Kind,
            runFailureKind::kOutOfMemoryReading);
  EXPECT_EQ(directoryRunFailure({fileFailure::kOutOfMemory, ENOMEM}, "d").Kind,
            runFailureKind::kOutOfMemory);
}

}  // namespace
