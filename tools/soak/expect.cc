/*
 * Builds the oracle's table by running the binary on trees that nobody writes to.
 * learnExpectations stores each content once, links the contents into one tree for each pair of
 * states, waits, and then lets worker threads run each mode on each tree. The same pair number
 * names the tree and indexes the table, so both must be computed alike. One unclean run makes the
 * whole call throw, but only after the workers are done.
 */
#include "expect.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "launch.h"
#include "report.h"
#include "tree.h"

namespace fs = std::filesystem;

// The negative states cannot index the table, so kAbsent becomes 8 and kMissing 9, after the
// content states 0 to 7.
int slotOf(int state) {
  if (state == kAbsent) return kContentStates;
  if (state == kMissing) return kContentStates + 1;
  return state;
}

bool isSummary(const std::vector<std::string>& mode) {
  for (const std::string& a : mode) {
    if (a == "-summary") return true;
  }
  return false;
}

bool skipsMatches(const std::vector<std::string>& mode) {
  for (const std::string& a : mode) {
    if (a == "-diffs") return true;
  }
  return false;
}

std::string modeName(const std::vector<std::string>& mode) {
  std::string s;
  for (const std::string& a : mode) s += (s.empty() ? "" : " ") + a;
  return s.empty() ? "(detail)" : s;
}

expectations learnExpectations(
    const std::string& binary, const std::vector<packageFiles>& pkgs,
    const std::vector<std::vector<std::string>>& modes, const std::string& dir,
    int jobs) {
  constexpr int kPairs = kSlots * kSlots;
  // Whatever `dir` held is lost. Leftovers would also make create_hard_link throw, as it does not
  // replace an existing path.
  fs::remove_all(dir);
  // Each content is written once and linked into every tree that holds it.
  const std::string store = dir + "/store";
  fs::create_directories(store);
  for (std::size_t p = 0; p < pkgs.size(); ++p) {
    for (int side = 0; side < kSides; ++side) {
      for (int s = 0; s < kContentStates; ++s) {
        writeFile(store + "/" + std::to_string(p) + "-" + std::to_string(side) +
                      "-" + std::to_string(s),
                  pkgs[p].States[side][s]);
      }
    }
  }
  // Tree c holds pair c of every package.
  for (int c = 0; c < kPairs; ++c) {
    const std::string root = dir + "/" + std::to_string(c);
    for (int side = 0; side < kSides; ++side) {
      fs::create_directories(root + "/" + sideRoot(side) + "/" + kBaseMonth);
      // Pair 37 puts state 3 on side 0 and state 7 on side 1.
      const int slot = side == 0 ? c / kSlots : c % kSlots;
      for (std::size_t p = 0; p < pkgs.size(); ++p) {
        const std::string path =
            entryPath(root, side, kBaseMonth, pkgs[p].Name);
        if (slot < kContentStates) {
          fs::create_hard_link(store + "/" + std::to_string(p) + "-" +
                                   std::to_string(side) + "-" +
                                   std::to_string(slot),
                               path);
        } else if (slot == kContentStates) {
          // A directory in the file's place stands for kAbsent. For the last slot, kMissing,
          // nothing is made.
          fs::create_directory(path);
        }
      }
    }
  }
  // Files this recent would be waited for at every run.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));

  expectations e;
  e.Modes = modes;
  // Sized in full before the threads start, so workers only assign to existing strings. A package
  // that a report leaves out keeps its empty string.
  e.Blocks.assign(modes.size(),
                  std::vector<std::vector<std::string>>(
                      pkgs.size(), std::vector<std::string>(kPairs)));
  std::atomic<int> next{0};
  std::mutex mu;
  std::string failure;
  const int total = kPairs * static_cast<int>(modes.size());
  auto work = [&](int worker) {
    // The atomic counter hands each job to one worker. Job 237 is pair 37 of mode 2.
    for (int job; (job = next++) < total;) {
      const int c = job % kPairs;
      const std::size_t m = static_cast<std::size_t>(job / kPairs);
      std::vector<std::string> args{"-live", "live", "-go", "go"};
      args.insert(args.end(), modes[m].begin(), modes[m].end());
      const launchResult r =
          launch(binary, args, {}, dir + "/" + std::to_string(c),
                 dir + "/run" + std::to_string(worker), 120);
      const parsedReport rep = parseReport(r.Out, isSummary(modes[m]));
      const parsedLog log = parseLog(r.Err);
      // Exit status 0 is not enough: the report and the log must also parse, and the last message
      // must be the totals line.
      const bool clean = r.Exited && r.Status == 0 && rep.Error.empty() &&
                         log.Strange.empty() && !log.Messages.empty() &&
                         log.Messages.back().rfind("total: ", 0) == 0;
      std::lock_guard<std::mutex> lock(mu);
      if (!clean) {
        // Kept for the calling thread to throw, as an exception leaving a worker would end the
        // process. The remaining jobs still run, and a later failure replaces an earlier one.
        failure = "the run of " + modeName(modes[m]) + " on the quiet tree " +
                  dir + "/" + std::to_string(c) + " is not clean (status " +
                  std::to_string(r.Status) + "): " + rep.Error + "\n" + r.Err;
        continue;
      }
      for (std::size_t p = 0; p < pkgs.size(); ++p) {
        auto it = rep.Blocks.find(pkgs[p].Name);
        if (it != rep.Blocks.end()) e.Blocks[m][p][c] = it->second;
      }
    }
  };
  std::vector<std::thread> threads;
  for (int i = 0; i < jobs; ++i) threads.emplace_back(work, i);
  // After the joins no worker is left, so `failure` and the table can be read without the lock.
  for (std::thread& t : threads) t.join();
  if (!failure.empty()) throw std::runtime_error(failure);
  return e;
}
