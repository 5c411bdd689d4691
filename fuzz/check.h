// Property checks for the fuzz targets: a failed check prints what failed
// and aborts, so the fuzzer records the input that broke it.
#ifndef RELEASEDIFF_FUZZ_CHECK_H_
#define RELEASEDIFF_FUZZ_CHECK_H_

#include <cstdio>
#include <cstdlib>

namespace fuzzcheck {

[[noreturn]] inline void Failed(const char* file, int line, const char* cond) {
  std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, cond);
  std::abort();
}

}  // namespace fuzzcheck

#define FUZZ_CHECK(cond)                                       \
  do {                                                         \
    if (!(cond)) fuzzcheck::Failed(__FILE__, __LINE__, #cond); \
  } while (0)

#endif  // RELEASEDIFF_FUZZ_CHECK_H_
