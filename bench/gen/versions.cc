/*
 * Builds a package's run of releases together with the spellings of each version for LIVE, for Go,
 * for asset names and for tags. ReleasesFor picks a builder by style: four styles have their own,
 * and the others dress up a raw series from SemverSeries. Builders that work in whole steps may
 * run past the wanted number and cut the surplus from the end. They leave date, goChannel and the
 * flags for each side at their defaults, which MakePlan then sets.
 */
#include "bench/gen/versions.h"

#include <cstdio>

namespace gen {

// Spends one draw per digit, so a changed length shifts everything drawn afterwards.
std::string Hex(Rng& rng, int digits) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string s;
  for (int i = 0; i < digits; ++i) s.push_back(kDigits[rng.Below(16)]);
  return s;
}

// Day 0 becomes 719468 after the shift, which is era 4, year 369 of it and day 306 of that year;
// month index 10 is January, so the result is 1970-01-01.
std::string Date(int64_t day) {
  // Counts in whole 400-year eras of 146097 days, from March 1.
  day += 719468;
  // Integer division rounds towards zero, so negative days are first moved down: -1 becomes
  // -146097 and lands in era -1, not 0.
  const int64_t era = (day >= 0 ? day : day - 146096) / 146097;
  const int64_t doe = day - era * 146097;
  // Takes out the leap days passed so far, with the century exceptions, so that dividing by 365
  // gives a year of the era from 0 to 399.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months count from March as 0, which puts the leap day at the very end of the year. The
  // matching (153 * mp + 2) / 5 gives the days before a month: 31 for April, 61 for May.
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const int64_t m = mp < 10 ? mp + 3 : mp - 9;
  // January and February belong to the counted year that began the March before, so they need one
  // more.
  const int64_t y = yoe + era * 400 + (m <= 2);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", static_cast<int>(y),
                static_cast<int>(m), static_cast<int>(d));
  return buf;
}

std::string ToggleV(const std::string& v) {
  // Looks at the first character only: "v1.2" and "1.2" turn into each other, and an empty text
  // becomes "v".
  return !v.empty() && v[0] == 'v' ? v.substr(1) : "v" + v;
}

namespace {

struct RawVersion {
  int major, minor, patch;
  std::string pre;  // "-rc.1", "-beta2", "-dev.1234+abcdef012", or empty
  char kind;        // 's' stable, 'r' rc, 'b' beta, 'd' dev
};

std::string Core(const RawVersion& v) {
  return std::to_string(v.major) + "." + std::to_string(v.minor) + "." +
         std::to_string(v.patch);
}

// An ascending run of semantic versions with the odd prerelease before a
// new minor or major. preStyle: 0 "-rc.N", 1 "-betaN", 2 "-alpha.N" then
// "-rc.N", 3 "-dev.N+hash".
std::vector<RawVersion> SemverSeries(Rng& rng, size_t count, int major,
                                     int minor, int patch, int preStyle) {
  std::vector<RawVersion> out;
  while (out.size() < count) {
    // One draw settles the step: 4% a new major, 26% a new minor and 70% a patch. The lower parts
    // go back to 0 with each higher step.
    const double step = rng.Unit();
    if (step < 0.04) {
      ++major, minor = 0, patch = 0;
    } else if (step < 0.3) {
      ++minor, patch = 0;
    } else {
      ++patch;
    }
    // patch is 0 only after a new minor or major, so prereleases come just before the x.y.0 they
    // lead up to.
    if (patch == 0 && rng.Chance(0.35)) {
      const int n = static_cast<int>(rng.Between(1, 3));
      for (int i = 1; i <= n; ++i) {
        switch (preStyle) {
          case 0:
            out.push_back({major, minor, 0, "-rc." + std::to_string(i), 'r'});
            break;
          case 1:
            out.push_back({major, minor, 0, "-beta" + std::to_string(i), 'b'});
            break;
          case 2:
            // The last of the n is the release candidate, numbered one lower than its place: n = 3
            // gives -alpha.1, -alpha.2, -rc.2, and n = 1 gives only -rc.0.
            out.push_back({major, minor, 0,
                           i < n ? "-alpha." + std::to_string(i)
                                 : "-rc." + std::to_string(i - 1),
                           i < n ? 'b' : 'r'});
            break;
          default:
            out.push_back({major, minor, 0,
                           "-dev." + std::to_string(rng.Between(100, 3999)) +
                               "+" + Hex(rng, 9),
                           'd'});
        }
      }
    }
    out.push_back({major, minor, patch, "", 's'});
  }
  // A step adds up to three prereleases and a stable version, so the list can overshoot; the cut
  // takes the newest ones.
  out.resize(count);
  return out;
}

std::string ChannelOf(char kind) {
  switch (kind) {
    case 'r':
      return "rc";
    case 'b':
      return "beta";
    case 'd':
      return "dev";
    default:
      return "stable";
  }
}

std::vector<Release> GoReleases(Rng& rng, size_t count) {
  std::vector<Release> out;
  // Only the size ends this loop; it is tested between minors, so each one is added whole and the
  // surplus is cut at the end.
  for (int minor = 2; out.size() < count; ++minor) {
    const std::string base = "go1." + std::to_string(minor);
    auto add = [&](const std::string& v, const std::string& channel,
                   const std::string& goSpelling) {
      Release r;
      r.live = v;
      r.go = goSpelling;
      r.inName = v;
      r.tag = v;
      r.channel = channel;
      out.push_back(r);
    };
    // base starts with "go", which substr(2) removes for the Go side: "go1.5beta1" there becomes
    // "1.5beta1".
    if (rng.Chance(0.4)) add(base + "beta1", "beta", base.substr(2) + "beta1");
    const int rcs = static_cast<int>(rng.Between(1, 2));
    for (int i = 1; i <= rcs; ++i) {
      add(base + "rc" + std::to_string(i), "rc",
          base.substr(2) + "rc" + std::to_string(i));
    }
    // The first release of a minor was once written without ".0".
    if (minor < 21) {
      // For minor 5 LIVE has "go1.5" while Go gets either "go1.5.0" or "1.5", so both the added
      // zero and the missing prefix turn up.
      add(base, "stable", rng.Chance(0.5) ? base + ".0" : base.substr(2));
    } else {
      add(base + ".0", "stable", base.substr(2) + ".0");
    }
    const int patches = static_cast<int>(rng.Between(3, 20));
    for (int p = 1; p <= patches; ++p) {
      const std::string v = base + "." + std::to_string(p);
      add(v, "stable", v.substr(2));
    }
  }
  out.resize(count);
  return out;
}

std::vector<Release> GitReleases(Rng& rng, size_t count) {
  std::vector<Release> out;
  auto add = [&](const std::string& inName, const std::string& channel,
                 int windowsBuild) {
    Release r;
    const std::string v = rng.Chance(0.3) ? "" : "v";
    const std::string build = std::to_string(windowsBuild);
    r.tag = "v" + inName + ".windows." + build;
    r.live = v + inName + ".windows." + build;
    // The Go side drops the ".windows.N" marker the way the normaliser does.
    r.go = v + inName + (windowsBuild == 1 ? "" : "." + build);
    r.inName = inName + (windowsBuild == 1 ? "" : "." + build);
    r.channel = channel;
    out.push_back(r);
  };
  for (int minor = 20; out.size() < count; ++minor) {
    const std::string base = "2." + std::to_string(minor);
    if (rng.Chance(0.5)) {
      const int rcs = static_cast<int>(rng.Between(0, 2));
      // The bound is included, so 0 to 2 stands for one to three candidates, starting at rc0.
      for (int i = 0; i <= rcs; ++i) {
        add(base + ".0-rc" + std::to_string(i), "rc", 1);
      }
    }
    add(base + ".0", "stable", 1);
    // A rebuild of the same base version; only the build number tells it from the release just
    // added.
    if (rng.Chance(0.2)) add(base + ".0", "stable", 2);
    const int patches = static_cast<int>(rng.Between(0, 2));
    for (int p = 1; p <= patches; ++p) {
      add(base + "." + std::to_string(p), "stable", 1);
    }
  }
  out.resize(count);
  return out;
}

// Draws nothing, so the list depends on count alone: the first release is "r1" for LIVE and
// "0.1.0" for Go.
std::vector<Release> LfReleases(size_t count) {
  std::vector<Release> out;
  for (size_t i = 0; i < count; ++i) {
    Release r;
    const std::string n = std::to_string(i + 1);
    r.live = "r" + n;
    r.go = "0." + n + ".0";
    r.tag = r.live;
    r.inName = r.live;
    r.channel = "stable";
    out.push_back(r);
  }
  return out;
}

std::vector<Release> DatedReleases(Rng& rng, size_t count) {
  std::vector<Release> out;
  int64_t day = 17900 + static_cast<int64_t>(rng.Below(400));
  for (size_t i = 0; i < count; ++i) {
    // At least one day passes between releases, so no two share a version.
    day += rng.Between(1, 9);
    Release r;
    r.live = r.go = r.inName = r.tag = Date(day);
    r.channel = rng.Chance(0.8) ? "stable" : "nightly";
    out.push_back(r);
  }
  return out;
}

// Versions of every style but the ones above: a prefix rule on top of a
// semantic-version series.
std::vector<Release> SemverReleases(Style style, Rng& rng, size_t count,
                                    bool vPrefix) {
  // minor and preStyle are drawn for every style, even where a line below replaces them, so the
  // series starts from the same generator state whatever the style.
  int major = 0, minor = static_cast<int>(rng.Between(1, 9)), patch = 0;
  int preStyle = static_cast<int>(rng.Below(3));
  if (style == Style::kNode) major = 0, minor = 10, preStyle = 0;
  // The only way to the "-dev.N+hash" form, since the draw above yields 0 to 2.
  if (style == Style::kZig) minor = 6, preStyle = 3;
  if (style == Style::kBun || style == Style::kDeno) major = 1, minor = 0;
  if (style == Style::kWatchexec) major = 1, minor = 18;
  if (style == Style::kJq) major = 1, minor = 5;
  if (style == Style::kFish) major = 3, minor = 0;
  const std::vector<RawVersion> raw =
      SemverSeries(rng, count, major, minor, patch, preStyle);
  std::vector<Release> out;
  out.reserve(raw.size());
  for (const RawVersion& v : raw) {
    const std::string full = Core(v) + v.pre;
    Release r;
    r.channel = ChannelOf(v.kind);
    // Asset names carry the version without a prefix unless a case below says otherwise.
    r.inName = full;
    switch (style) {
      case Style::kBun:
        // LIVE keeps the whole tag, such as "bun-v1.0.1", and Go only "v1.0.1".
        r.live = r.tag = "bun-v" + full;
        r.go = "v" + full;
        break;
      case Style::kWatchexec:
        r.live = r.tag = "cli-v" + full;
        r.go = "v" + full;
        break;
      case Style::kNode:
        r.live = r.tag = r.inName = "v" + full;
        // Stable versions of even majors from 4 on. The lower bound matters because the series
        // starts at major 0, which is even too.
        r.lts = v.major % 2 == 0 && v.kind == 's' && v.major >= 4;
        break;
      case Style::kOllama:
      case Style::kDeno:
        r.live = r.tag = "v" + full;
        break;
      case Style::kJq:
        r.live = full;
        r.tag = "jq-" + full;
        break;
      case Style::kGoRelease:
        r.tag = "v" + full;
        // The tag has its "v" in any case; vPrefix decides only whether the version text shows it.
        r.live = vPrefix ? r.tag : full;
        break;
      case Style::kPlain:
        r.live = r.tag = r.inName = vPrefix ? "v" + full : full;
        break;
      default:  // Rust-style names carry the bare version.
        r.live = r.tag = vPrefix ? "v" + full : full;
        break;
    }
    // Only the kBun and kWatchexec cases set go themselves; the others get LIVE's spelling, so
    // live has to be filled in first.
    if (r.go.empty()) r.go = r.live;
    out.push_back(r);
  }
  return out;
}

}  // namespace

std::vector<Release> ReleasesFor(Style style, Rng& rng, size_t count,
                                 bool vPrefix) {
  // vPrefix reaches only the semantic-version styles; the four with their own builder fix their
  // prefixes themselves.
  switch (style) {
    case Style::kGo:
      return GoReleases(rng, count);
    case Style::kGit:
      return GitReleases(rng, count);
    case Style::kLf:
      return LfReleases(count);
    case Style::kDated:
      return DatedReleases(rng, count);
    default:
      return SemverReleases(style, rng, count, vPrefix);
  }
}

}  // namespace gen
