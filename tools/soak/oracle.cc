/*
 * Decides whether the way a run ended, its log and its report can be true, given the states the
 * tree held and the faults injected. The judging goes from coarse signs to fine ones: time,
 * signal, sanitizer, exit status, overreads, log lines and last the report; the first check that
 * fails gives the verdict. Injected faults are first turned into allowances, which widen both the
 * failure lines that are believed and the package blocks that are accepted. Later checks rely on
 * earlier ones having passed, so their order matters.
 */
#include "oracle.h"

#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include "report.h"
#include "tree.h"

namespace {

struct errorName {
  const char* Name;
  int Value;
};
// Shared by isInjected and allowancesOf: an error name not listed here does not count as injected
// and so allows nothing.
constexpr errorName kErrors[] = {{"EINTR", EINTR},   {"EAGAIN", EAGAIN},
                                 {"EIO", EIO},       {"EACCES", EACCES},
                                 {"EMFILE", EMFILE}, {"ENFILE", ENFILE},
                                 {"ENOMEM", ENOMEM}};

bool startsWith(const std::string& s, const std::string& prefix) {
  // When `s` is shorter than the prefix, compare sees only what is there and finds them unequal.
  return s.compare(0, prefix.size(), prefix) == 0;
}

// Whether `key` is `path` or a directory above it.
bool covers(const std::string& key, const std::string& path) {
  // The added slash keeps whole path parts together: "a/b" covers "a/b/c.json" but not "a/bc".
  return key == path || startsWith(path, key + "/");
}

// Where a path of the run's tree points: a side, a month and a package,
// as far as the path goes.
struct place {
  // -1, like an empty month, means that the path does not reach this part or that the part is not
  // known.
  int Side = -1;
  std::string Month;
  int Pkg = -1;
};

// Splits at the slashes and matches the first part to a side and the third to a package file. The
// second part is taken as the month unchecked, so callers compare it themselves.
place placeOf(const std::string& path, const std::vector<packageFiles>& pkgs) {
  place p;
  std::istringstream in(path);
  std::string part;
  std::vector<std::string> parts;
  while (std::getline(in, part, '/')) parts.push_back(part);
  if (parts.empty()) return p;
  for (int side = 0; side < kSides; ++side) {
    if (parts[0] == sideRoot(side)) p.Side = side;
  }
  if (parts.size() > 1) p.Month = parts[1];
  if (parts.size() > 2) {
    for (std::size_t i = 0; i < pkgs.size(); ++i) {
      if (parts[2] == pkgs[i].Name + ".json") p.Pkg = static_cast<int>(i);
    }
  }
  return p;
}

// What the faults injected into a run allow beyond what the tree held.
struct allowances {
  // No permission is a fact about a file: the files under it are absent,
  // and a directory that cannot be listed adds no packages.
  std::vector<bool> Absent[kSides];
  // The side's root or one of its months was refused, so packages may be missing from its listing.
  bool ListingMiss[kSides] = {false, false};
  // The newer month could not be seen as one: the run may have taken the
  // base month.
  bool BaseMonth[kSides] = {false, false};
  // The root or the base month of side 0 was refused, which makes the line "no month directories"
  // believable.
  bool LiveNoMonth = false;
  std::set<std::string> Reasons;  // the texts of the errors injected
  bool OutOfMemory = false;
  // Paths of all injected faults, whatever the error; plausible lets a "changed" line near one of
  // them pass.
  std::set<std::string> FaultedPaths;
};

allowances allowancesOf(const runContext& c) {
  allowances a;
  const std::vector<packageFiles>& pkgs = *c.Pkgs;
  for (int side = 0; side < kSides; ++side)
    a.Absent[side].assign(pkgs.size(), false);
  for (const faultEvent& e : c.Faults) {
    // The fault log also holds events that are no faults, such as overreads; those must not excuse
    // anything.
    if (!isInjected(e)) continue;
    a.FaultedPaths.insert(e.Path);
    for (const errorName& n : kErrors) {
      // The log lines of the binary end in the system's error text, not in the name, so the name
      // is translated for the comparison in plausible.
      if (e.What == n.Name) a.Reasons.insert(std::strerror(n.Value));
    }
    if (e.What == "ENOMEM" || e.Call == "mmap") a.OutOfMemory = true;
    // From here on only refused permissions count, as only they let a report differ from the tree.
    if (e.What != "EACCES") continue;
    for (int side = 0; side < kSides; ++side) {
      const std::string root = sideRoot(side);
      if (e.Path == root + "/" + kNewMonth) a.BaseMonth[side] = true;
      if (side == 0 && e.Path == root + "/" + kBaseMonth) a.LiveNoMonth = true;
      // Both months are marked, since the run may have read either. A refused root covers every
      // package of the side, a refused month all those in it, and a refused file just its own
      // package.
      for (const char* month : {kBaseMonth, kNewMonth}) {
        if (covers(e.Path, root + "/" + month)) a.ListingMiss[side] = true;
        for (std::size_t p = 0; p < pkgs.size(); ++p) {
          if (covers(e.Path,
                     root + "/" + month + "/" + pkgs[p].Name + ".json")) {
            a.Absent[side][p] = true;
          }
        }
      }
      if (side == 0 && e.Path == root) a.LiveNoMonth = true;
    }
  }
  return a;
}

std::string statesText(const std::set<int>& states) {
  std::string s;
  for (int st : states) s += (s.empty() ? "" : ",") + stateName(st);
  return "{" + s + "}";
}

// Why the report `out` cannot be right, or empty; `wrong` gets the
// packages whose blocks are not allowed.
std::string judgeReport(const std::string& out, const runContext& c,
                        const allowances& a,
                        const std::set<std::pair<int, int>>& changed,
                        long discovered, std::vector<int>& wrong) {
  const std::vector<std::string>& mode = c.Expect->Modes[c.Mode];
  const parsedReport rep = parseReport(out, isSummary(mode));
  if (!rep.Error.empty()) return "the report is malformed: " + rep.Error;
  const std::vector<packageFiles>& pkgs = *c.Pkgs;
  std::string why;
  std::set<std::string> known;
  for (std::size_t p = 0; p < pkgs.size(); ++p) {
    known.insert(pkgs[p].Name);
    std::set<int> states[kSides];
    for (int side = 0; side < kSides; ++side) {
      states[side] = c.Facts.States[side][p];
      if (a.BaseMonth[side]) {
        // Added to the newer month's states, not put in their place: the run may have seen either
        // month.
        states[side].insert(c.Facts.BaseStates[side][p].begin(),
                            c.Facts.BaseStates[side][p].end());
      }
      // An entry listed and then removed before it is read is absent.
      if (states[side].count(kMissing) && states[side].size() > 1) {
        states[side].insert(kAbsent);
      }
      // A file the run itself reported as changed may be left out of the comparison, so it may
      // show as absent.
      if (a.Absent[side][p] || changed.count({side, static_cast<int>(p)})) {
        states[side].insert(kAbsent);
      }
    }
    std::set<std::string> allowed;
    for (int l : states[0]) {
      for (int g : states[1]) {
        // Every pair of states possible on the two sides gives one acceptable block: two states on
        // one side and three on the other make six lookups, and the set merges equal blocks. The
        // table is laid out by rows, so slots 1 and 2 are found at 1 * kSlots + 2.
        allowed.insert(
            c.Expect->Blocks[c.Mode][p][slotOf(l) * kSlots + slotOf(g)]);
      }
    }
    const auto missable = [&](int side) {
      return states[side].count(kMissing) || a.ListingMiss[side];
    };
    // A package may be left out only when both sides can miss it, for one side that lists it is
    // enough to show it. The empty string stands for such an absence, as it does in `shown`.
    if (missable(0) && missable(1)) allowed.insert("");
    const auto it = rep.Blocks.find(pkgs[p].Name);
    const std::string shown = it == rep.Blocks.end() ? "" : it->second;
    if (allowed.count(shown)) continue;
    wrong.push_back(static_cast<int>(p));
    why += pkgs[p].Name + ": live " + statesText(states[0]) + ", go " +
           statesText(states[1]) + " allow " + std::to_string(allowed.size()) +
           " blocks, not " +
           (shown.empty() ? std::string("its absence from the report\n")
                          : "this:\n" + shown);
  }
  for (const auto& [name, block] : rep.Blocks) {
    // Such a name has no package index, so `wrong` gets no entry; found alone, it leads to a wrong
    // report that is never excused.
    if (!known.count(name)) why += "a package no writer made: " + name + "\n";
  }
  // The count is compared only when the blocks are right, the mode shows matching packages too,
  // and a "discovered" line was seen; `discovered` is -1 without one.
  if (why.empty() && !skipsMatches(mode) && discovered >= 0 &&
      discovered != static_cast<long>(rep.Blocks.size())) {
    why = "discovered " + std::to_string(discovered) + " packages but shows " +
          std::to_string(rep.Blocks.size()) + "\n";
  }
  return why;
}

// Whether the failure line `message`, of kind `kind`, can be true.
bool plausible(const std::string& kind, const std::string& message,
               const runContext& c, const allowances& a) {
  const std::string path = failurePath(message);
  const place at = placeOf(path, *c.Pkgs);
  bool faultedHere = false;
  for (const std::string& f : a.FaultedPaths) {
    // Tested both ways: a fault on a directory affects the files below it, and one on a file
    // affects a line that names its directory.
    if (covers(f, path) || covers(path, f)) faultedHere = true;
  }
  if (kind == "changed") {
    if (c.CoarseTimes || faultedHere) return true;
    // Without a fault the line must name a known package on a known side, or there is no record to
    // check it by.
    if (at.Side < 0 || at.Pkg < 0) return false;
    // In the newer month the churn of the whole month is the evidence; elsewhere it is a touch of
    // this very file.
    return at.Month == kNewMonth
               ? c.Facts.MonthChurn[at.Side]
               : static_cast<bool>(c.Facts.Touched[at.Side][at.Pkg]);
  }
  if (kind == "directory changed") {
    return faultedHere || (at.Side >= 0 && c.Facts.MonthChurn[at.Side]);
  }
  if (kind == "out of memory" || kind == "out of memory reading") {
    return a.OutOfMemory;
  }
  if (startsWith(kind, "cannot")) {
    // The last ": " is taken because the path may contain one too. A line ending in ": Permission
    // denied" passes only if an injected error has that text.
    const std::size_t colon = message.rfind(": ");
    return colon != std::string::npos &&
           a.Reasons.count(message.substr(colon + 2));
  }
  if (kind == "no month directories") return a.LiveNoMonth;
  // A kind not handled above is never believed, so a new failure line needs a case here.
  return false;
}

verdict make(verdictKind k, std::string line, std::string why) {
  return {k, std::move(line), std::move(why)};
}

}  // namespace

// One event a line, with tabs between call, path and outcome; the outcome takes the rest of the
// line. A log that cannot be opened gives no events, as after a run without the injector.
std::vector<faultEvent> readFaultLog(const std::string& path) {
  std::vector<faultEvent> events;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    faultEvent e;
    std::istringstream fields(line);
    std::getline(fields, e.Call, '\t');
    std::getline(fields, e.Path, '\t');
    std::getline(fields, e.What);
    events.push_back(e);
  }
  return events;
}

bool isInjected(const faultEvent& e) {
  // A short transfer has no error number, so it is named here and not in the table; in
  // allowancesOf it adds its path but no reason text.
  if (e.What == "short") return true;
  for (const errorName& n : kErrors) {
    if (e.What == n.Name) return true;
  }
  return false;
}

const char* verdictName(verdictKind k) {
  switch (k) {
    case verdictKind::kGood:
      return "good";
    case verdictKind::kWrongReport:
      return "wrong report";
    case verdictKind::kFalseLine:
      return "false line";
    case verdictKind::kOverread:
      return "overread";
    case verdictKind::kCrash:
      return "crash";
    case verdictKind::kHang:
      return "hang";
    case verdictKind::kBadStatus:
      return "bad status";
    case verdictKind::kExcused:
      return "excused";
  }
  return "?";
}

verdict judge(const launchResult& r, const runContext& c) {
  const parsedLog log = parseLog(r.Err);
  // Tested before the signal, because launch ends a run that is too slow with SIGKILL and it would
  // otherwise pass for a crash.
  if (r.TimedOut) {
    return make(verdictKind::kHang, "",
                "killed after " + std::to_string(r.Seconds) + " s");
  }
  if (!r.Exited) {
    return make(verdictKind::kCrash, "",
                std::string("ended by signal ") + strsignal(r.Status));
  }
  // 86 and 87 are the exit codes that runEnvironment gives the sanitizers; without this test they
  // would be reported as bad statuses.
  if (log.Sanitizer || r.Status == 86 || r.Status == 87 || r.Status == 23) {
    return make(verdictKind::kCrash, "", "a sanitizer's report");
  }
  // The 126 and 127 that launch uses when the child cannot be set up or executed end here too.
  if (r.Status != 0 && r.Status != 1) {
    return make(verdictKind::kBadStatus, "",
                "exit status " + std::to_string(r.Status));
  }
  for (const faultEvent& e : c.Faults) {
    if (startsWith(e.What, "overread")) {
      return make(verdictKind::kOverread, "", e.Path + ": " + e.What);
    }
  }
  if (!log.Strange.empty()) {
    return make(verdictKind::kFalseLine, "",
                "a line that is no log line: " + log.Strange[0]);
  }
  const allowances a = allowancesOf(c);
  std::vector<std::string> ending;  // failure lines other than "changed"
  std::set<std::pair<int, int>> changed;
  long discovered = -1;
  bool total = false;
  std::string lineKind;
  for (std::size_t i = 0; i < log.Messages.size(); ++i) {
    const std::string& m = log.Messages[i];
    const std::string kind = failureKind(m);
    if (kind.empty()) {
      if (startsWith(m, "discovered ")) {
        // 11 is the length of "discovered ", so "discovered 42 packages" gives 42.
        discovered = std::strtol(m.c_str() + 11, nullptr, 10);
      }
      if (startsWith(m, "total: ")) total = true;
      continue;
    }
    if (!plausible(kind, m, c, a)) {
      return make(verdictKind::kFalseLine, kind, "nothing can cause: " + m);
    }
    if (kind == "changed") {
      const place at = placeOf(failurePath(m), *c.Pkgs);
      // judgeReport then accepts the package as absent on that side.
      if (at.Side >= 0 && at.Pkg >= 0) changed.insert({at.Side, at.Pkg});
      // The first "changed" names the run's line, but a failure that ends the run replaces it
      // below.
      if (lineKind.empty()) lineKind = kind;
      continue;
    }
    // Any failure other than "changed" must be the last message, so `ending` never holds more than
    // one.
    if (i + 1 != log.Messages.size()) {
      return make(verdictKind::kFalseLine, kind, "lines after: " + m);
    }
    ending.push_back(m);
    lineKind = kind;
    if (startsWith(kind, "cannot")) {
      // The separator is known to be there, since plausible refuses a "cannot" line without it.
      lineKind += ": " + m.substr(m.rfind(": ") + 2);
    }
  }
  if (r.Status == 1 && lineKind.empty()) {
    return make(verdictKind::kFalseLine, "", "exit status 1 without a line");
  }
  if (r.Status == 0 && !lineKind.empty()) {
    return make(verdictKind::kFalseLine, lineKind,
                "exit status 0 after a failure line");
  }
  if (!ending.empty()) {
    if (!r.Out.empty()) {
      return make(verdictKind::kWrongReport, lineKind,
                  "a report after the line that ends the run");
    }
    return make(verdictKind::kGood, lineKind, "");
  }
  // Only "changed" lines can have led to status 1 here. Such a run prints its report but no total,
  // while a run with status 0 must print one.
  if (total != (r.Status == 0)) {
    return make(
        verdictKind::kFalseLine, lineKind,
        total ? "a total line after a file that changed" : "no total line");
  }
  std::vector<int> wrong;
  const std::string why = judgeReport(r.Out, c, a, changed, discovered, wrong);
  if (why.empty()) return make(verdictKind::kGood, lineKind, "");
  // With no wrong package the fault lies in the report as a whole, such as its form or count, and
  // a stalled writer cannot explain that.
  bool excused = !wrong.empty();
  for (int p : wrong) {
    // Each wrong package needs a stall on at least one side; a single one without it makes the
    // whole report wrong.
    if (!c.Facts.Stalled[0][p] && !c.Facts.Stalled[1][p]) excused = false;
  }
  return make(excused ? verdictKind::kExcused : verdictKind::kWrongReport,
              lineKind, why);
}
