// The fixed whole contents the soak's writers put in cache files: a few
// variants of each package's file on each side and what a writer derives
// from them, each of which the oracle has the expected report of.
#ifndef TOOLS_SOAK_CONTENT_H_
#define TOOLS_SOAK_CONTENT_H_

#include <string>
#include <string_view>
#include <vector>

constexpr int kSides = 2;  // 0: LIVE, 1: Go
const char* sideRoot(int side);

// The states of one side's file, by index: the whole variants, then what
// the writers make of them.
enum : int {
  kVariants = 3,       // 0, 1, 2
  kAppendedBlank = 3,  // variant 0 and white space after it
  kAppendedJunk = 4,   // variant 0 and a second document after it
  kHalf = 5,           // the first half of variant 1
  kEmpty = 6,          // truncated to nothing
  kTwin = 7,           // variant 0 with other values of the same length,
                       // for rewrites in place that keep the size
  kContentStates = 8,
};

// What the tool may find where a file is expected besides a content
// state: an entry that cannot be read as a file, or no entry at all.
constexpr int kAbsent = -1;
constexpr int kMissing = -2;

struct packageFiles {
  std::string Name;
  std::vector<std::string> States[kSides];  // kContentStates each
  // Held only behind a link the tool must not follow (a month that is a
  // link), so that following it shows in the report.
  std::string Decoy[kSides];
};

std::vector<packageFiles> soakPackages();

// "v0", "v0+blank", ...; "absent", "missing".
std::string stateName(int state);

// The state whose bytes `bytes` are, ignoring white space a writer
// appended to grow the file; kAbsent when none is.
int findState(const packageFiles& p, int side, std::string_view bytes);

#endif  // TOOLS_SOAK_CONTENT_H_
