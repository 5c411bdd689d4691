#include "writers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <sstream>
#include <stdexcept>

namespace {

using clock_ = std::chrono::steady_clock;
const clock_::time_point kStart = clock_::now();
// The end of a change still under way.
constexpr double kPending = 1e300;

const std::map<std::string, entryKind> kSwaps = {
    {"fifo", entryKind::kFifo},
    {"dir", entryKind::kDirectory},
    {"link", entryKind::kLinkToFile},
    {"linkfifo", entryKind::kLinkToFifo},
    {"dangling", entryKind::kDangling},
    {"device", entryKind::kDevice},
    {"linkdevice", entryKind::kLinkToDevice},
};

void sleepMs(double ms) {
  std::this_thread::sleep_for(
      std::chrono::microseconds(static_cast<long long>(ms * 1000)));
}

// One writer's doings; the random generator is its own.
struct writer {
  writers& W;
  std::mt19937_64 Rng;

  int pick(int n) {
    return static_cast<int>(std::uniform_int_distribution<int>(0, n - 1)(Rng));
  }

  std::string path(int side, int pkg) {
    return entryPath(W.Root, side, kBaseMonth, (*W.Pkgs)[pkg].Name);
  }

  // A change is logged before its first step and closed after its last, so
  // that a run judged while a writer is part way sees it.
  void begin(int side, int pkg, change c) {
    c.T0 = soakNow();
    c.T1 = kPending;
    std::lock_guard<std::mutex> lock(W.Log.Mu);
    W.Log.Changes[side][pkg].push_back(std::move(c));
  }

  void end(int side, int pkg) {
    std::lock_guard<std::mutex> lock(W.Log.Mu);
    W.Log.Changes[side][pkg].back().T1 = soakNow();
    W.Current[side][pkg] = W.Log.Changes[side][pkg].back().After;
  }

  // Replaces the entry with `next`, made aside and put in place at once.
  void swapIn(int side, int pkg, const entryState& next,
              const std::string& action) {
    const std::string to = path(side, pkg);
    const std::string from = to + ".tmp";
    removeEntry(from);
    makeEntry(from, (*W.Pkgs)[pkg], side, next);
    begin(side, pkg, {0, 0, W.Current[side][pkg], next, action, false});
    if (next.Kind == entryKind::kMissing) {
      removeEntry(to);
    } else {
      replaceEntry(from, to);
    }
    end(side, pkg);
  }

  // Writes content `content` over the file where it stands, then cuts the
  // file to it; `splitMs` above 0 writes it in two halves that far apart,
  // as a writer does that is held up briefly.
  void rewrite(int side, int pkg, int content, const std::string& action,
               double splitMs = 0) {
    const std::string& bytes = (*W.Pkgs)[pkg].States[side][content];
    begin(side, pkg,
          {0,
           0,
           W.Current[side][pkg],
           {entryKind::kFile, content},
           action,
           true});
    const int fd = open(path(side, pkg).c_str(), O_WRONLY | O_CLOEXEC);
    if (fd >= 0) {
      const std::size_t half = splitMs > 0 ? bytes.size() / 2 : bytes.size();
      std::size_t done = 0;
      while (done < bytes.size()) {
        const std::size_t upTo = done < half ? half : bytes.size();
        const ssize_t n = pwrite(fd, bytes.data() + done, upTo - done,
                                 static_cast<off_t>(done));
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
        if (done == half && half < bytes.size()) sleepMs(splitMs);
      }
      if (ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) {
        std::perror("soak: ftruncate");
      }
      close(fd);
    }
    end(side, pkg);
  }

  // Appends white space far faster than a file is read, then cuts the file
  // back: the same document all along, ever larger.
  void grow(int side, int pkg) {
    const entryState now = W.Current[side][pkg];
    const std::string& bytes = (*W.Pkgs)[pkg].States[side][now.Content];
    begin(side, pkg, {0, 0, now, now, "grow", false});
    const int fd =
        open(path(side, pkg).c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd >= 0) {
      const std::string blanks(1 << 20, ' ');
      const double perChunkMs = 1000.0 / std::max(1, W.Settings.GrowMBps);
      for (int i = 0; i < W.Settings.GrowMaxMB && !W.Stop; ++i) {
        if (write(fd, blanks.data(), blanks.size()) < 0) break;
        sleepMs(perChunkMs);
      }
      if (ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) {
        std::perror("soak: ftruncate");
      }
      close(fd);
    }
    end(side, pkg);
  }

  void act(int side, int pkg, const std::string& action) {
    const entryState now = W.Current[side][pkg];
    const bool file = now.Kind == entryKind::kFile;
    const bool whole = file && now.Content < kVariants;
    const int twin = now.Content == 0 ? kTwin : 0;
    if (action == "inplace" && file) {
      const int to = pick(kVariants + 1);
      rewrite(side, pkg, to == kVariants ? twin : to, action);
    } else if (action == "hammer" && file) {
      // Rewrites in place between variant 0 and its twin, each of the same
      // size and each held up half way for a moment: only the file times
      // can tell the halves apart.
      for (int i = 0; i < 40 && !W.Stop; ++i) {
        rewrite(side, pkg, i % 2 == 0 ? 0 : kTwin, action, 3);
        sleepMs(5);
      }
    } else if (action == "append" && file && now.Content == 0) {
      const int to = pick(2) == 0 ? kAppendedBlank : kAppendedJunk;
      const std::string& bytes = (*W.Pkgs)[pkg].States[side][to];
      begin(side, pkg, {0, 0, now, {entryKind::kFile, to}, action, true});
      const int fd =
          open(path(side, pkg).c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
      const std::string& base = (*W.Pkgs)[pkg].States[side][0];
      if (fd >= 0) {
        if (write(fd, bytes.data() + base.size(), bytes.size() - base.size()) <
            0) {
          std::perror("soak: append");
        }
        close(fd);
      }
      end(side, pkg);
    } else if (action == "truncate" && file) {
      const int to = now.Content == 1 ? kHalf : kEmpty;
      begin(side, pkg, {0, 0, now, {entryKind::kFile, to}, action, true});
      if (truncate(path(side, pkg).c_str(),
                   static_cast<off_t>(
                       (*W.Pkgs)[pkg].States[side][to].size())) != 0) {
        std::perror("soak: truncate");
      }
      end(side, pkg);
    } else if (action == "grow" && whole) {
      grow(side, pkg);
    } else if (action == "remove" && now.Kind != entryKind::kMissing) {
      swapIn(side, pkg, {entryKind::kMissing, kAbsent}, action);
    } else if (kSwaps.count(action)) {
      const entryKind kind = kSwaps.at(action);
      swapIn(side, pkg,
             {kind,
              kind == entryKind::kLinkToFile ? pick(kContentStates) : kAbsent},
             action);
    } else {
      // "rename", and what cannot be done to the entry as it is.
      swapIn(side, pkg, {entryKind::kFile, pick(kContentStates)}, "rename");
    }
  }

  monthState randomMonth() {
    monthState m;
    m.Kind = monthState::kDirectory;
    for (std::size_t i = 0; i < W.Pkgs->size(); ++i) {
      m.Entries.push_back(
          pick(5) == 0 ? entryState{entryKind::kMissing, kAbsent}
                       : entryState{entryKind::kFile, pick(kContentStates)});
    }
    return m;
  }

  std::string buildMonth(int side, const monthState& m) {
    const std::string dir =
        W.Root + "/" + sideRoot(side) + "/" + kNewMonth + ".new";
    removeEntry(dir);
    mkdir(dir.c_str(), 0755);
    for (std::size_t i = 0; i < W.Pkgs->size(); ++i) {
      makeEntry(dir + "/" + (*W.Pkgs)[i].Name + ".json", (*W.Pkgs)[i], side,
                m.Entries[i]);
    }
    return dir;
  }

  void beginMonth(int side, monthChange c) {
    c.T0 = soakNow();
    c.T1 = kPending;
    std::lock_guard<std::mutex> lock(W.Log.Mu);
    W.Log.Months[side].push_back(std::move(c));
  }

  // The newer month appears, goes, or is swapped for a link or back.
  void churn(int side) {
    std::lock_guard<std::mutex> lock(W.MonthMu[side]);
    const std::string month = W.Root + "/" + sideRoot(side) + "/" + kNewMonth;
    monthChange c;
    c.Before = W.NewMonth[side];
    std::string from;  // what is put in its place, if anything
    switch (c.Before.Kind) {
      case monthState::kNone:
        c.After = randomMonth();
        from = buildMonth(side, c.After);
        c.Action = "month appears";
        break;
      case monthState::kDirectory:
        if (pick(2) == 0) {
          c.Action = "month goes";
        } else {
          c.After.Kind = monthState::kLink;
          c.Action = "month becomes a link";
          from = month + ".lnk";
          removeEntry(from);
          if (symlink((std::string("../aside/") + sideRoot(side) + "-decoy")
                          .c_str(),
                      from.c_str()) != 0) {
            std::perror("soak: symlink");
          }
        }
        break;
      case monthState::kLink:
        if (pick(2) == 0) {
          c.Action = "month link goes";
        } else {
          c.After = randomMonth();
          from = buildMonth(side, c.After);
          c.Action = "month link becomes a month";
        }
        break;
    }
    const monthState after = c.After;
    beginMonth(side, std::move(c));
    // A month that goes is renamed away in one step, then removed.
    const std::string gone = month + ".old";
    if (from.empty()) {
      if (rename(month.c_str(), gone.c_str()) != 0) std::perror("soak: rename");
    } else {
      replaceEntry(from, month);
    }
    W.NewMonth[side] = after;
    {
      std::lock_guard<std::mutex> logLock(W.Log.Mu);
      W.Log.Months[side].back().T1 = soakNow();
    }
    if (from.empty()) removeEntry(gone);
  }

  void loop() {
    std::vector<std::string> names;
    std::vector<int> weights;
    for (const auto& [name, weight] : W.Settings.Mix) {
      names.push_back(name);
      weights.push_back(weight);
    }
    std::discrete_distribution<int> actions(weights.begin(), weights.end());
    std::exponential_distribution<double> pause(
        1.0 / std::max(1, W.Settings.IntervalMs));
    while (!W.Stop) {
      // Pauses of at least a tenth of the mean, in slices, so that a stop
      // is seen at once.
      double ms = W.Settings.IntervalMs / 10.0 + pause(Rng) * 0.9;
      while (ms > 0 && !W.Stop) {
        sleepMs(std::min(ms, 50.0));
        ms -= 50;
      }
      if (W.Stop) break;
      std::shared_lock<std::shared_mutex> paused(W.Pause);
      const std::string& action = names[actions(Rng)];
      const int side = pick(kSides);
      // A step that fails leaves its change open in the log, so that runs
      // are allowed what it held before and what it was to hold.
      try {
        if (action == "month") {
          churn(side);
          continue;
        }
        const int pkg = pick(static_cast<int>(W.Pkgs->size()));
        std::lock_guard<std::mutex> lock(*W.EntryMu[side][pkg]);
        act(side, pkg, action);
      } catch (const std::exception& e) {
        std::fprintf(stderr, "soak: writer: %s\n", e.what());
      }
    }
  }
};

// Adds to `out` what `changes` show an entry to have held between `a` and
// `b`, starting from `initial`.
template <typename State, typename Change, typename Add>
void statesBetween(const State& initial, const std::vector<Change>& changes,
                   double a, double b, Add add) {
  // Changes are logged in the order they ended; the last that ended before
  // the window gives the state at its start.
  std::size_t i = changes.size();
  while (i > 0 && changes[i - 1].T1 >= a) --i;
  add(i > 0 ? changes[i - 1].After : initial);
  for (; i < changes.size(); ++i) {
    if (changes[i].T0 > b) continue;
    add(changes[i].Before);
    add(changes[i].After);
  }
}

}  // namespace

double soakNow() {
  return std::chrono::duration<double>(clock_::now() - kStart).count();
}

std::map<std::string, int> defaultMix() {
  return {{"rename", 6},   {"inplace", 6}, {"append", 3},     {"truncate", 3},
          {"fifo", 1},     {"dir", 1},     {"link", 2},       {"linkfifo", 1},
          {"dangling", 1}, {"device", 1},  {"linkdevice", 1}, {"remove", 1},
          {"month", 1},    {"grow", 1},    {"hammer", 3}};
}

windowFacts factsBetween(writerLog& log, double a, double b) {
  std::lock_guard<std::mutex> lock(log.Mu);
  windowFacts f;
  // A file changed just before the run is still too recent to be read, and
  // a "changed" line may come of it.
  const double near = a - 1.5;
  for (int side = 0; side < kSides; ++side) {
    const std::size_t n = log.Initial[side].size();
    f.States[side].resize(n);
    f.BaseStates[side].resize(n);
    f.Touched[side].assign(n, false);
    f.Stalled[side].assign(n, false);
    // Which months the run may have chosen, and what the newer one held.
    bool newAlways = true, newEver = false;
    std::vector<std::set<int>> newStates(n);
    statesBetween(monthState{}, log.Months[side], a, b,
                  [&](const monthState& m) {
                    if (m.Kind != monthState::kDirectory) {
                      newAlways = false;
                      return;
                    }
                    newEver = true;
                    for (std::size_t p = 0; p < n; ++p) {
                      newStates[p].insert(seenAs(m.Entries[p]));
                    }
                  });
    for (const monthChange& c : log.Months[side]) {
      if (c.T1 >= near && c.T0 <= b) f.MonthChurn[side] = true;
      // A month replaced is emptied after: a run that holds it open sees
      // its files go.
      if (c.T1 >= a && c.T0 <= b && c.Before.Kind == monthState::kDirectory) {
        for (std::set<int>& s : newStates) s.insert(kMissing);
      }
    }
    for (std::size_t p = 0; p < n; ++p) {
      const std::vector<change>& changes = log.Changes[side][p];
      statesBetween(log.Initial[side][p], changes, a, b,
                    [&](const entryState& e) {
                      f.BaseStates[side][p].insert(seenAs(e));
                    });
      if (!newAlways) f.States[side][p] = f.BaseStates[side][p];
      if (newEver) {
        f.States[side][p].insert(newStates[p].begin(), newStates[p].end());
      }
      for (auto it = changes.rbegin(); it != changes.rend(); ++it) {
        if (it->T1 < near - 1) break;
        if (it->T1 >= near && it->T0 <= b) f.Touched[side][p] = true;
        const double took = std::min(it->T1, soakNow()) - it->T0;
        if (it->InPlace && took > 0.1 && it->T1 >= a - 0.5 && it->T0 <= b) {
          f.Stalled[side][p] = true;
        }
      }
    }
  }
  return f;
}

std::string logBetween(writerLog& log, const std::vector<packageFiles>& pkgs,
                       double a, double b) {
  std::lock_guard<std::mutex> lock(log.Mu);
  std::ostringstream out;
  out.setf(std::ios::fixed);
  out.precision(3);
  out << "run from " << a << " s to " << b << " s\n";
  for (int side = 0; side < kSides; ++side) {
    for (const monthChange& c : log.Months[side]) {
      if (c.T1 >= a - 2 && c.T0 <= b + 0.5) {
        out << c.T0 << ".." << c.T1 << " " << sideRoot(side) << "/" << kNewMonth
            << ": " << c.Action << "\n";
      }
    }
    for (std::size_t p = 0; p < pkgs.size(); ++p) {
      for (const change& c : log.Changes[side][p]) {
        if (c.T1 >= a - 2 && c.T0 <= b + 0.5) {
          out << c.T0 << ".." << c.T1 << " " << sideRoot(side) << "/"
              << kBaseMonth << "/" << pkgs[p].Name << ".json: " << c.Action
              << ": " << describe(c.Before) << " -> " << describe(c.After)
              << "\n";
        }
      }
    }
  }
  return out.str();
}

void startWriters(writers& w) {
  std::mt19937_64 rng(w.Settings.Seed);
  const std::vector<packageFiles>& pkgs = *w.Pkgs;
  makeTargets(w.Root, pkgs);
  for (int side = 0; side < kSides; ++side) {
    const std::string month = w.Root + "/" + sideRoot(side) + "/" + kBaseMonth;
    std::filesystem::create_directories(month);
    writeFile(month + "/notes.updated.txt", "not a package\n");
    for (std::size_t p = 0; p < pkgs.size(); ++p) {
      // Every file starts whole; "lonely" has no Go side until a writer
      // makes one.
      const bool lonely = side == 1 && pkgs[p].Name == "lonely";
      const entryState e =
          lonely ? entryState{entryKind::kMissing, kAbsent}
                 : entryState{entryKind::kFile,
                              static_cast<int>(rng() % kVariants)};
      makeEntry(entryPath(w.Root, side, kBaseMonth, pkgs[p].Name), pkgs[p],
                side, e);
      w.Current[side].push_back(e);
      w.EntryMu[side].push_back(std::make_unique<std::mutex>());
    }
    w.Log.Initial[side] = w.Current[side];
    w.Log.Changes[side].resize(pkgs.size());
  }
  // Files this recent are waited for and read twice: runs at the start
  // would then meet other faults than their replays on a copy do.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  for (int i = 0; i < w.Settings.Threads; ++i) {
    w.Threads.emplace_back([&w, seed = rng()] {
      writer{w, std::mt19937_64(seed)}.loop();
    });
  }
}

void stopWriters(writers& w) {
  w.Stop = true;
  for (std::thread& t : w.Threads) t.join();
  w.Threads.clear();
}
