/*
 * Turns the text a run printed into data that can be compared, and checks its form on the way.
 * Both parsers first cut their text with one line splitter, which marks text that stops without a
 * line feed. A report then goes to the reader for its mode, which fills the blocks until the first
 * fault in form and leaves that fault in Error; blocks read before it stay. Log lines are told
 * from strange ones by their date, and one table of prefixes serves both the kind and the path of
 * a failure.
 */
#include "report.h"

#include <cctype>
#include <sstream>

namespace {

// Text ending in a line feed gives no empty last element, and empty text gives no lines at all.
// Text cut short gives its last piece and then a marker beginning with byte 1, which parseReport
// looks for at the back.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    if (end == std::string::npos) {
      out.push_back(text.substr(at));
      out.push_back("\x01no line feed at the end");
      break;
    }
    out.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

bool startsWith(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

// An empty name means the reader stands between blocks, so the next line must be a heading;
// otherwise lines are added until a blank one closes the block. "=== alpha ===" has 13 characters,
// so 5 of them from position 4 give alpha.
void detail(const std::vector<std::string>& ls, parsedReport& r) {
  std::string name, block, last;
  for (const std::string& l : ls) {
    if (name.empty()) {
      // At least 8 characters, or the seven of "=== ===" would pass with one space serving both
      // ends.
      if (!startsWith(l, "=== ") || l.size() < 8 ||
          l.compare(l.size() - 4, 4, " ===") != 0) {
        r.Error = "a line outside a block: " + l;
        return;
      }
      name = l.substr(4, l.size() - 8);
      // Names must rise strictly, so a package printed twice is caught as well.
      if (!r.Blocks.empty() && name <= last) {
        r.Error = "blocks out of order at " + name;
        return;
      }
      block = l + "\n";
      continue;
    }
    block += l + "\n";
    if (l.empty()) {
      r.Blocks[name] = block;
      last = name;
      name.clear();
    }
  }
  if (!name.empty()) r.Error = "the block of " + name + " does not end";
}

// The summary's package lines are its blocks; the counts at its top must be
// those of the lines.
void summary(const std::vector<std::string>& ls, parsedReport& r) {
  const std::string heading = "=== PER-PACKAGE CATEGORIES ===";
  std::size_t i = 0;
  if (ls.size() < 5 || ls[0] != "=== COMPARISON SUMMARY ===" ||
      !startsWith(ls[1], "Total packages: ") || !ls[2].empty()) {
    r.Error = "no summary heading";
    return;
  }
  std::map<std::string, long> counts;
  for (i = 3; i < ls.size() && !ls[i].empty(); ++i) {
    std::istringstream in(ls[i]);
    std::string base;
    long n = 0;
    in >> base >> n;
    counts[base] = n;
  }
  if (i + 1 >= ls.size() || ls[i + 1] != heading) {
    r.Error = "no package heading";
    return;
  }
  std::map<std::string, long> seen;
  std::string last;
  for (i += 2; i < ls.size(); ++i) {
    const std::string& l = ls[i];
    const std::size_t space = l.find(' ');
    const std::string name = l.substr(0, space);
    if (space == std::string::npos || (!r.Blocks.empty() && name <= last)) {
      r.Error = "a package line out of place: " + l;
      return;
    }
    last = name;
    r.Blocks[name] = l + "\n";
    // Each label adds one, whatever number stands in brackets after it: "alpha x(2), y" adds one
    // to x and one to y.
    std::string labels = l.substr(space);
    labels.erase(0, labels.find_first_not_of(' '));
    std::istringstream in(labels);
    std::string label;
    while (std::getline(in, label, ',')) {
      label.erase(0, label.find_first_not_of(' '));
      ++seen[label.substr(0, label.find('('))];
    }
  }
  if (ls[1] != "Total packages: " + std::to_string(r.Blocks.size())) {
    r.Error = "the total is not the number of package lines";
  } else if (seen != counts) {
    r.Error = "the counts are not those of the package lines";
  }
}

}  // namespace

// Empty output is a well-formed detail report with no blocks, but a summary must at least have its
// headings.
parsedReport parseReport(const std::string& out, bool isSummary) {
  parsedReport r;
  const std::vector<std::string> ls = lines(out);
  if (!ls.empty() && ls.back()[0] == '\x01') {
    r.Error = "the report does not end in a line feed";
  } else if (isSummary) {
    summary(ls, r);
  } else {
    detail(ls, r);
  }
  return r;
}

parsedLog parseLog(const std::string& err) {
  parsedLog log;
  for (const std::string& l : lines(err)) {
    // 2026/03/14 09:26:53 message
    bool dated = l.size() > 20;
    // Positions 0 to 18 hold the date and time and 19 a space, so the message starts at 20. The
    // loop ends at the first character out of form.
    for (std::size_t i = 0; dated && i < 19; ++i) {
      const char c = l[i];
      const bool digit = std::isdigit(static_cast<unsigned char>(c));
      if (i == 4 || i == 7) {
        dated = c == '/';
      } else if (i == 10) {
        dated = c == ' ';
      } else if (i == 13 || i == 16) {
        dated = c == ':';
      } else {
        dated = digit;
      }
    }
    if (dated && l[19] == ' ') {
      log.Messages.push_back(l.substr(20));
      continue;
    }
    if (l.find("Sanitizer") != std::string::npos ||
        l.find("runtime error:") != std::string::npos) {
      log.Sanitizer = true;
    }
    log.Strange.push_back(l);
  }
  return log;
}

namespace {

struct kindPrefix {
  const char* Kind;
  const char* Prefix;
};
constexpr kindPrefix kFailures[] = {
    {"changed", "cache file changed while being read: "},
    {"directory changed", "cache directory changed while being read: "},
    {"out of memory reading", "out of memory reading "},
    {"cannot open", "cannot open "},
    {"cannot read", "cannot read "},
    {"cannot list", "cannot list "},
    {"too many releases", "too many releases in "},
    {"no month directories", "no month directories found in "},
    {"error writing report", "error writing report: "},
};

}  // namespace

std::string failureKind(const std::string& message) {
  if (message == "out of memory") return "out of memory";
  for (const kindPrefix& k : kFailures) {
    if (startsWith(message, k.Prefix)) return k.Kind;
  }
  if (startsWith(message, "discovered ") || startsWith(message, "compared ") ||
      startsWith(message, "total: ")) {
    return "";
  }
  return "unknown line";
}

std::string failurePath(const std::string& message) {
  for (const kindPrefix& k : kFailures) {
    if (!startsWith(message, k.Prefix)) continue;
    std::string rest = message.substr(std::string(k.Prefix).size());
    // "cannot open PATH: REASON"; paths of the soak hold no ": ".
    const std::size_t colon = rest.find(": ");
    // Only the "cannot" lines have a reason cut off: "cannot read live/a.json: Input/output error"
    // gives live/a.json. The other kinds give all that follows the prefix.
    if (colon != std::string::npos && startsWith(k.Kind, "cannot")) {
      rest.resize(colon);
    }
    return rest;
  }
  return "";
}
