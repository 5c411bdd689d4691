#include "store/read_file.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "store/descriptor.h"
#include "store/retry.h"

namespace {

// Attempts at reading a file that changes or stays busy, and how recent a
// file time is too recent. File times are stamped by a coarse clock (a
// tick of a few milliseconds) when a write begins, so a write within the
// tick of the one before leaves them as they were, and a writer held up
// part way through a write leaves a torn file whose times stay as they
// were. Only a file whose times are older than a writer is likely to be
// held up is taken as still. A file that is too recent is read again once
// its times are old enough, so a file written just before the run costs
// it one wait of up to that (and the grain of its times, where they keep
// whole seconds), within the run's budget of waits.
constexpr int kAttempts = 4;
constexpr long long kRecentNs = 200'000'000;

// The data is read in chunks that double from a first one, so the memory
// follows the bytes that arrive, not the size a sparse file claims; a
// buffer that already has the room is filled at once. No attempt at a file
// may take more than its size at the first look and kReadMargin, so that a
// file that grows faster than it is read costs what it was when first
// seen, not what it has grown to by the last attempt.
constexpr std::size_t kFirstChunk = std::size_t{1} << 20;
constexpr std::size_t kMargin = kReadMargin;

bool sameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool sameLook(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino &&
         a.st_size == b.st_size && sameTime(a.st_mtim, b.st_mtim) &&
         sameTime(a.st_ctim, b.st_ctim);
}

// How many milliseconds from `now` on the stamp `t` stops being recent: 0
// when it is not. A stamp is recent while a time it may stand for is
// within kRecentNs of `now`: a stamp with no sub-second part, from a file
// system that keeps whole seconds, stands for any time of the `grainMs`
// after it. A time far in the future is no sign of a write now: a write
// would set it to now.
int msUntilSettled(const timespec& t, const timespec& now, int grainMs) {
  // Seconds apart first: anyone who can write the cache can set its times
  // to any second, and the distance of such a time in nanoseconds (or even
  // in seconds, from a clock near the other end) does not fit. A stamp 4
  // seconds old or more is past any grain and kRecentNs.
  if (t.tv_sec < now.tv_sec - 3 || t.tv_sec > now.tv_sec + 1) return 0;
  const long long spread = t.tv_nsec == 0 ? grainMs * 1'000'000LL : 0;
  const long long ns =
      (static_cast<long long>(now.tv_sec) - t.tv_sec) * 1'000'000'000LL +
      (now.tv_nsec - t.tv_nsec);
  if (ns >= spread + kRecentNs || ns <= -kRecentNs) return 0;
  return static_cast<int>((spread + kRecentNs - ns) / 1'000'000) + 1;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Whether the `n` bytes at `p`, which follow those already judged, show
// that the file cannot be of use; `started` says whether its first byte
// other than white space has been seen.
bool showsNoUse(const readOptions& o, const char* p, std::size_t n,
                bool& started) {
  if (o.NoNul && std::memchr(p, '\0', n) != nullptr) return true;
  if (started || o.FirstBytes.empty()) return false;
  for (std::size_t i = 0; i < n; ++i) {
    if (isBlank(p[i])) continue;
    started = true;
    return o.FirstBytes.find(p[i]) == std::string_view::npos;
  }
  return false;
}

void hook(const readOptions& o, readStage stage, int fd) {
  if (o.Hook) o.Hook(stage, fd);
}

// How one attempt ended: with its result, or with a file that changed or
// was busy, to be tried again.
enum class attemptEnd { kSettled, kAgain };

struct attempt {
  attemptEnd End = attemptEnd::kSettled;
  fileStatus Status;
  int PauseMs = kPauseMs;  // before the next attempt
};

attempt settled(fileFailure f, int err = 0) {
  return {attemptEnd::kSettled, {f, err}};
}

constexpr attempt kAgain{attemptEnd::kAgain, {}};

attempt againIn(int ms) { return {attemptEnd::kAgain, {}, ms}; }

// What the failure `err` of a read or of the look after it means: a busy
// file is tried again; a file's own condition makes it absent; anything
// else ends the run.
attempt readFailure(int err) {
  if (kindOf(err) == errorKind::kBusy) return kAgain;
  const fileStatus s =
      failureOf(err, fileFailure::kCannotRead, fileFailure::kNotFound);
  return settled(s.Failure, s.Error);
}

// The size `st` gives, never negative.
std::size_t sizeOf(const struct stat& st) {
  return st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
}

// Reads `fd`, which `looked` describes, into `data`, taking `bound` bytes
// at most.
attempt readOpened(int fd, const struct stat& looked, std::size_t bound,
                   memory::PaddedBuffer& data, const readOptions& o) {
  const systemCalls& calls = *o.Calls;
  const std::size_t claimed = sizeOf(looked);
  const std::size_t limit = std::min(claimed + kMargin, bound);
  // One byte more than the size lets the read that sees the end go
  // without growing the buffer.
  if (!data.Resize(
          std::min(claimed + 1, std::max(kFirstChunk, data.Capacity())))) {
    return settled(fileFailure::kOutOfMemory, ENOMEM);
  }
  std::size_t used = 0;
  std::size_t judged = 0;  // the bytes before it have been looked at
  bool started = false;
  for (;;) {
    if (used == data.Size()) {
      // It grows as it is read: to be tried again, unless it has grown
      // past what the file may take in all.
      if (used > limit) {
        return used > bound ? settled(fileFailure::kChanging) : kAgain;
      }
      // Bytes that already show the file to be of no use are not followed
      // by more: the reader refuses them as it would refuse the whole.
      if (showsNoUse(o, data.Data() + judged, used - judged, started)) {
        return settled(fileFailure::kNone);
      }
      judged = used;
      if (!data.Resize(std::min(used * 2, limit + 1))) {
        return settled(fileFailure::kOutOfMemory, ENOMEM);
      }
    }
    const ssize_t got = uninterrupted(
        [&] { return calls.read(fd, data.Data() + used, data.Size() - used); });
    if (got == 0) break;
    if (got < 0) return readFailure(errno);
    used += static_cast<std::size_t>(got);
    // All it claimed has come: the look after the read tells whether it
    // has grown since, so the read that would see the end is not needed.
    if (used == claimed) break;
  }
  // Shrinking always succeeds.
  static_cast<void>(data.Resize(used));
  return {};
}

// One attempt at `name`. `bound` is what the file may take in all, set
// from its size at the first look.
attempt readOnce(const lookupDirectory& dir, const char* name,
                 listedType listed, std::size_t& bound,
                 memory::PaddedBuffer& data, const readOptions& o) {
  data.Clear();
  const opening file = openRegularFile(dir, name, listed, o);
  if (file.End == openingEnd::kRefused)
    return settled(file.Status.Failure, file.Status.Error);
  if (file.End == openingEnd::kAgain) return kAgain;
  const int fd = file.Fd;
  const fdCloser closer{*o.Calls, fd};
  const std::size_t claimed = sizeOf(file.Looked);
  if (bound == 0) bound = claimed + kMargin;
  // Grown past it since the first look: changing, and not read again.
  if (claimed > bound) return settled(fileFailure::kChanging);
  hook(o, readStage::kOpened, fd);
  const attempt read = readOpened(fd, file.Looked, bound, data, o);
  if (read.End != attemptEnd::kSettled ||
      read.Status.Failure != fileFailure::kNone) {
    data.Clear();
    return read;
  }
  hook(o, readStage::kRead, fd);
  struct stat after;
  if (fstatOf(*o.Calls, fd, &after) != 0) {
    data.Clear();
    return readFailure(errno);
  }
  if (!sameLook(file.Looked, after)) return kAgain;
  if (o.Now) {
    const timespec now = o.Now();
    const int grain = dir.StampGrainMs;
    const int wait = std::max(msUntilSettled(after.st_mtim, now, grain),
                              msUntilSettled(after.st_ctim, now, grain));
    // The clock asked may lag the times by a tick: never less than a pause.
    if (wait > 0) return againIn(std::max(wait, kPauseMs));
  }
  return {};
}

// `name` relative to the open directory `dir` into `data`.
fileStatus readAt(const lookupDirectory& dir, const char* name,
                  listedType listed, memory::PaddedBuffer& data,
                  const readOptions& o) {
  std::size_t bound = 0;  // none yet: kMargin at least once set
  for (int i = 1;; ++i) {
    const attempt a = readOnce(dir, name, listed, bound, data, o);
    if (a.End == attemptEnd::kSettled) {
      if (a.Status.Failure != fileFailure::kNone) data.Clear();
      return a.Status;
    }
    // The last attempt, or a budget of waits spent: changing at once.
    if (i == kAttempts || !pauseWithin(o, a.PauseMs)) break;
  }
  data.Clear();
  return {fileFailure::kChanging, 0};
}

}  // namespace

fileStatus readRegularFileAt(const lookupDirectory& dir,
                             const std::string& name,
                             memory::PaddedBuffer& data,
                             const readOptions& options, listedType listed) {
  if (dir.Fd < 0) {
    data.Clear();
    // A file in a directory that cannot be opened is not found, unless
    // the directory failed for a reason of the process or the machine.
    return isOwnCondition(dir.Status.Failure)
               ? fileStatus{fileFailure::kNotFound, 0}
               : dir.Status;
  }
  if (!dir.Path.empty() && dir.Path.size() + 1 + name.size() >= PATH_MAX) {
    data.Clear();
    return {fileFailure::kReadError, 0};  // a name too long to open by
  }
  return readAt(dir, name.c_str(), listed, data, options);
}
