// The writers that change the soak's tree while the binary reads it, and
// the log of what they did and when, from which the oracle learns what a
// run may have seen.
#ifndef TOOLS_SOAK_WRITERS_H_
#define TOOLS_SOAK_WRITERS_H_

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <string>
#include <thread>
#include <vector>

#include "content.h"
#include "tree.h"

// Seconds on the soak's steady clock.
double soakNow();

struct change {
  double T0 = 0, T1 = 0;  // from just before the first step to just after
  entryState Before, After;
  std::string Action;
  bool InPlace = false;  // written where it stands: torn while it lasts
};

// The newer month of a root: no entry, a directory holding one entry per
// package, or a link to a directory (which is no month).
struct monthState {
  enum { kNone, kDirectory, kLink } Kind = kNone;
  std::vector<entryState> Entries;
};

struct monthChange {
  double T0 = 0, T1 = 0;
  monthState Before, After;
  std::string Action;
};

struct writerLog {
  std::mutex Mu;
  std::vector<entryState> Initial[kSides];  // per package, in kBaseMonth
  std::vector<std::vector<change>> Changes[kSides];
  std::vector<monthChange> Months[kSides];
};

// What the tree may have shown a run that lasted from `a` to `b`.
struct windowFacts {
  // Per package: the states the tool may have read (content states,
  // kAbsent, kMissing), in whichever month it may have chosen.
  std::vector<std::set<int>> States[kSides];
  // The same of kBaseMonth alone, which a run falls back to when it cannot
  // see the newer month as one.
  std::vector<std::set<int>> BaseStates[kSides];
  // Changed near the window: a "changed" line may name it.
  std::vector<bool> Touched[kSides];
  // Rewritten in place so slowly that no look can tell it was torn.
  std::vector<bool> Stalled[kSides];
  bool MonthChurn[kSides] = {false, false};
};

windowFacts factsBetween(writerLog& log, double a, double b);

// The log's lines about changes near the window, for a kept failure.
std::string logBetween(writerLog& log, const std::vector<packageFiles>& pkgs,
                       double a, double b);

struct writerSettings {
  int Threads = 2;
  int IntervalMs = 400;  // the mean pause of each writer between changes
  std::map<std::string, int> Mix;  // action name to weight
  int GrowMBps = 200;              // how fast "grow" appends
  int GrowMaxMB = 48;              // and how far
  std::uint64_t Seed = 1;
};

// The actions and their weights when none are given.
std::map<std::string, int> defaultMix();

struct writers {
  std::string Root;
  const std::vector<packageFiles>* Pkgs = nullptr;
  writerSettings Settings;
  writerLog Log;
  // Writers hold it shared while they change anything, so that taking it
  // alone gives a tree that stands still.
  std::shared_mutex Pause;
  std::atomic<bool> Stop{false};
  std::vector<std::thread> Threads;
  // What each entry holds now, each under its own lock.
  std::vector<entryState> Current[kSides];
  std::vector<std::unique_ptr<std::mutex>> EntryMu[kSides];
  monthState NewMonth[kSides];
  std::mutex MonthMu[kSides];
};

// Lays out the tree at `w.Root` with its first states and starts the
// writers.
void startWriters(writers& w);
void stopWriters(writers& w);

#endif  // TOOLS_SOAK_WRITERS_H_
