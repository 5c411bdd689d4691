/*
 * Runs a program as a child process and returns how it ended, how long it took and what it wrote.
 * Output goes to files, not pipes, so the child cannot block on a full pipe while the parent polls
 * for its end and for the time limit.
 */
#include "launch.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace {

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// An entry without '=' is its own name, since substr then takes the whole string.
std::string nameOf(const std::string& entry) {
  return entry.substr(0, entry.find('='));
}

}  // namespace

launchResult launch(const std::string& binary,
                    const std::vector<std::string>& args,
                    const std::vector<std::string>& env, const std::string& dir,
                    const std::string& scratch, double timeoutSeconds) {
  // Everything the child needs is made before the fork: after it, in a
  // process with threads, only the calls that exec allows.
  std::vector<std::string> envList;
  for (char** e = environ; *e; ++e) {
    // An inherited variable that `env` also sets is dropped, or the child would hold two entries
    // of one name.
    bool replaced = false;
    for (const std::string& mine : env) {
      if (nameOf(mine) == nameOf(*e)) replaced = true;
    }
    if (!replaced) envList.emplace_back(*e);
  }
  envList.insert(envList.end(), env.begin(), env.end());
  std::vector<char*> envp, argv;
  // Pointers are taken only when the list is complete, because growing it could move the strings
  // they point to.
  for (std::string& e : envList) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> argList{binary};
  argList.insert(argList.end(), args.begin(), args.end());
  for (std::string& a : argList) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string outPath = scratch + ".out", errPath = scratch + ".err";

  launchResult r;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) {
    r.Err = std::string("fork: ") + std::strerror(errno);
    return r;
  }
  if (pid == 0) {
    // Opened before chdir, so a relative `scratch` still refers to the parent's directory.
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0 || chdir(dir.c_str()) != 0) _exit(126);
    dup2(out, 1);
    dup2(err, 2);
    const int in = open("/dev/null", O_RDONLY);
    dup2(in, 0);
    execve(argv[0], argv.data(), envp.data());
    // Reached only when execve fails; _exit skips the exit handlers and stdio buffers copied from
    // the parent.
    _exit(127);
  }
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) break;
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
            .count();
    // Killed once, after which the loop goes on until waitpid has collected the child.
    if (!r.TimedOut && elapsed > timeoutSeconds) {
      r.TimedOut = true;
      kill(pid, SIGKILL);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  r.Seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
          .count();
  r.Exited = WIFEXITED(status);
  r.Status = r.Exited ? WEXITSTATUS(status) : WTERMSIG(status);
  r.Out = slurp(outPath);
  r.Err = slurp(errPath);
  return r;
}
