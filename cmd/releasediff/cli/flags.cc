#include "cli/flags.h"

#include <cstddef>
#include <limits>
#include <optional>

#include "internal/text/ascii.h"
#include "internal/text/quote.h"

namespace {

enum class optionKind { kText, kBoolean, kInteger };

// One option. Exactly one of the member pointers is set, the one that
// matches `kind`. Defaults are those of `options`; the help text shows the
// text options' defaults.
struct optionSpec {
  std::string_view name;
  optionKind kind;
  std::string_view help;
  std::string options::*text = nullptr;
  bool options::*flag = nullptr;
  std::int64_t options::*number = nullptr;
};

// In ascending name order, the order of the help text.
const optionSpec kOptions[] = {
    {"diffs", optionKind::kBoolean,
     "only show packages with asset differences (skip matches)", nullptr,
     &options::diffsOnly},
    {"go", optionKind::kText, "path to Go cache directory", &options::goDir},
    {"latest", optionKind::kBoolean,
     "only compare latest version in each cache", nullptr, &options::latest},
    {"live", optionKind::kText, "path to Node.js LIVE_cache directory",
     &options::liveDir},
    {"sample", optionKind::kInteger,
     "for each package diff, show N randomly sampled assets (implies "
     "-windowed -diffs)",
     nullptr, nullptr, &options::sample},
    {"summary", optionKind::kBoolean,
     "only print summary, not per-package details", nullptr, &options::summary},
    {"windowed", optionKind::kBoolean,
     "limit Go versions to the Node.js version range (2nd to 2nd-to-last)",
     nullptr, &options::windowed},
};

const optionSpec* findOption(std::string_view name) {
  for (const optionSpec& spec : kOptions) {
    if (spec.name == name) return &spec;
  }
  return nullptr;
}

std::optional<bool> parseBool(std::string_view v) {
  if (v == "1" || v == "t" || v == "T" || v == "TRUE" || v == "true" ||
      v == "True") {
    return true;
  }
  if (v == "0" || v == "f" || v == "F" || v == "FALSE" || v == "false" ||
      v == "False") {
    return false;
  }
  return std::nullopt;
}

constexpr std::string_view kParseError = "parse error";
constexpr std::string_view kRangeError = "value out of range";

struct intResult {
  std::int64_t value = 0;
  std::string_view error;  // empty when the text is a valid integer
};

// The value of `c` as a digit of any base up to 36, or 36 when it is none.
int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  const char lower = text::LowerAscii(c);
  if (lower >= 'a' && lower <= 'z') return lower - 'a' + 10;
  return 36;
}

// True when every "_" of `s` stands between two digits, or between a base
// prefix and a digit. Only called once the digits have scanned, so every
// byte after the sign and prefix is a digit or "_".
bool underscoresWellPlaced(std::string_view s) {
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) s.remove_prefix(1);
  bool afterDigit = false;
  if (s.size() >= 2 && s[0] == '0') {
    const char p = text::LowerAscii(s[1]);
    if (p == 'b' || p == 'o' || p == 'x') {
      afterDigit = true;  // a prefix may be followed by "_"
      s.remove_prefix(2);
    }
  }
  for (const char c : s) {
    if (c == '_' && !afterDigit) return false;
    afterDigit = c != '_';
  }
  return afterDigit;
}

// A signed 64-bit integer with an optional sign, a base prefix (0b, 0o, 0x
// or a bare leading 0 for octal) and "_" separators.
intResult parseInteger(std::string_view text) {
  std::string_view s = text;
  if (s.empty()) return {0, kParseError};
  const bool negative = s[0] == '-';
  if (s[0] == '+' || s[0] == '-') s.remove_prefix(1);
  if (s.empty()) return {0, kParseError};

  unsigned base = 10;
  if (s[0] == '0') {
    const char p = s.size() >= 3 ? text::LowerAscii(s[1]) : '\0';
    if (p == 'b' || p == 'o' || p == 'x') {
      base = p == 'b' ? 2 : p == 'o' ? 8 : 16;
      s.remove_prefix(2);
    } else {
      base = 8;
      s.remove_prefix(1);
    }
  }

  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t n = 0;
  bool sawUnderscore = false;
  for (const char c : s) {
    if (c == '_') {
      sawUnderscore = true;
      continue;
    }
    const unsigned d = static_cast<unsigned>(digitValue(c));
    if (d >= base) return {0, kParseError};
    // Overflow is reported at once, whatever the later bytes are.
    if (n > (kMax - d) / base) return {0, kRangeError};
    n = n * base + d;
  }
  if (sawUnderscore && !underscoresWellPlaced(text)) return {0, kParseError};

  constexpr std::uint64_t kMaxPositive =
      static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  if (n > kMaxPositive + (negative ? 1 : 0)) return {0, kRangeError};
  // Negated in unsigned arithmetic so that -2^63 needs no signed overflow.
  return {static_cast<std::int64_t>(negative ? 0 - n : n), {}};
}

parseResult failure(std::string message) {
  parseResult r;
  r.Outcome = parseOutcome::kError;
  r.Error = std::move(message);
  return r;
}

}  // namespace

parseResult parseArgs(const std::vector<std::string>& args) {
  parseResult r;
  std::size_t next = 0;
  while (next < args.size()) {
    const std::string& arg = args[next];
    if (arg.size() < 2 || arg[0] != '-') break;
    std::string_view namePart = std::string_view(arg).substr(1);
    if (namePart[0] == '-') {
      if (namePart.size() == 1) {  // "--" ends the options and is dropped
        ++next;
        break;
      }
      namePart.remove_prefix(1);
    }
    if (namePart.empty() || namePart[0] == '-' || namePart[0] == '=') {
      return failure("bad flag syntax: " + arg);
    }
    ++next;

    std::string_view name = namePart;
    std::string_view value;
    bool hasValue = false;
    if (const std::size_t eq = namePart.find('='); eq != namePart.npos) {
      name = namePart.substr(0, eq);
      value = namePart.substr(eq + 1);
      hasValue = true;
    }

    const optionSpec* spec = findOption(name);
    if (spec == nullptr) {
      if (name == "h" || name == "help") {
        r.Outcome = parseOutcome::kHelp;
        return r;
      }
      return failure("flag provided but not defined: -" + std::string(name));
    }

    if (spec->kind == optionKind::kBoolean) {
      if (!hasValue) {
        r.Opts.*spec->flag = true;
        continue;
      }
      const std::optional<bool> b = parseBool(value);
      if (!b) {
        return failure("invalid boolean value " + text::Quote(value) +
                       " for -" + std::string(name) + ": parse error");
      }
      r.Opts.*spec->flag = *b;
      continue;
    }

    if (!hasValue) {
      if (next == args.size()) {
        return failure("flag needs an argument: -" + std::string(name));
      }
      value = args[next++];
    }
    if (spec->kind == optionKind::kText) {
      r.Opts.*spec->text = std::string(value);
      continue;
    }
    const intResult n = parseInteger(value);
    if (!n.error.empty()) {
      return failure("invalid value " + text::Quote(value) + " for flag -" +
                     std::string(name) + ": " + std::string(n.error));
    }
    r.Opts.*spec->number = n.value;
  }
  r.Opts.filterPkgs.assign(args.begin() + static_cast<std::ptrdiff_t>(next),
                           args.end());
  return r;
}

std::string helpText(std::string_view programName) {
  const options defaults;
  std::string out = "Usage of ";
  out.append(programName);
  out.append(":\n");
  for (const optionSpec& spec : kOptions) {
    out.append("  -");
    out.append(spec.name);
    if (spec.kind == optionKind::kText) out.append(" string");
    if (spec.kind == optionKind::kInteger) out.append(" int");
    out.append("\n    \t");
    out.append(spec.help);
    if (spec.kind == optionKind::kText) {
      out.append(" (default ");
      text::AppendQuoted(out, defaults.*spec.text);
      out.push_back(')');
    }
    out.push_back('\n');
  }
  return out;
}
