// The oracle's own check, before a soak: a run on a quiet tree must be
// judged good, and the same run with its report or log altered must not.
#ifndef TOOLS_SOAK_SELFCHECK_H_
#define TOOLS_SOAK_SELFCHECK_H_

#include <string>
#include <vector>

#include "content.h"
#include "expect.h"

// Why the oracle fails its check on the quiet tree `tree` (one of those
// `expect` was learnt on), or empty.
std::string checkOracle(const std::string& binary, const std::string& tree,
                        const std::vector<packageFiles>& pkgs,
                        const expectations& expect);

#endif  // TOOLS_SOAK_SELFCHECK_H_
