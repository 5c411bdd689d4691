/*
 * Gives tests a scratch directory, small file helpers and a way to run a program with its output
 * captured. A TempDir owns its tree from constructor to destructor, and paths from sub() can go to
 * makeDirs and writeFile to fill it. runReleasediff puts argv0 before the arguments and hands over
 * to run, which reads both output streams through pipes until they close or the deadline passes,
 * then reaps the child. maskLogLines replaces the times in log text so that it can be compared.
 */
#include "cmd/releasediff/testutil.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <stdexcept>

extern char** environ;

namespace testutil {

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string tmpl =
      std::string(base && *base ? base : "/tmp") + "/releasediff-test-XXXXXX";
  // mkdtemp fills in the X characters in place, so tmpl holds the real path afterwards.
  if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp");
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  // Permissions may have been taken away by a test; give them back first.
  for (auto it = std::filesystem::recursive_directory_iterator(
           path_, std::filesystem::directory_options::skip_permission_denied,
           ec);
       !ec && it != std::filesystem::recursive_directory_iterator();
       it.increment(ec)) {
    // is_directory follows links, so the second test keeps the target of a link, perhaps outside
    // the tree, unchanged. The bits are added before the iterator steps into the directory.
    if (it->is_directory(ec) && !it->is_symlink(ec)) {
      std::filesystem::permissions(it->path(),
                                   std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ec);
    }
  }
  // The walk yields what lies below path_, not path_ itself.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::sub(const std::string& rel) const {
  return path_ + "/" + rel;
}

void makeDirs(const std::string& path) {
  std::filesystem::create_directories(path);
}

void writeFile(const std::string& path, const std::string& content) {
  const std::filesystem::path p(path);
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!f) throw std::runtime_error("cannot write " + path);
}

runResult run(const std::string& program, const std::vector<std::string>& argv,
              const std::string& cwd, int timeoutSeconds) {
  int outPipe[2], errPipe[2];
  if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // dup2 clears close-on-exec on the copies, so 1 and 2 survive the exec while the pipes' own
  // descriptors close.
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  std::vector<char*> cargv;
  for (const std::string& a : argv)
    cargv.push_back(const_cast<char*>(a.c_str()));
  cargv.push_back(nullptr);
  pid_t pid;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr,
                             cargv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // A pipe reports end of file once its last write end is closed; with these copies open the loop
  // below would run to the deadline.
  close(outPipe[1]);
  close(errPipe[1]);
  if (rc != 0) throw std::runtime_error("posix_spawn " + program);

  runResult result;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open = 2;
  char buf[65536];
  // Both pipes are served together: draining one first could leave the child blocked on the other
  // once that is full.
  while (open > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      result.timedOut = true;
      kill(pid, SIGKILL);
      break;
    }
    if (poll(fds, 2, static_cast<int>(left.count())) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      const ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[i]->append(buf, static_cast<std::size_t>(n));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  for (auto& f : fds) {
    if (f.fd >= 0) close(f.fd);
  }
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  // A child ended by a signal, the SIGKILL above included, gives -1.
  result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  return result;
}

runResult runReleasediff(const std::vector<std::string>& args,
                         const std::string& cwd, const std::string& argv0) {
  std::vector<std::string> argv{argv0};
  argv.insert(argv.end(), args.begin(), args.end());
  return run(RELEASEDIFF_BINARY, argv, cwd);
}

std::string maskLogLines(const std::string& err) {
  static const std::regex prefix(
      R"((^|\n)\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2} )");
  // The class holds h and m so that compound times match: " in 1m30.5s" becomes " in <elapsed>".
  static const std::regex elapsed(
      R"(( in |total: )[0-9.hm]+(ns|µs|ms|s|m)?(\n|$))");
  std::string s = std::regex_replace(err, prefix, "$1<time> ");
  return std::regex_replace(s, elapsed, "$1<elapsed>$3");
}

}  // namespace testutil
