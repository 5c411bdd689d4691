// Property checks for the fuzz targets: a failed check prints what failed
// and aborts, so the fuzzer records the input that broke it.
#ifndef RELEASEDIFF_FUZZ_CHECK_H_
#define RELEASEDIFF_FUZZ_CHECK_H_

#include <sanitizer/common_interface_defs.h>

#include <cstdio>
#include <cstdlib>

namespace fuzzcheck {

// Prints through the sanitizers' report stream rather than standard error,
// which the targets that run the whole tool send to /dev/null.
[[noreturn]] inline void Failed(const char* file, int line, const char* cond) {
  char message[512];
  std::snprintf(message, sizeof message, "%s:%d: check failed: %s", file, line,
                cond);
  __sanitizer_report_error_summary(message);
  std::abort();
}

}  // namespace fuzzcheck

#define FUZZ_CHECK(cond)                                       \
  do {                                                         \
    if (!(cond)) fuzzcheck::Failed(__FILE__, __LINE__, #cond); \
  } while (0)

#endif  // RELEASEDIFF_FUZZ_CHECK_H_
