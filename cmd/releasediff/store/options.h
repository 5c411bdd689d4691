// What the store's steps may do and see besides the files: the clock the
// file system stamps its times by, a pause, the run's budget of waits, the
// system calls, and a hook for tests. A run passes the system's (runClock),
// tests scripted ones.
#ifndef RELEASEDIFF_STORE_OPTIONS_H_
#define RELEASEDIFF_STORE_OPTIONS_H_

#include <ctime>
#include <functional>
#include <string_view>

#include "store/system_calls.h"

// The stage a read has reached, for tests that change the file there.
enum class readStage {
  kLooked,  // the entry is held by a descriptor that cannot read it (only
            // where it is not opened for reading at once, as `listed` says)
  kOpened,  // the descriptor passed is open for reading
  kRead,    // the data is read; the look after it comes next
};

// Called at each stage with the descriptor of that stage; empty for a run.
using readHook = std::function<void(readStage stage, int fd)>;

// The waits a whole run may still pause for, in milliseconds: for files
// whose times are recent, that changed while read or that are busy, and
// for directories that are busy. One budget for the run, so that many
// busy files cost it this much at most, not a wait each; once it is spent,
// a file that would be waited for is taken as changing at once.
struct waitBudget {
  int LeftMs = 2000;
};

struct readOptions {
  // The real time, coarse as the file times are. Empty: no time is asked
  // and a file written just before it is read is taken as it is.
  std::function<timespec()> Now;
  // Waits `milliseconds`; empty waits not at all.
  std::function<void(int milliseconds)> Pause;
  // The run's budget of waits, which every step that pauses draws from;
  // none: each step's few tries are its only bound.
  waitBudget* Budget = nullptr;
  // The system calls every step makes.
  const systemCalls* Calls = &libcCalls();
  // Called at each stage of every attempt; empty for a run.
  readHook Hook;
  // Bytes that show that a file cannot be of use: a first byte other than
  // white space that is none of `FirstBytes` (when not empty), or a NUL
  // byte (when `NoNul`). The read then stops at the bytes read so far,
  // which hold the proof, so that a sparse file of a terabyte costs one
  // chunk.
  std::string_view FirstBytes;
  bool NoNul = false;
};

#endif  // RELEASEDIFF_STORE_OPTIONS_H_
