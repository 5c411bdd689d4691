// Reads what a run printed: the blocks of its report, one per package
// (the detail report's blocks, or the summary's package lines), and the
// messages of its log lines.
#ifndef TOOLS_SOAK_REPORT_H_
#define TOOLS_SOAK_REPORT_H_

#include <map>
#include <string>
#include <vector>

struct parsedReport {
  std::string Error;  // empty when the report has the form it must have
  std::map<std::string, std::string> Blocks;  // by package name
};

parsedReport parseReport(const std::string& out, bool summary);

struct parsedLog {
  std::vector<std::string> Messages;  // without the date and time
  std::vector<std::string> Strange;   // lines that are no log line
  bool Sanitizer = false;             // a sanitizer's report among them
};

parsedLog parseLog(const std::string& err);

// The kind of a log line's message that is a failure, such as "cannot
// read" or "changed"; empty for a progress line.
std::string failureKind(const std::string& message);

// The path a failure message names, if any.
std::string failurePath(const std::string& message);

#endif  // TOOLS_SOAK_REPORT_H_
