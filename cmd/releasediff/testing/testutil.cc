/*
 * Builds fixture trees, runs programs or forked probes under a time limit, and normalizes their
 * output for comparison. The releasediff runners build on one another: releasediffCommand makes
 * the argument vector, and run spawns it, drains its output through poll and reaps it. Probes take
 * the other path, through fork in runWithDeadline, with runUnprivileged first dropping root in the
 * child. Set-up failures in the fixtures and in run are mostly thrown, while the probe runners
 * return special codes.
 */
#include "testing/testutil.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

// POSIX leaves this declaration to the program. run passes it on, so the child gets the tests' own
// environment.
extern char** environ;

namespace testutil {

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset; otherwise the template would start at the root directory.
  std::string tmpl =
      std::string(base && *base ? base : "/tmp") + "/releasediff-test-XXXXXX";
  // mkdtemp replaces the X's in place, so `tmpl` holds the real name only after this call.
  if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp");
  root = tmpl;
}

TempDir::~TempDir() {
  // The calls below report through `ec` because an exception leaving a destructor would end the
  // test program.
  std::error_code ec;
  // Permissions may have been taken away by a test; give them back first.
  for (auto it = std::filesystem::recursive_directory_iterator(
           root, std::filesystem::directory_options::skip_permission_denied,
           ec);
       !ec && it != std::filesystem::recursive_directory_iterator();
       it.increment(ec)) {
    // Links are left out because both is_directory and permissions follow them, and the change
    // would land on a target that may lie outside the tree.
    if (it->is_directory(ec) && !it->is_symlink(ec)) {
      std::filesystem::permissions(it->path(),
                                   std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ec);
    }
  }
  // The iterator visits what is below `root` but not `root` itself, which remove_all must be able
  // to list and empty.
  std::filesystem::permissions(root, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(root, ec);
}

std::string TempDir::sub(const std::string& rel) const {
  return root + "/" + rel;
}

void makeDirs(const std::string& path) {
  std::filesystem::create_directories(path);
}

void writeFile(const std::string& path, const std::string& content) {
  const std::filesystem::path p(path);
  // A bare file name has no parent path, and there is then nothing to create.
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!f) throw std::runtime_error("cannot write " + path);
}

namespace {

// A pseudo-terminal whose output processing leaves line feeds alone:
// returns the master end and sets `slave` to the other.
int openTerminal(int& slave) {
  int master = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
    throw std::runtime_error("openpty");
  }
  // The settings are read first so that only ONLCR changes and the rest of the terminal's modes
  // stay as they were.
  termios t{};
  tcgetattr(slave, &t);
  t.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
  tcsetattr(slave, TCSANOW, &t);
  // openpty takes no close-on-exec flag, so it is set here to match the pipes made with O_CLOEXEC
  // in run.
  fcntl(master, F_SETFD, FD_CLOEXEC);
  fcntl(slave, F_SETFD, FD_CLOEXEC);
  return master;
}

}  // namespace

runResult run(const std::string& program, const std::vector<std::string>& argv,
              const std::string& cwd, int timeoutSeconds, stdoutTarget target) {
  // Close-on-exec keeps the child from holding these descriptors under their own numbers. The
  // copies that dup2 puts on 1 and 2 lose the flag and survive the exec.
  int outPipe[2], errPipe[2];
  if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe");
  }
  // With no reader left, the first write to the pipe raises SIGPIPE.
  if (target == stdoutTarget::kBrokenPipe) {
    close(outPipe[0]);
    outPipe[0] = -1;
  }
  if (target == stdoutTarget::kTerminal) {
    // The terminal's two ends take the place of the pipe's.
    close(outPipe[0]);
    // Slot 0 stays the end that is read and slot 1 the child's end, so the code below treats a
    // terminal like a pipe.
    close(outPipe[1]);
    outPipe[0] = openTerminal(outPipe[1]);
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  switch (target) {
    case stdoutTarget::kPipe:
    case stdoutTarget::kBrokenPipe:
    case stdoutTarget::kTerminal:
      posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
      break;
    case stdoutTarget::kDevFull:
      posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
      break;
    case stdoutTarget::kClosed:
      posix_spawn_file_actions_addclose(&actions, 1);
      break;
  }
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // The directory changes in the child alone, before the exec, so a relative path in `program` is
  // looked up from `cwd`.
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // An ignored signal stays ignored across exec. Without this reset, a test process that ignores
  // SIGPIPE would make the child see EPIPE instead of dying of the signal.
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
  // The pointers borrow the strings of `argv`, which outlive the spawn; the list must end with a
  // null pointer.
  std::vector<char*> cargv;
  for (const std::string& a : argv)
    cargv.push_back(const_cast<char*>(a.c_str()));
  cargv.push_back(nullptr);
  pid_t pid;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, &attr,
                             cargv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  // The parent has to drop its write ends, or the reads below would not see end of file when the
  // child exits and the loop would last until the deadline.
  close(outPipe[1]);
  close(errPipe[1]);
  if (target == stdoutTarget::kDevFull || target == stdoutTarget::kClosed) {
    close(outPipe[0]);  // the child never had the write end
    outPipe[0] = -1;
  }
  if (rc != 0) throw std::runtime_error("posix_spawn " + program);

  runResult result;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.Out, &result.Err};
  // Counts the streams still to be drained: 2 for a pipe or terminal, 1 (standard error) where
  // outPipe[0] is -1. poll skips negative descriptors, so the array keeps both slots.
  int open = outPipe[0] >= 0 ? 2 : 1;
  char buf[65536];
  while (open > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // This test must come before poll, for which a negative timeout means waiting without limit.
    // Less than a millisecond left rounds down to 0 and counts as expired.
    if (left.count() <= 0) {
      result.TimedOut = true;
      kill(pid, SIGKILL);
      break;
    }
    // A failed poll, as after a signal, goes round again so that the time left is worked out anew.
    if (poll(fds, 2, static_cast<int>(left.count())) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      // A hang-up can arrive with data still buffered, so it leads to a read too; the stream is
      // closed only once read gives no more.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) {
        continue;
      }
      // A terminal's master end reports EIO once every slave is closed.
      const ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n > 0) {
        sinks[i]->append(buf, static_cast<std::size_t>(n));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  // After a timeout a stream may still be open; one that was drained already has -1 here.
  for (auto& f : fds) {
    if (f.fd >= 0) close(f.fd);
  }
  // A child killed at the deadline is reaped here as well, and then normally shows Status -1 and
  // Signal 9 beside TimedOut.
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  result.Status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  result.Signal = WIFSIGNALED(wstatus) ? WTERMSIG(wstatus) : 0;
  return result;
}

// The probe's result travels as an exit status, so it must lie in 0 to 255: 256 would arrive as 0.
// The negative codes cannot clash with it: -1 is the deadline, -2 a failed fork, -3 death by a
// signal. What the probe changes in memory stays in the child.
int runWithDeadline(const std::function<int()>& probe) {
  const pid_t pid = fork();
  // _exit skips the exit handlers and the flushing of stdio buffers inherited from the parent,
  // whose pending output would otherwise appear twice.
  if (pid == 0) _exit(probe());
  if (pid < 0) return -2;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(5);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // This second wait blocks until the kill has taken effect, so no zombie is left behind.
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -3;
}

int runUnprivileged(const std::function<int()>& probe) {
  const passwd* nobody = geteuid() == 0 ? getpwnam("nobody") : nullptr;
  if (geteuid() == 0 && nobody == nullptr) return 77;
  // The 0 is only a filler for a run without root, where the child does not reach the calls that
  // use it.
  const uid_t uid = nobody ? nobody->pw_uid : 0;
  const gid_t gid = nobody ? nobody->pw_gid : 0;
  return runWithDeadline([&] {
    // The order matters: once setuid has given up root, setgroups and setgid would no longer be
    // permitted. A failure gives 77, the same code as a missing user, so probes should keep clear
    // of that value.
    if (geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)) {
      return 77;
    }
    return probe();
  });
}

command releasediffCommand(const std::vector<std::string>& args,
                           const std::string& argv0) {
  command c;
#ifdef RELEASEDIFF_EMULATOR
  // The build's emulator is qemu-user, whose -0 sets the guest's argv[0].
  c.Argv = {RELEASEDIFF_EMULATOR};
  // The emulator is also its own argv[0], and the name meant for the binary follows "-0".
  c.Program = c.Argv.front();
  c.Argv.insert(c.Argv.end(), {"-0", argv0, RELEASEDIFF_BINARY});
#else
  c.Program = RELEASEDIFF_BINARY;
  c.Argv = {argv0};
#endif
  c.Argv.insert(c.Argv.end(), args.begin(), args.end());
  return c;
}

runResult runReleasediff(const std::vector<std::string>& args,
                         const std::string& cwd, const std::string& argv0) {
  const command c = releasediffCommand(args, argv0);
  return run(c.Program, c.Argv, cwd);
}

runResult runReleasediffLimited(const std::vector<std::string>& limits,
                                const std::vector<std::string>& args,
                                const std::string& cwd) {
  std::string script;
  // With "-n 5" the script is `ulimit -n 5 && exec "$0" "$@"`. A limit that cannot be set stops
  // the chain, so the program does not run unlimited. As exec replaces the shell, the status and
  // signal that run sees are the program's own.
  for (const std::string& l : limits) script += "ulimit " + l + " && ";
  script += "exec \"$0\" \"$@\"";
  // The shell execs the program with the rest of the vector; argv[0] of
  // the binary becomes the program's path.
  const command c = releasediffCommand(args);
  std::vector<std::string> argv{"sh", "-c", script, c.Program};
  // Only the first element is dropped, so in an emulator build "-0", the name and the binary's
  // path still reach the emulator.
  argv.insert(argv.end(), c.Argv.begin() + 1, c.Argv.end());
  return run("/bin/sh", argv, cwd);
}

runResult runReleasediffTo(stdoutTarget target,
                           const std::vector<std::string>& args,
                           const std::string& cwd) {
  const command c = releasediffCommand(args);
  // The 30 repeats run's default limit, which must be spelled out to reach the parameter after it.
  return run(c.Program, c.Argv, cwd, 30, target);
}

namespace {

// "YYYY/MM/DD HH:MM:SS " at the start of `line`.
bool hasLogPrefix(std::string_view line) {
  // A '0' in the shape stands for any digit and the other characters for themselves. Ranges are
  // not checked, so a month of 99 passes.
  static constexpr std::string_view kShape = "0000/00/00 00:00:00 ";
  if (line.size() < kShape.size()) return false;
  for (std::size_t i = 0; i < kShape.size(); ++i) {
    const bool digit = line[i] >= '0' && line[i] <= '9';
    if (kShape[i] == '0' ? !digit : line[i] != kShape[i]) return false;
  }
  return true;
}

// An elapsed-time text such as 0s, 850ns, 12.5µs, 3.2ms or 1h2m3.5s.
bool isElapsed(std::string_view s) {
  // The bare "s" must come last, because the first unit that fits decides: tried earlier, it would
  // leave "850n" of "850ns", which the character check refuses. For "1h2m3.5s" it leaves
  // "1h2m3.5", which passes.
  static constexpr std::string_view kUnits[] = {"ns", "\xc2\xb5s", "ms", "s"};
  for (std::string_view unit : kUnits) {
    if (!s.ends_with(unit)) continue;
    const std::string_view number = s.substr(0, s.size() - unit.size());
    return !number.empty() &&
           number.find_first_not_of("0123456789.hm") == std::string_view::npos;
  }
  return false;
}

}  // namespace

std::string maskLogLines(const std::string& err) {
  std::string out;
  std::size_t start = 0;
  while (start < err.size()) {
    std::size_t end = err.find('\n', start);
    const bool newline = end != std::string::npos;
    if (!newline) end = err.size();
    std::string_view line(err.data() + start, end - start);
    if (hasLogPrefix(line)) {
      out += "<time> ";
      // 20 is the length of the shape that hasLogPrefix has just matched, so the two must change
      // together.
      line.remove_prefix(20);
    }
    std::size_t cut = std::string_view::npos;
    // The elapsed time must run to the end of the line: "read 3 in 12ms" becomes "read 3 in
    // <elapsed>", while "found in cache" stays whole. rfind takes the last marker, so an earlier "
    // in " in the text does no harm.
    for (std::string_view marker : {" in ", "total: "}) {
      const std::size_t at = line.rfind(marker);
      if (at != std::string_view::npos &&
          isElapsed(line.substr(at + marker.size()))) {
        cut = at + marker.size();
        break;
      }
    }
    // Without a match `cut` is npos and substr gives the whole line.
    out += line.substr(0, cut);
    if (cut != std::string_view::npos) out += "<elapsed>";
    // A last line without a line feed stays without one, so a missing final newline still shows in
    // a comparison.
    if (newline) out += '\n';
    start = end + 1;
  }
  return out;
}

// The layout is that of Go's flag package: options in alphabetical order, a type word after those
// that take a value, and the description after four spaces and a tab.
std::string expectedHelp(const std::string& program) {
  return "Usage of " + program +
         ":\n"
         "  -diffs\n"
         "    \tonly show packages with asset differences (skip matches)\n"
         "  -go string\n"
         "    \tpath to Go cache directory (default \"./_cache\")\n"
         "  -latest\n"
         "    \tonly compare latest version in each cache\n"
         "  -live string\n"
         "    \tpath to Node.js LIVE_cache directory (default "
         "\"./LIVE_cache\")\n"
         "  -sample int\n"
         "    \tfor each package diff, show N randomly sampled assets "
         "(implies -windowed -diffs)\n"
         "  -summary\n"
         "    \tonly print summary, not per-package details\n"
         "  -windowed\n"
         "    \tlimit Go versions to the Node.js version range (2nd to "
         "2nd-to-last)\n";
}

}  // namespace testutil
