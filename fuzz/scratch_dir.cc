#include "fuzz/scratch_dir.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "fuzz/check.h"

namespace fuzzscratch {

namespace {

std::string scratchBase() {
  // Memory-backed when the machine has it: the run target rewrites files on
  // every input.
  if (access("/dev/shm", W_OK | X_OK) == 0) return "/dev/shm";
  const char* tmp = getenv("TMPDIR");
  return tmp && *tmp ? tmp : "/tmp";
}

// A plain array, not a string: it must outlive the exit handler that uses
// it, and static objects are destroyed before that handler runs.
char scratchPath[4096];

void removeScratch() {
  std::error_code ignored;
  std::filesystem::remove_all(scratchPath, ignored);
}

}  // namespace

const char* ScratchDir() {
  if (scratchPath[0] == '\0') {
    const std::string tmpl = scratchBase() + "/releasediff-fuzz-XXXXXX";
    FUZZ_CHECK(tmpl.size() < sizeof scratchPath);
    tmpl.copy(scratchPath, tmpl.size());
    FUZZ_CHECK(mkdtemp(scratchPath) != nullptr);
    atexit(removeScratch);
  }
  return scratchPath;
}

}  // namespace fuzzscratch
