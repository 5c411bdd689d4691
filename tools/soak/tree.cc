/*
 * Makes, replaces, copies and reads back the entries of a tree of caches, where an entry may be a
 * file, a link, a fifo, a directory or a device. makeTargets fills the directory the links point
 * into; makeEntry builds an entry, and replaceEntry puts one over another. readEntry goes the
 * other way and finds which state a path shows. Failed system calls while making or replacing
 * throw with errno's text, whereas removeEntry ignores errors and copyTree reports them as false.
 */
#include "tree.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

void check(bool ok, const std::string& what) {
  if (!ok) throw std::runtime_error(what + ": " + std::strerror(errno));
}

std::string targetName(int side, const std::string& pkg, int state) {
  return std::string(sideRoot(side)) + "-" + pkg + "-" + std::to_string(state);
}

// Entries sit two levels below the root (root/side/month/name), so links
// reach the targets the same way from the tree and from a copy of it.
std::string targetLink(const std::string& name) {
  return "../../targets/" + name;
}

}  // namespace

// A link to a file counts as the file itself. A fifo, directory, device or dangling link has no
// cache content and counts as absent, which is kept apart from missing.
int seenAs(const entryState& e) {
  switch (e.Kind) {
    case entryKind::kMissing:
      return kMissing;
    case entryKind::kFile:
    case entryKind::kLinkToFile:
      return e.Content;
    default:
      return kAbsent;
  }
}

std::string describe(const entryState& e) {
  switch (e.Kind) {
    case entryKind::kMissing:
      return "missing";
    case entryKind::kFile:
      return "file " + stateName(e.Content);
    case entryKind::kLinkToFile:
      return "link to " + stateName(e.Content);
    case entryKind::kFifo:
      return "fifo";
    case entryKind::kDirectory:
      return "directory";
    case entryKind::kLinkToFifo:
      return "link to fifo";
    case entryKind::kDangling:
      return "dangling link";
    case entryKind::kDevice:
      return "device";
    case entryKind::kLinkToDevice:
      return "link to device";
  }
  return "?";
}

std::string entryPath(const std::string& root, int side,
                      const std::string& month, const std::string& pkg) {
  return root + "/" + sideRoot(side) + "/" + month + "/" + pkg + ".json";
}

// An existing file is cut to nothing and filled in place, so a reader at that moment can see it
// empty or part written.
void writeFile(const std::string& path, const std::string& bytes) {
  const int fd =
      open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  check(fd >= 0, "open " + path);
  std::size_t done = 0;
  // write may take fewer bytes than asked, so the rest is offered again from where it stopped.
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    check(n > 0, "write " + path);
    done += static_cast<std::size_t>(n);
  }
  close(fd);
}

// Needs a root without targets/fifo: mkfifo fails on a name that exists, so a second call on the
// same root throws.
void makeTargets(const std::string& root,
                 const std::vector<packageFiles>& pkgs) {
  fs::create_directories(root + "/targets");
  for (int side = 0; side < kSides; ++side) {
    const std::string decoy = root + "/aside/" + sideRoot(side) + "-decoy";
    fs::create_directories(decoy);
    for (const packageFiles& p : pkgs) {
      for (int s = 0; s < kContentStates; ++s) {
        writeFile(root + "/targets/" + targetName(side, p.Name, s),
                  p.States[side][s]);
      }
      writeFile(decoy + "/" + p.Name + ".json", p.Decoy[side]);
    }
  }
  check(mkfifo((root + "/targets/fifo").c_str(), 0644) == 0, "mkfifo");
}

// The parent directory must exist and, except for a file, which is written over, the path must be
// free.
void makeEntry(const std::string& path, const packageFiles& p, int side,
               const entryState& e) {
  switch (e.Kind) {
    case entryKind::kMissing:
      return;
    case entryKind::kFile:
      writeFile(path, p.States[side][e.Content]);
      return;
    case entryKind::kLinkToFile:
      check(symlink(targetLink(targetName(side, p.Name, e.Content)).c_str(),
                    path.c_str()) == 0,
            "symlink " + path);
      return;
    case entryKind::kFifo:
      check(mkfifo(path.c_str(), 0644) == 0, "mkfifo " + path);
      return;
    case entryKind::kDirectory:
      check(mkdir(path.c_str(), 0755) == 0, "mkdir " + path);
      return;
    case entryKind::kLinkToFifo:
      check(symlink(targetLink("fifo").c_str(), path.c_str()) == 0,
            "symlink " + path);
      return;
    case entryKind::kDangling:
      check(symlink(targetLink("gone").c_str(), path.c_str()) == 0,
            "symlink " + path);
      return;
    case entryKind::kDevice:
      // /dev/zero: a read of it would never end.
      if (mknod(path.c_str(), S_IFCHR | 0644, makedev(1, 5)) == 0) return;
      [[fallthrough]];
    case entryKind::kLinkToDevice:
      check(symlink("/dev/zero", path.c_str()) == 0, "symlink " + path);
      return;
  }
}

// A path that is not there is no error. A link is removed itself and its target left alone.
void removeEntry(const std::string& path) {
  std::error_code ec;
  fs::remove_all(path, ec);
}

// Leaves no moment at which an existing `to` is gone. A plain rename cannot put a file over a
// directory, or a directory over a file or a filled directory, so those cases swap the two names
// in one step.
void replaceEntry(const std::string& from, const std::string& to) {
  struct stat a, b;
  const bool fromDir = lstat(from.c_str(), &a) == 0 && S_ISDIR(a.st_mode);
  const bool toExists = lstat(to.c_str(), &b) == 0;
  const bool toDir = toExists && S_ISDIR(b.st_mode);
  if (!toExists) {
    check(rename(from.c_str(), to.c_str()) == 0, "rename " + to);
  } else if (fromDir || toDir) {
    check(renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(),
                    RENAME_EXCHANGE) == 0,
          "exchange " + to);
    // After the swap `from` names the old entry.
    removeEntry(from);
  } else {
    check(rename(from.c_str(), to.c_str()) == 0, "rename " + to);
  }
}

bool copyTree(const std::string& from, const std::string& to) {
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    // With -a, links, fifos and devices are copied as what they are, not read, and times are kept.
    execlp("cp", "cp", "-a", "--", from.c_str(), to.c_str(),
           static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool isDirectory(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

entryState readEntry(const std::string& path, const packageFiles& p, int side) {
  struct stat l, st;
  if (lstat(path.c_str(), &l) != 0) return {entryKind::kMissing, kAbsent};
  const bool link = S_ISLNK(l.st_mode);
  // lstat has found the name itself, so a failure to follow it is taken for a dangling link.
  if (stat(path.c_str(), &st) != 0) return {entryKind::kDangling, kAbsent};
  if (S_ISFIFO(st.st_mode)) {
    return {link ? entryKind::kLinkToFifo : entryKind::kFifo, kAbsent};
  }
  if (S_ISDIR(st.st_mode)) return {entryKind::kDirectory, kAbsent};
  // Must stand before the read, since /dev/zero would never end; a fifo has to be sent back
  // earlier too, as opening it could block.
  if (!S_ISREG(st.st_mode)) {
    return {link ? entryKind::kLinkToDevice : entryKind::kDevice, kAbsent};
  }
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return {link ? entryKind::kLinkToFile : entryKind::kFile,
          findState(p, side, bytes.str())};
}
