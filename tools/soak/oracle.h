// Judges one run of the binary: every package block against what the
// writers' states allow, every failure line against what could have
// caused it, and the rest (signals, sanitizer reports, time, status).
#ifndef TOOLS_SOAK_ORACLE_H_
#define TOOLS_SOAK_ORACLE_H_

#include <string>
#include <vector>

#include "content.h"
#include "expect.h"
#include "launch.h"
#include "writers.h"

// One line of the fault injector's log.
struct faultEvent {
  std::string Call, Path, What;
};
std::vector<faultEvent> readFaultLog(const std::string& path);
// Whether the event is a fault injected, rather than a note.
bool isInjected(const faultEvent& e);

enum class verdictKind {
  kGood,         // exit 0 with a right report, or exit 1 with a true line
  kWrongReport,  // a block, or the report's form, that cannot be right
  kFalseLine,    // a failure line nothing in the run can have caused
  kOverread,     // a file read further than its first look allows
  kCrash,        // a signal or a sanitizer's report
  kHang,         // killed at the time limit
  kBadStatus,    // an exit status other than 0 and 1
  kExcused,      // wrong, but torn by a writer no look can see
};
const char* verdictName(verdictKind k);

struct verdict {
  verdictKind Kind = verdictKind::kGood;
  std::string Line;  // the kind of failure line of an exit 1
  std::string Why;
};

struct runContext {
  const std::vector<packageFiles>* Pkgs;
  const expectations* Expect;
  int Mode;
  windowFacts Facts;
  std::vector<faultEvent> Faults;
  bool CoarseTimes = false;
};

verdict judge(const launchResult& r, const runContext& c);

#endif  // TOOLS_SOAK_ORACLE_H_
