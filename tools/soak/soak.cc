// The soak: writers of every kind change a tree of caches while the built
// binary is run on it again and again, each run put through one class of
// trouble (see classes.h), and an oracle judges every report.
//
//   soak run SECONDS BINARY [options]   prints the counts; exit status 1 on
//                                       any wrong report, false line,
//                                       overread, crash, hang or status
//                                       other than 0 and 1
//   soak replay DIR [BINARY]            a kept failure again
//   soak classes BINARY                 the classes there are
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <map>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>

#include "classes.h"
#include "expect.h"
#include "keep.h"
#include "launch.h"
#include "oracle.h"
#include "selfcheck.h"
#include "writers.h"

namespace fs = std::filesystem;

namespace {

// Defaults for what the command line leaves out. Seed 0 stands for no seed given; runSoak then
// draws one.
struct settings {
  double Seconds = 20;
  std::string Binary, Shim, Out = "build/soak/out";
  int Jobs = 4;
  std::string Faults = "all";
  std::string Skip;  // classes left out, though Faults matches them
  double Rate = 0.05;
  double QuietShare = 0.2;  // of the runs, those with no trouble at all
  double Timeout = 30;
  int Keep = 2;  // failures kept of each class and verdict
  std::string Modes = "detail,-summary,-diffs,-latest,-windowed";
  std::uint64_t Seed = 0;
  writerSettings Writers;
};

const char kUsage[] =
    "usage: soak run SECONDS BINARY [--out DIR] [--jobs N] [--faults LIST]\n"
    "         [--skip LIST] [--rate P] [--quiet-share P] [--timeout S]\n"
    "         [--keep N] [--modes LIST] [--seed N] [--writers N]\n"
    "         [--interval-ms N] [--mix NAME=W,...] [--grow-mbps N]\n"
    "         [--grow-max-mb N] [--shim PATH]\n"
    "       soak replay DIR [BINARY] [--shim PATH]\n"
    "       soak classes BINARY\n";

// Follows the link to the running program, so the library beside it is found from any working
// directory.
std::string selfDir() {
  return fs::read_symlink("/proc/self/exe").parent_path().string();
}

std::vector<std::string> split(const std::string& s, char by) {
  std::vector<std::string> out;
  std::stringstream in(s);
  for (std::string part; std::getline(in, part, by);) {
    if (!part.empty()) out.push_back(part);
  }
  return out;
}

// A comma parts the modes and a plus the flags within one: "detail,-latest+-windowed" gives an
// empty list and a list of two flags. The order counts, as runSoak wants the plain detail report
// first.
std::vector<std::vector<std::string>> parseModes(const std::string& s) {
  std::vector<std::vector<std::string>> modes;
  for (const std::string& m : split(s, ',')) {
    modes.push_back(m == "detail" ? std::vector<std::string>{} : split(m, '+'));
  }
  return modes;
}

// False makes main print the usage text: too few arguments, an unknown flag, a flag without its
// value, or a --mix item without "=". Text that is no number reads as 0, which --jobs and
// --interval-ms raise to 1.
bool parseSettings(int argc, char** argv, settings& s) {
  if (argc < 4) return false;
  s.Seconds = std::atof(argv[2]);
  s.Binary = argv[3];
  s.Writers.Mix = defaultMix();
  for (int i = 4; i < argc; ++i) {
    const std::string flag = argv[i];
    if (i + 1 >= argc) return false;
    const std::string value = argv[++i];
    if (flag == "--out") {
      s.Out = value;
    } else if (flag == "--jobs") {
      s.Jobs = std::max(1, std::atoi(value.c_str()));
    } else if (flag == "--faults") {
      s.Faults = value;
    } else if (flag == "--skip") {
      s.Skip = value;
    } else if (flag == "--rate") {
      s.Rate = std::atof(value.c_str());
    } else if (flag == "--quiet-share") {
      s.QuietShare = std::atof(value.c_str());
    } else if (flag == "--timeout") {
      s.Timeout = std::atof(value.c_str());
    } else if (flag == "--keep") {
      s.Keep = std::atoi(value.c_str());
    } else if (flag == "--modes") {
      s.Modes = value;
    } else if (flag == "--seed") {
      s.Seed = std::strtoull(value.c_str(), nullptr, 10);
    } else if (flag == "--writers") {
      s.Writers.Threads = std::atoi(value.c_str());
    } else if (flag == "--interval-ms") {
      s.Writers.IntervalMs = std::max(1, std::atoi(value.c_str()));
    } else if (flag == "--mix") {
      // A given mix replaces the default one whole and is not merged with it: "a=3,b=1" leaves
      // just those two names in the map.
      s.Writers.Mix.clear();
      for (const std::string& item : split(value, ',')) {
        const std::size_t eq = item.find('=');
        if (eq == std::string::npos) return false;
        s.Writers.Mix[item.substr(0, eq)] = std::atoi(item.c_str() + eq + 1);
      }
    } else if (flag == "--grow-mbps") {
      s.Writers.GrowMBps = std::atoi(value.c_str());
    } else if (flag == "--grow-max-mb") {
      s.Writers.GrowMaxMB = std::atoi(value.c_str());
    } else if (flag == "--shim") {
      s.Shim = value;
    } else {
      return false;
    }
  }
  return true;
}

// Faulted counts the runs with at least one injected fault, Faults the faults themselves: a run
// with three adds 1 and 3.
struct classCounts {
  long Runs = 0, Faulted = 0, Faults = 0, Exit0 = 0, Exit1 = 0;
  std::map<verdictKind, long> Bad;
};

// Shared by the runner threads and the thread that prints, so hold Mu while touching the other
// fields.
struct tally {
  std::mutex Mu;
  long Runs = 0, Exit0 = 0, Exit1 = 0;
  long WrongExit0 = 0, WrongExit1 = 0;
  std::map<std::string, long> Exit1ByLine;
  std::map<verdictKind, long> ByVerdict;
  std::map<std::string, classCounts> ByClass;
  std::map<std::string, std::vector<std::string>> Kept;  // by class
  std::map<std::string, int> KeptOf;                     // by class and verdict
  double Slowest = 0;
  int KeptCount = 0;
};

// An excused run is wrong, yet it neither fails the soak nor is kept.
bool fails(verdictKind k) {
  return k != verdictKind::kGood && k != verdictKind::kExcused;
}

// One soak with all that its threads share. S, Pkgs, Expect and Classes are set before the runners
// start and only read after that; Rng needs RngMu, and T needs its own Mu. The runners and W hold
// pointers into this object, so it must stay where it is until they have stopped.
struct soak {
  settings S;
  std::vector<packageFiles> Pkgs = soakPackages();
  expectations Expect;
  std::vector<std::string> Classes;
  writers W;
  tally T;
  std::mutex RngMu;
  std::mt19937_64 Rng;

  // The body of one runner thread. Until the deadline it draws a class, a mode and a seed,
  // launches the binary on the changing tree, judges the result against what the writers did
  // meanwhile, counts it and keeps it if it is a failure worth keeping. The deadline is looked at
  // between runs only, so a run under way is finished and counted.
  void runner(int id, double deadline) {
    // Each runner has its own directory, so runs at the same time do not share a fault log or
    // output.
    const std::string scratch = S.Out + "/runs/" + std::to_string(id);
    fs::create_directories(scratch);
    while (soakNow() < deadline) {
      runRecord rec;
      int mode;
      std::uint64_t seed;
      {
        // The lock covers the draws alone. Which runner draws next depends on timing, so with
        // several jobs one seed does not fix which runs happen when.
        std::lock_guard<std::mutex> lock(RngMu);
        // With a single class the remainder below would be a division by zero, so that class is
        // taken directly.
        const bool quiet =
            Classes.size() == 1 ||
            (Classes[0] == "none" &&
             std::uniform_real_distribution<double>(0, 1)(Rng) < S.QuietShare);
        rec.Class =
            quiet ? Classes[0] : Classes[1 + Rng() % (Classes.size() - 1)];
        // The same index goes to judge and keepFailure, so the flags used and the mode judged
        // agree.
        mode = static_cast<int>(Rng() % Expect.Modes.size());
        seed = Rng() % 1000000000;
      }
      rec.Binary = S.Binary;
      rec.Shim = S.Shim;
      rec.Args = {"-live", "live", "-go", "go"};
      rec.Args.insert(rec.Args.end(), Expect.Modes[mode].begin(),
                      Expect.Modes[mode].end());
      rec.Settings = classSettings(rec.Class, seed, S.Rate);
      const std::string faultLog = scratch + "/faults";
      // A log left by this runner's last run would lay its faults to the new one.
      fs::remove(faultLog);
      // Start is taken before the launch and End after it, so the window asked of the writers' log
      // covers the whole run.
      rec.Start = soakNow();
      rec.Result = launch(S.Binary, rec.Args,
                          runEnvironment(S.Shim, rec.Settings, faultLog),
                          W.Root, scratch + "/run", S.Timeout);
      rec.End = soakNow();
      rec.Faults = readFaultLog(faultLog);
      runContext c{&Pkgs,      &Expect,
                   mode,       factsBetween(W.Log, rec.Start, rec.End),
                   rec.Faults, rec.Class == "coarse-times"};
      rec.Verdict = judge(rec.Result, c);
      const std::string keepDir = count(rec);
      // count has released the tally's lock by now, so keeping a failure does not hold up the
      // other runners' counts.
      if (!keepDir.empty()) keepFailure(keepDir, rec, W, Expect, mode);
    }
  }

  // Counts the run; gives the directory to keep it in, if it is kept.
  std::string count(const runRecord& rec) {
    std::lock_guard<std::mutex> lock(T.Mu);
    const verdictKind k = rec.Verdict.Kind;
    ++T.Runs;
    ++T.ByVerdict[k];
    classCounts& cc = T.ByClass[rec.Class];
    ++cc.Runs;
    long injected = 0;
    for (const faultEvent& e : rec.Faults) injected += isInjected(e);
    cc.Faults += injected;
    cc.Faulted += injected > 0;
    T.Slowest = std::max(T.Slowest, rec.Result.Seconds);
    // A run ended by a signal or with another status adds to neither, so the two sums can fall
    // short of Runs.
    if (rec.Result.Exited && rec.Result.Status == 0) {
      ++T.Exit0;
      ++cc.Exit0;
    } else if (rec.Result.Exited && rec.Result.Status == 1) {
      ++T.Exit1;
      ++cc.Exit1;
      ++T.Exit1ByLine[rec.Verdict.Line.empty() ? "(no line)"
                                               : rec.Verdict.Line];
    }
    if (k == verdictKind::kWrongReport) {
      ++(rec.Result.Status == 0 ? T.WrongExit0 : T.WrongExit1);
    }
    if (!fails(k)) return "";
    ++cc.Bad[k];
    // A failure of another kind in the same class is kept too.
    const std::string key =
        rec.Class + " " + verdictName(k) + " " + rec.Verdict.Line;
    // The failure is counted even when it is not kept. With Keep at 2 the first two of a key see 0
    // and 1 and go on; the third sees 2 and stops here.
    if (T.KeptOf[key]++ >= S.Keep) return "";
    // The running number keeps names apart when class and verdict are the same.
    std::string name =
        std::to_string(++T.KeptCount) + "-" + rec.Class + "-" + verdictName(k);
    std::replace(name.begin(), name.end(), ':', '-');
    std::replace(name.begin(), name.end(), ' ', '-');
    const std::string dir = S.Out + "/failures/" + name;
    T.Kept[rec.Class].push_back(dir);
    return dir;
  }

  // Takes T.Mu itself, so the caller must not hold it.
  void print(std::ostream& out, double seconds) {
    std::lock_guard<std::mutex> lock(T.Mu);
    out << "soak: " << T.Runs << " runs in " << std::fixed
        << std::setprecision(0) << seconds << " s, " << S.Jobs
        << " at a time, of " << S.Binary << " (seed " << S.Seed << ")\n";
    out << "  exit 0: " << T.Exit0 << "   exit 1: " << T.Exit1 << "\n";
    if (!T.Exit1ByLine.empty()) out << "  exit 1 by line:\n";
    for (const auto& [line, n] : T.Exit1ByLine) {
      out << "    " << std::left << std::setw(48) << line << std::right
          << std::setw(7) << n << "\n";
    }
    auto n = [&](verdictKind k) {
      auto it = T.ByVerdict.find(k);
      return it == T.ByVerdict.end() ? 0L : it->second;
    };
    out << "  wrong reports with exit 0: " << T.WrongExit0
        << "   (with exit 1 after a changed file: " << T.WrongExit1 << ")\n"
        << "  false lines: " << n(verdictKind::kFalseLine)
        << "   overreads: " << n(verdictKind::kOverread)
        << "   crashes: " << n(verdictKind::kCrash)
        << "   hangs: " << n(verdictKind::kHang)
        << "   other statuses: " << n(verdictKind::kBadStatus) << "\n"
        << "  excused (torn by a writer stalled part way, which no look "
           "sees): "
        << n(verdictKind::kExcused) << "\n"
        << std::setprecision(2) << "  slowest run: " << T.Slowest << " s\n";
    out << "  by class:              runs  faulted   faults    exit0    exit1"
           "  failing\n";
    std::vector<std::string> failing;
    // Goes by the chosen classes and not by the map, so a class that got no run still shows a row
    // of zeros.
    for (const std::string& cls : Classes) {
      const classCounts& cc = T.ByClass[cls];
      long bad = 0;
      std::string kinds;
      for (const auto& [k, m] : cc.Bad) {
        bad += m;
        kinds += std::string(kinds.empty() ? "" : ", ") + std::to_string(m) +
                 " " + verdictName(k);
      }
      out << "    " << std::left << std::setw(18) << cls << std::right
          << std::setw(8) << cc.Runs << std::setw(9) << cc.Faulted
          << std::setw(9) << cc.Faults << std::setw(9) << cc.Exit0
          << std::setw(9) << cc.Exit1 << std::setw(9) << bad
          << (kinds.empty() ? "" : "  " + kinds) << "\n";
      if (bad) failing.push_back(cls);
    }
    if (!failing.empty()) {
      out << "  failing classes:";
      for (const std::string& f : failing) out << " " << f;
      out << "\n  kept for replay (tools/soak/replay DIR):\n";
      for (const std::string& f : failing) {
        for (const std::string& d : T.Kept[f]) out << "    " << d << "\n";
      }
    }
  }

  bool failed() {
    std::lock_guard<std::mutex> lock(T.Mu);
    for (const auto& [k, m] : T.ByVerdict) {
      if (fails(k) && m > 0) return true;
    }
    return false;
  }
};

// The order matters: expectations are learnt and the oracle is checked before the writers and
// runners start, so both happen on quiet trees. Gives 2 when the soak cannot begin, 1 when a run
// failed and 0 otherwise.
int runSoak(settings s) {
  soak k;
  k.S = std::move(s);
  settings& S = k.S;
  if (S.Shim.empty()) S.Shim = selfDir() + "/libsoakfault.so";
  // Made absolute so that both paths hold whatever directory a run is started in.
  S.Binary = fs::absolute(S.Binary).string();
  S.Shim = fs::absolute(S.Shim).string();
  // The draw gives 1 to 1000000, never 0, and print shows it so that it can be given again with
  // --seed.
  if (S.Seed == 0) S.Seed = std::random_device{}() % 1000000 + 1;
  k.Rng.seed(S.Seed);
  S.Writers.Seed = S.Seed;
  std::vector<std::string> notes;
  const std::vector<std::string> all = allClasses(S.Binary, notes);
  for (const std::string& note : notes) std::cout << "soak: " << note << "\n";
  k.Classes = chooseClasses(all, S.Faults);
  // Skips are matched within the classes already chosen, so --skip can narrow --faults but not add
  // to it.
  const std::vector<std::string> skipped = chooseClasses(k.Classes, S.Skip);
  std::erase_if(k.Classes, [&](const std::string& c) {
    return std::find(skipped.begin(), skipped.end(), c) != skipped.end();
  });
  if (k.Classes.empty()) {
    std::cerr << "soak: no class matches " << S.Faults << "\n";
    return 2;
  }
  // "none" first, where it is chosen: runs of it are drawn apart.
  std::stable_partition(k.Classes.begin(), k.Classes.end(),
                        [](const std::string& c) { return c == "none"; });
  std::cout << "soak: classes:";
  for (const std::string& c : k.Classes) std::cout << " " << c;
  std::cout << "\n" << std::flush;
  // Everything under the output directory goes, failures kept by an earlier soak included.
  fs::remove_all(S.Out);
  fs::create_directories(S.Out);
  S.Out = fs::absolute(S.Out).string();
  try {
    k.Expect = learnExpectations(S.Binary, k.Pkgs, parseModes(S.Modes),
                                 S.Out + "/expect", S.Jobs);
  } catch (const std::exception& e) {
    std::cerr << "soak: " << e.what() << "\n";
    return 2;
  }
  // checkOracle launches without a mode flag and judges as mode 0, so mode 0 has to be the one
  // with no flags.
  if (!k.Expect.Modes[0].empty()) {
    std::cerr << "soak: the first mode must be the detail report\n";
    return 2;
  }
  // Tree 0 holds variant 0 of every file on both sides.
  const std::string why =
      checkOracle(S.Binary, S.Out + "/expect/0", k.Pkgs, k.Expect);
  if (!why.empty()) {
    std::cerr << "soak: the oracle fails its own check:\n" << why;
    return 2;
  }
  k.W.Root = S.Out + "/tree";
  k.W.Pkgs = &k.Pkgs;
  k.W.Settings = S.Writers;
  startWriters(k.W);
  // The clock starts after the set-up, so learning the expectations does not use up SECONDS.
  const double start = soakNow();
  const double deadline = start + S.Seconds;
  std::vector<std::thread> runners;
  for (int i = 0; i < S.Jobs; ++i) {
    runners.emplace_back([&k, i, deadline] { k.runner(i, deadline); });
  }
  // A line a minute shows a long soak alive.
  for (double next = start + 60; soakNow() < deadline; next += 60) {
    // Short sleeps, so the end is noticed within about 200 ms and not up to a minute late.
    while (soakNow() < std::min(next, deadline)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    if (soakNow() < deadline) {
      std::lock_guard<std::mutex> lock(k.T.Mu);
      std::cout << "soak: " << k.T.Runs << " runs, "
                << k.T.WrongExit0 + k.T.WrongExit1 << " wrong reports\n"
                << std::flush;
    }
  }
  // The runners end first: until then they still ask the writers' log about their runs and hand W
  // to keepFailure.
  for (std::thread& t : runners) t.join();
  stopWriters(k.W);
  k.print(std::cout, soakNow() - start);
  return k.failed() ? 1 : 0;
}

}  // namespace

// Wrong usage and exceptions that reach this point both give 2, apart from the 1 of a soak that
// found failures.
int main(int argc, char** argv) {
  const std::string cmd = argc > 1 ? argv[1] : "";
  try {
    if (cmd == "run") {
      settings s;
      if (!parseSettings(argc, argv, s)) {
        std::cerr << kUsage;
        return 2;
      }
      return runSoak(s);
    }
    if (cmd == "replay" && argc >= 3) {
      std::string binary, shim = selfDir() + "/libsoakfault.so";
      for (int i = 3; i < argc; ++i) {
        if (std::string(argv[i]) == "--shim" && i + 1 < argc) {
          shim = argv[++i];
        } else {
          binary = argv[i];
        }
      }
      return replayKept(argv[2], binary, fs::absolute(shim).string(), 4);
    }
    if (cmd == "classes" && argc >= 3) {
      std::vector<std::string> notes;
      for (const std::string& c : allClasses(argv[2], notes)) {
        std::cout << c << "\n";
      }
      // Notes go to the error stream, so standard output holds class names alone, one a line.
      for (const std::string& n : notes) std::cerr << "soak: " << n << "\n";
      return 0;
    }
  } catch (const std::exception& e) {
    std::cerr << "soak: " << e.what() << "\n";
    return 2;
  }
  std::cerr << kUsage;
  return 2;
}
