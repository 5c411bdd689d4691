// What the binary reports of each package for each pair of states its two
// files may be in, learnt from runs of the binary on quiet trees before
// the soak begins: the oracle's table.
#ifndef TOOLS_SOAK_EXPECT_H_
#define TOOLS_SOAK_EXPECT_H_

#include <string>
#include <vector>

#include "content.h"

// The states of one side as indexes: the content states, then kAbsent and
// kMissing.
constexpr int kSlots = kContentStates + 2;
int slotOf(int state);

struct expectations {
  std::vector<std::vector<std::string>> Modes;  // the options of each mode
  // Blocks[mode][package][slot of LIVE * kSlots + slot of Go]; empty where
  // the package is not in the report.
  std::vector<std::vector<std::vector<std::string>>> Blocks;
};

bool isSummary(const std::vector<std::string>& mode);
bool skipsMatches(const std::vector<std::string>& mode);
std::string modeName(const std::vector<std::string>& mode);

// Runs `binary` `jobs` at a time in trees made under `dir`; throws with
// what went wrong when a run on a quiet tree is not clean.
expectations learnExpectations(
    const std::string& binary, const std::vector<packageFiles>& pkgs,
    const std::vector<std::vector<std::string>>& modes, const std::string& dir,
    int jobs);

#endif  // TOOLS_SOAK_EXPECT_H_
