/*
 * Tries the judge on known answers before a soak relies on it. The binary runs once on a quiet
 * tree; each entry of a table then alters a fresh copy of that result, and judge must return the
 * verdict the entry names. The unaltered entry guards against a judge that condemns good runs, the
 * others against one that lets bad runs pass. Mismatches are gathered into one text, which stays
 * empty on success.
 */
#include "selfcheck.h"

#include "keep.h"
#include "launch.h"
#include "oracle.h"

namespace {

struct alteration {
  const char* Name;
  verdictKind Want;
  void (*Alter)(launchResult&);
};

// Replaces the first `from` in `s` with `to`.
void swapFirst(std::string& s, const std::string& from, const std::string& to) {
  const std::size_t at = s.find(from);
  if (at != std::string::npos) s.replace(at, from.size(), to);
}

const alteration kAlterations[] = {
    {"unchanged", verdictKind::kGood, [](launchResult&) {}},
    {"one asset more", verdictKind::kWrongReport,
     [](launchResult& r) { swapFirst(r.Out, "  Live: ", "  Live: 1"); }},
    {"a block left out", verdictKind::kWrongReport,
     [](launchResult& r) { r.Out.erase(0, r.Out.find("\n\n") + 2); }},
    {"a side said missing", verdictKind::kWrongReport,
     [](launchResult& r) {
       swapFirst(r.Out, "  Categories: ", "  Categories: go-missing, ");
     }},
    {"a failure line nothing caused", verdictKind::kFalseLine,
     [](launchResult& r) {
       // Exit 1 with an empty report, so that the added line is what gets judged.
       r.Status = 1;
       r.Out.clear();
       r.Err +=
           "2026/03/14 09:26:53 cannot read live/2026-03/alpha.json: "
           "Input/output error\n";
     }},
    {"a total line after a changed file", verdictKind::kFalseLine,
     [](launchResult& r) {
       r.Status = 1;
       // Goes in after the date of the "compared" line, takes that date for itself and ends with a
       // new one, so both stay whole log lines. The log must hold "compared", as insert throws on
       // npos.
       r.Err.insert(r.Err.find("compared"),
                    "cache file changed while being read: "
                    "live/2026-03/alpha.json\n2026/03/14 09:26:53 ");
     }},
    {"a signal", verdictKind::kCrash,
     [](launchResult& r) {
       r.Exited = false;
       r.Status = 11;
     }},
    {"a sanitizer's report", verdictKind::kCrash,
     [](launchResult& r) {
       r.Err += "==1==ERROR: AddressSanitizer: heap-buffer-overflow\n";
     }},
};

}  // namespace

std::string checkOracle(const std::string& binary, const std::string& tree,
                        const std::vector<packageFiles>& pkgs,
                        const expectations& expect) {
  // No mode flag is given, to match the mode 0 handed to the judge below.
  const launchResult run =
      launch(binary, {"-live", "live", "-go", "go"}, runEnvironment("", {}, ""),
             tree, tree + "/../selfcheck", 120);
  std::string why;
  for (const alteration& a : kAlterations) {
    launchResult r = run;
    a.Alter(r);
    // The first mode is the plain detail report.
    const runContext c{&pkgs, &expect, 0, factsOfTree(tree, pkgs), {}, false};
    const verdict v = judge(r, c);
    if (v.Kind != a.Want) {
      why += std::string(a.Name) + ": judged " + verdictName(v.Kind) +
             ", not " + verdictName(a.Want) + " " + v.Why + "\n";
    }
  }
  return why;
}
