// The soak's trees on disk: what one cache entry is (a file, a link, a
// FIFO, a device, ...), making and replacing entries as a writer does,
// copying a tree for a replay and reading back what a quiet tree holds.
#ifndef TOOLS_SOAK_TREE_H_
#define TOOLS_SOAK_TREE_H_

#include <string>
#include <vector>

#include "content.h"

// The month every root always holds, and the newer one that comes and
// goes (or is a link, which is no month).
inline constexpr const char* kBaseMonth = "2026-03";
inline constexpr const char* kNewMonth = "2026-04";

enum class entryKind {
  kMissing,
  kFile,
  kLinkToFile,
  kFifo,
  kDirectory,
  kLinkToFifo,
  kDangling,
  kDevice,  // /dev/null or /dev/zero, made with mknod where allowed
  kLinkToDevice,
};

struct entryState {
  entryKind Kind = entryKind::kMissing;
  int Content = kAbsent;  // the content state of kFile and kLinkToFile
};

// What the tool can read there: a content state, kAbsent or kMissing.
int seenAs(const entryState& e);
std::string describe(const entryState& e);

// `root`/live/2026-03/name.json and the like.
std::string entryPath(const std::string& root, int side,
                      const std::string& month, const std::string& pkg);

// Lays out the parts of a tree that never change: the link targets of
// every content state, a FIFO and a decoy month behind a link.
void makeTargets(const std::string& root,
                 const std::vector<packageFiles>& pkgs);

// Makes `e` at `path`, which does not exist.
void makeEntry(const std::string& path, const packageFiles& p, int side,
               const entryState& e);

// Puts the entry at `from` in place of the one at `to` in one step
// (renaming over, or exchanging the two where either is a directory), then
// removes what it replaced.
void replaceEntry(const std::string& from, const std::string& to);

// Removes the entry at `path` (a directory with what it holds).
void removeEntry(const std::string& path);

// Copies the tree `from` to `to`, links, FIFOs and devices as they are.
bool copyTree(const std::string& from, const std::string& to);

// Writes `bytes` as the whole file `path`.
void writeFile(const std::string& path, const std::string& bytes);

// What a quiet tree holds at `path`, read back for a replay.
entryState readEntry(const std::string& path, const packageFiles& p, int side);

// Whether `path` is a real directory (not a link to one).
bool isDirectory(const std::string& path);

#endif  // TOOLS_SOAK_TREE_H_
