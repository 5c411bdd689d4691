// Table tests of the store's failures: each case's step is run in a child
// process, so that one that blocks or reads without end fails the test.
#ifndef RELEASEDIFF_TESTING_FAILURE_CASES_H_
#define RELEASEDIFF_TESTING_FAILURE_CASES_H_

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "store/failure.h"
#include "testing/testutil.h"

namespace testutil {

inline int reasonCode(fileFailure f) { return static_cast<int>(f); }

// A path and the failure a step on it must give.
using pathCase = std::pair<std::string, fileFailure>;

// Runs `attempt` on each path in a child process, which reports the reason
// and whether data came with it (a fault as well), and expects the reason.
template <class Attempt>
void expectFailures(const std::vector<pathCase>& cases, Attempt attempt) {
  for (const pathCase& c : cases) {
    const std::string& path = c.first;
    const int status = runWithDeadline([&] {
      const auto [failure, gotData] = attempt(path);
      return reasonCode(failure) + (gotData ? 50 : 0);
    });
    EXPECT_EQ(status, reasonCode(c.second)) << "path \"" << path << "\"";
  }
}

}  // namespace testutil

#endif  // RELEASEDIFF_TESTING_FAILURE_CASES_H_
