// Test helpers: temporary fixture trees, and running the built binary with
// its standard output, standard error and exit status captured.
#ifndef RELEASEDIFF_TESTING_TESTUTIL_H_
#define RELEASEDIFF_TESTING_TESTUTIL_H_

#include <functional>
#include <string>
#include <vector>

namespace testutil {

// A fresh directory under $TMPDIR (or /tmp), removed with its content when
// the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return root; }
  // path() + "/" + rel
  std::string sub(const std::string& rel) const;

 private:
  std::string root;
};

// A cache file of one linux/amd64 asset of version 1.0.0, named
// "x-1.0.0-linux-amd64.tar.gz": the smallest file a package is present by.
inline constexpr char kOneAssetCache[] =
    R"({"releases":[{"version":"1.0.0","name":"x-1.0.0-linux-amd64.tar.gz",)"
    R"("os":"linux","arch":"amd64","ext":"tar.gz"}]})";

// Writes `content` to `path`, creating the parent directories.
void writeFile(const std::string& path, const std::string& content);
// Creates `path` and its parents.
void makeDirs(const std::string& path);

struct runResult {
  std::string Out;
  std::string Err;
  int Status = -1;        // exit status, or -1 when killed by a signal
  int Signal = 0;         // the signal that killed it, or 0
  bool TimedOut = false;  // killed after the time limit
};

// Where the child's standard output goes: a pipe read into runResult.Out,
// /dev/full, nowhere (closed), a pipe whose read end is already closed, or
// a pseudo-terminal read into runResult.Out (with "\n" left as it is, not
// turned into "\r\n").
enum class stdoutTarget { kPipe, kDevFull, kClosed, kBrokenPipe, kTerminal };

// Runs `program` with the argument vector `argv` (argv[0] included) in
// directory `cwd`, with /dev/null as input and SIGPIPE at its default;
// kills it after `timeoutSeconds`.
runResult run(const std::string& program, const std::vector<std::string>& argv,
              const std::string& cwd, int timeoutSeconds = 30,
              stdoutTarget target = stdoutTarget::kPipe);

// Runs `probe` in a child process and returns its exit status, or -1 when
// it has not finished within a few seconds (it is then killed). A fault that
// blocks or reads without end thus fails the test instead of hanging it.
int runWithDeadline(const std::function<int()>& probe);

// Runs `probe` under runWithDeadline as a user for whom permission bits
// hold: as it is, or, when the tests run as root, as "nobody". 77 when no
// such user can be had.
int runUnprivileged(const std::function<int()>& probe);

// How to start the built releasediff: the program to spawn and its whole
// argument vector. In a cross build that is the emulator the build runs its
// tests with, told to give the binary `argv0` as its argv[0].
struct command {
  std::string Program;
  std::vector<std::string> Argv;
};
command releasediffCommand(const std::vector<std::string>& args,
                           const std::string& argv0 = "releasediff");

// Runs the built releasediff with `args` in `cwd` under resource limits,
// each set in the child by the shell's `ulimit` with one of `limits` (such
// as "-v 262144" or "-n 5") as its options.
runResult runReleasediffLimited(const std::vector<std::string>& limits,
                                const std::vector<std::string>& args,
                                const std::string& cwd);

// Runs the built releasediff with `args` in `cwd`; argv[0] is `argv0`.
runResult runReleasediff(const std::vector<std::string>& args,
                         const std::string& cwd,
                         const std::string& argv0 = "releasediff");

// The same with standard output sent to `target`.
runResult runReleasediffTo(stdoutTarget target,
                           const std::vector<std::string>& args,
                           const std::string& cwd);

// Standard error with the date-time prefix of every log line replaced by
// "<time> " and every elapsed time replaced by "<elapsed>", so lines can be
// compared exactly.
std::string maskLogLines(const std::string& err);

// The help text as the command must write it, for `program` as argv[0].
std::string expectedHelp(const std::string& program);

}  // namespace testutil

#endif  // RELEASEDIFF_TESTING_TESTUTIL_H_
