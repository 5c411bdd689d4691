// Keeps the tool's log lines and help text out of a fuzzer's output while
// the fuzzer's own messages and the sanitizer reports still show.
#ifndef RELEASEDIFF_FUZZ_QUIET_STDERR_H_
#define RELEASEDIFF_FUZZ_QUIET_STDERR_H_

namespace fuzzquiet {

// For LLVMFuzzerInitialize: puts -close_fd_mask=2 first among the fuzzer's
// flags, so the fuzzer sends standard error to /dev/null once at start and
// writes its own output through a copy of the old descriptor. A flag given
// on the command line still wins.
void QuietStderr(int* argc, char*** argv);

// A fresh directory made once per process and removed when it exits: where
// relative paths of a run find nothing, and where fixture trees go.
const char* ScratchDir();

}  // namespace fuzzquiet

#endif  // RELEASEDIFF_FUZZ_QUIET_STDERR_H_
