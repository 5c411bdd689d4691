/*
 * Stores a failing run as small files in one directory and runs it again from them. The saving
 * side writes the command, output, logs and verdict, copies the tree under a lock, and replays on
 * that copy at once. The replaying side reads the command files back later, so file names and line
 * formats must stay the same on both. Both go through one helper, which launches the binary on the
 * copied tree and judges the result by the facts of that tree and the new fault log.
 */
#include "keep.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "classes.h"

namespace fs = std::filesystem;

namespace {

// The stream is a temporary, so the file is flushed and closed when the statement ends and can be
// read at once.
void writeText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A file that cannot be opened reads as the empty string, so replayKept can print a fault log that
// no injector wrote.
std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Newlines are dropped and empty lines are kept as empty strings; a file that cannot be opened
// gives no lines.
std::vector<std::string> readLines(const std::string& path) {
  std::vector<std::string> out;
  std::ifstream in(path);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// Ends every entry with a newline, also the last, so that readLines gives back the same list:
// {"a", ""} becomes "a\n\n" and is read as two entries again. An entry must hold no newline
// itself.
std::string joinLines(const std::vector<std::string>& ls) {
  std::string s;
  for (const std::string& l : ls) s += l + "\n";
  return s;
}

// Runs `record` again on the tree at `tree` and judges it by what the
// tree holds.
verdict rerun(const runRecord& record, const std::string& tree,
              const std::string& scratch, const expectations& expect, int mode,
              const std::vector<packageFiles>& pkgs, launchResult& result) {
  // A copy made just now is too recent to be read at once: the binary would
  // read each file a second time, and meet other faults than the run did.
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  const std::string faultLog = scratch + ".faults";
  // With no settings the injector is not loaded and writes no log, so one left by an earlier
  // replay would be taken for this run's faults.
  fs::remove(faultLog);
  result = launch(record.Binary, record.Args,
                  runEnvironment(record.Shim, record.Settings, faultLog), tree,
                  scratch, 60);
  // Built after the launch, since the fault log is complete only then. The context points at the
  // caller's packages and expectations, which must outlive the judging.
  runContext c{&pkgs,
               &expect,
               mode,
               factsOfTree(tree, pkgs),
               readFaultLog(faultLog),
               record.Class == "coarse-times"};
  return judge(result, c);
}

}  // namespace

std::vector<std::string> runEnvironment(
    const std::string& shim, const std::vector<std::string>& settings,
    const std::string& faultLog) {
  // A sanitizer's report gets statuses of its own, not the tool's 1; the
  // sanitizer runtime need not come first with the injector loaded before.
  std::vector<std::string> env{
      "ASAN_OPTIONS=verify_asan_link_order=0:exitcode=86:detect_leaks=1",
      "UBSAN_OPTIONS=print_stacktrace=1:exitcode=87"};
  // The injector is loaded only when there are settings for it. A run without them leaves nothing
  // at `faultLog`, and readFaultLog then gives no events.
  if (!settings.empty()) {
    env.push_back("LD_PRELOAD=" + shim);
    env.push_back("SOAK_FAULT_LOG=" + faultLog);
    env.insert(env.end(), settings.begin(), settings.end());
  }
  return env;
}

windowFacts factsOfTree(const std::string& root,
                        const std::vector<packageFiles>& pkgs) {
  windowFacts f;
  for (int side = 0; side < kSides; ++side) {
    const std::string newer = root + "/" + sideRoot(side) + "/" + kNewMonth;
    // Each side chooses its month alone: one may have the newer directory while the other still
    // has only the base month.
    const char* month = isDirectory(newer) ? kNewMonth : kBaseMonth;
    f.States[side].resize(pkgs.size());
    f.BaseStates[side].resize(pkgs.size());
    // Nothing writes to this tree, so no package is touched or stalled, and judge cannot excuse a
    // wrong report on it.
    f.Touched[side].assign(pkgs.size(), false);
    f.Stalled[side].assign(pkgs.size(), false);
    for (std::size_t p = 0; p < pkgs.size(); ++p) {
      f.States[side][p].insert(seenAs(readEntry(
          entryPath(root, side, month, pkgs[p].Name), pkgs[p], side)));
      // Read even when the newer month exists, because judgeReport adds these states when a fault
      // hid that month from the run.
      f.BaseStates[side][p].insert(seenAs(readEntry(
          entryPath(root, side, kBaseMonth, pkgs[p].Name), pkgs[p], side)));
    }
  }
  return f;
}

void keepFailure(const std::string& dir, const runRecord& record, writers& w,
                 const expectations& expect, int mode) {
  // Comes first, for writeText creates files but no directories.
  fs::create_directories(dir);
  writeText(dir + "/binary", record.Binary + "\n");
  writeText(dir + "/class", record.Class + "\n");
  writeText(dir + "/args", joinLines(record.Args));
  writeText(dir + "/settings", joinLines(record.Settings));
  writeText(dir + "/stdout", record.Result.Out);
  writeText(dir + "/stderr", record.Result.Err);
  std::string faults;
  for (const faultEvent& e : record.Faults) {
    // The same three tab-separated fields that readFaultLog takes apart.
    faults += e.Call + "\t" + e.Path + "\t" + e.What + "\n";
  }
  writeText(dir + "/faults", faults);
  writeText(dir + "/writers",
            logBetween(w.Log, *w.Pkgs, record.Start, record.End));
  {
    // The exclusive lock waits for shared holders and keeps new ones out, so the copy shows one
    // moment. The block ends before the replay, which may take a minute and must not hold up the
    // writers.
    std::unique_lock<std::shared_mutex> still(w.Pause);
    copyTree(w.Root, dir + "/tree");
  }
  launchResult again;
  // The replay's output and fault log are named from "replay" beside the tree, not inside it, so
  // they do not change what is judged.
  const verdict v = rerun(record, dir + "/tree", dir + "/replay", expect, mode,
                          *w.Pkgs, again);
  std::ostringstream text;
  text << verdictName(record.Verdict.Kind) << "\n"
       << "class: " << record.Class << "\n"
       << "line: " << record.Verdict.Line << "\n"
       << "status: " << record.Result.Status
       << (record.Result.Exited ? "" : " (signal)") << "\n"
       << "seconds: " << record.Result.Seconds << "\n"
       << "replay on the copy of the tree: " << verdictName(v.Kind)
       << (v.Kind == record.Verdict.Kind ? " (the same)" : " (not the same)")
       << "\n\n"
       << record.Verdict.Why << "\n";
  writeText(dir + "/verdict", text.str());
}

int replayKept(const std::string& dir, const std::string& binary,
               const std::string& shim, int jobs) {
  runRecord record;
  const std::vector<std::string> kept = readLines(dir + "/binary");
  // A binary given by the caller wins over the kept one, so a newly built one can be tried on an
  // old failure.
  record.Binary = !binary.empty() ? binary : kept.empty() ? "" : kept[0];
  // launch changes directory before it executes, so a relative path would be looked up inside the
  // tree.
  record.Binary = fs::absolute(record.Binary).string();
  record.Shim = shim;
  const std::vector<std::string> cls = readLines(dir + "/class");
  record.Class = cls.empty() ? "none" : cls[0];
  // The first four arguments must be there, since the mode is cut off from the fifth on.
  record.Args = readLines(dir + "/args");
  record.Settings = readLines(dir + "/settings");
  // The mode is what follows the roots.
  const std::vector<std::string> mode(record.Args.begin() + 4,
                                      record.Args.end());
  const std::vector<packageFiles> pkgs = soakPackages();
  const std::string work = dir + "/replay-work";
  // Learned for the one kept mode only, which is why rerun gets mode index 0 below and not the
  // index the soak used.
  const expectations expect =
      learnExpectations(record.Binary, pkgs, {mode}, work + "/expect", jobs);
  launchResult r;
  const verdict v =
      rerun(record, dir + "/tree", work + "/run", expect, 0, pkgs, r);
  std::cout << "replay of " << dir << " (" << record.Class << ", "
            << modeName(mode) << ") by " << record.Binary << "\n"
            << "exit status " << r.Status << (r.Exited ? "" : " (signal)")
            << "\n--- standard error\n"
            << r.Err << "--- injected\n"
            << readText(work + "/run.faults")
            << "--- verdict: " << verdictName(v.Kind)
            << (v.Line.empty() ? "" : " (" + v.Line + ")") << "\n"
            << v.Why << (v.Why.empty() || v.Why.back() == '\n' ? "" : "\n");
  // Only the expectations' directory goes; the output and fault log of the replay stay in the work
  // directory to be read.
  fs::remove_all(work + "/expect");
  // Anything but good gives 1, also a failure of another kind than the kept one.
  return v.Kind == verdictKind::kGood ? 0 : 1;
}
