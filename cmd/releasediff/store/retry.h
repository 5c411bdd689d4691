// Steps tried again while they fail for a reason of the moment: at once
// after a signal, after a pause drawn from the run's budget while busy.
#ifndef RELEASEDIFF_STORE_RETRY_H_
#define RELEASEDIFF_STORE_RETRY_H_

#include <cerrno>

#include "store/failure.h"
#include "store/options.h"

// The pause between two tries of a step that found a file or directory
// busy or changing, and how many tries a busy directory step gets.
inline constexpr int kPauseMs = 20;
inline constexpr int kBusyTries = 4;

// Pauses for `ms`, drawn from the run's budget: only what is left of it,
// and not at all (false) once it is spent, when the step is given up.
bool pauseWithin(const readOptions& o, int ms);

// `call()`, made again while it fails (returns a negative number) with
// EINTR.
template <class Call>
auto uninterrupted(Call call) {
  for (;;) {
    const auto r = call();
    if (r >= 0 || errno != EINTR) return r;
  }
}

// Runs `step`, which returns whether it succeeded and leaves errno set when
// it did not, until it succeeds or fails for a lasting reason: again at
// once after EINTR, again after a pause after a busy error, kBusyTries
// times at most and while the budget lasts. Whether it succeeded; errno is
// then the last failure's.
template <class Step>
bool retried(const readOptions& o, Step step) {
  int busy = 0;
  for (;;) {
    if (step()) return true;
    const int err = errno;
    if (err == EINTR) continue;
    if (kindOf(err) != errorKind::kBusy || ++busy >= kBusyTries ||
        !pauseWithin(o, kPauseMs)) {
      errno = err;
      return false;
    }
  }
}

#endif  // RELEASEDIFF_STORE_RETRY_H_
