/*
 * Shapes the service family of packages: how many entries each has, which keys they carry, how
 * they are named and in what order they stand. A style is drawn once per package and may also
 * change the plan's templates, so it has to come before entries are made from them. Each LIVE
 * entry is then shaped by that style, and its Go counterpart after it, since the Go side copies
 * from the shaped LIVE entry. The random source is shared by reference, so adding, dropping or
 * moving a draw changes what follows. Separate statistics gather figures from finished files and
 * sum them up in one line.
 */
#include "bench/gen/service.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace gen {
namespace {

// A standard normal draw (Box-Muller), from two uniform ones.
double Normal(Rng& rng) {
  // Separate statements fix which draw becomes u and which v; within one expression the compiler
  // could pick either order.
  const double u = 1.0 - rng.Unit();  // in (0, 1]
  const double v = rng.Unit();
  return std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * v);
}

// `pattern` with "{t}" and "{n}" replaced.
std::string Fill(std::string_view pattern, std::string_view tag,
                 std::string_view name) {
  std::string out;
  // One pass over the pattern, so braces inside an inserted tag or name are not expanded again.
  // "dist/{t}/{n}" with v1.2 and a.zip gives "dist/v1.2/a.zip".
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern.substr(i, 3) == "{t}") {
      out += tag;
      i += 2;
    } else if (pattern.substr(i, 3) == "{n}") {
      out += name;
      i += 2;
    } else {
      out.push_back(pattern[i]);
    }
  }
  return out;
}

// The asset name pattern without its version and one separator beside it:
// "{p}-{v}-linux.tar.gz" becomes "{p}-linux.tar.gz".
std::string Versionless(std::string pattern) {
  const size_t at = pattern.find("{v}");
  if (at == std::string::npos) return pattern;
  size_t from = at, to = at + 3;
  // The separator in front is preferred, and the one behind goes only if there is none. A dot
  // counts only behind: "{p}.{v}.zip" loses "{v}." and becomes "{p}.zip".
  if (from > 0 && (pattern[from - 1] == '-' || pattern[from - 1] == '_')) {
    --from;
  } else if (to < pattern.size() &&
             (pattern[to] == '-' || pattern[to] == '_' || pattern[to] == '.')) {
    ++to;
  }
  pattern.erase(from, to - from);
  return pattern;
}

// Files a release lists under the same name in every version: install
// scripts, READMEs, checksum lists, a formula. Some are noise to the tool
// and some are not.
constexpr std::string_view kEveryVersion[] = {
    "install.sh", "install.ps1", "README.md",        "checksums.txt",
    "SHA256SUMS", "LICENSE",     "{p}-installer.sh", "{p}.rb",
};

// Each pattern ends in "{n}", so filling it with an empty name yields a path ending in "/", which
// ShapeServiceLive relies on.
constexpr std::string_view kPaths[] = {
    "releases/download/{t}/{n}", "dist/{t}/{n}",      "{t}/{n}",
    "artifacts/{t}/bin/{n}",     "downloads/{t}/{n}",
};

}  // namespace

std::vector<int64_t> ServiceCounts(int packages, Rng& rng) {
  constexpr double kMedian = 160, kSigma = 0.8, kMost = 18000;
  std::vector<int64_t> counts;
  for (int i = 0; i < packages; ++i) {
    // About one package in a hundred is drawn from the large range; the others spread around the
    // median by a factor, so a normal draw of 1 gives about 356 and one of -1 about 72. The clamp
    // keeps each count at 1 or more.
    double n = rng.Chance(0.01) ? rng.LogUniform(2000, kMost)
                                : kMedian * std::exp(kSigma * Normal(rng));
    counts.push_back(static_cast<int64_t>(std::clamp(n, 1.0, kMost)));
  }
  return counts;
}

ServiceStyle MakeServiceStyle(const Package& pkg, Plan& plan, Rng& rng) {
  ServiceStyle s;
  // A value listed twice is twice as likely: a third of the packages have no nameless entries.
  static constexpr double kNameless[] = {0.0, 0.0, 0.1, 0.3, 0.6, 1.0};
  s.nameless = kNameless[rng.Below(std::size(kNameless))];
  static constexpr double kPathShares[] = {0.0, 0.5, 1.0};
  s.pathShare = kPathShares[rng.Below(std::size(kPathShares))];
  s.pathPattern = kPaths[rng.Below(std::size(kPaths))];
  s.goAlsoNameless = 0.7;
  s.omitEmpty = rng.Chance(0.6);
  s.date = rng.Chance(0.85) ? 0.5 : 0.0;
  s.liveSize = rng.Chance(0.5) ? 0.5 : 0.0;
  s.goSize = plan.extras.goSize ? 0.6 : 0.0;

  // A tenth of the packages not named after real ones name their assets
  // without the version; the others list one to three files under the
  // same name in every version.
  if (pkg.index >= 20 && rng.Chance(0.08)) {
    for (AssetTemplate& t : plan.templates) {
      t.pattern = Versionless(t.pattern);
    }
  } else {
    std::vector<std::string_view> names(std::begin(kEveryVersion),
                                        std::end(kEveryVersion));
    const int extra = static_cast<int>(rng.Between(0, 2));
    for (int i = 0; i < extra; ++i) {
      // A partial shuffle: each pick comes from the names not yet taken, so no file is added
      // twice.
      const size_t pick = i + rng.Below(names.size() - i);
      std::swap(names[i], names[pick]);
      plan.templates.push_back(
          Make(std::string(names[i]), "", "", "", "", 0.85));
    }
  }
  return s;
}

void ShapeServiceLive(const ServiceStyle& s, const Release& rel, Entry& a,
                      Rng& rng) {
  if (rng.Chance(s.nameless)) {
    a.writeName = false;
    // Without a name, the entry keeps either a path set below or only its download address to take
    // one from.
    a.filename.clear();
    if (rng.Chance(s.pathShare)) {
      // Now and then a path the rules read their own way: one ending in
      // "/" names nothing, and a backslash does not separate.
      const double odd = rng.Unit();
      if (odd < 0.003) {
        a.filename = Fill(s.pathPattern, rel.tag, "");
      } else if (odd < 0.006) {
        a.filename = "dist\\" + rel.tag + "\\" + a.name;
      } else {
        a.filename = Fill(s.pathPattern, rel.tag, a.name);
      }
    } else if (rng.Chance(0.005)) {
      // The query stays part of the name cut from the address.
      a.download += "?download=1";
    }
  } else if (rng.Chance(0.002)) {
    a.name = "bin/" + a.name;  // a name is taken whole, "/" and all
  }
  a.omitEmpty = s.omitEmpty;
  // A share of 0 clears every date, as Unit() is never below 0.
  if (!rng.Chance(s.date)) a.date.clear();
  a.size = rng.Chance(s.liveSize)
               ? 10000 + static_cast<int64_t>(rng.Below(90000000))
               : -1;
}

// Call it after ShapeServiceLive has shaped a. A nameless Go entry takes over both path and
// address, so that an odd path or added query is the same on both sides.
void ShapeServiceGo(const ServiceStyle& s, const Entry& a, Entry& g, Rng& rng) {
  if (!a.writeName && rng.Chance(s.goAlsoNameless)) {
    g.writeName = false;
    g.filename = a.filename;
    g.download = a.download;
  }
  // With a share of 0 the size g came with stays, and nothing is drawn.
  if (s.goSize > 0) {
    g.size = rng.Chance(s.goSize)
                 ? 1000000 + static_cast<int64_t>(rng.Below(90000000))
                 : -1;
  }
}

// Returns each index once. Neighbouring entries of one release form a group, windows of 3 to 6
// groups are taken in turn, and the groups of a window are cut into runs that are dealt out
// alternately. Two groups of three entries, cut into three runs each, come out as A B A B A B.
std::vector<size_t> ServiceOrder(const std::vector<int>& releaseOf, Rng& rng) {
  struct Group {
    size_t start, size;
  };
  std::vector<Group> groups;
  for (size_t i = 0; i < releaseOf.size(); ++i) {
    if (i == 0 || releaseOf[i] != releaseOf[i - 1]) groups.push_back({i, 0});
    ++groups.back().size;
  }
  std::vector<size_t> order;
  order.reserve(releaseOf.size());
  for (size_t w = 0; w < groups.size();) {
    const size_t width =
        std::min(groups.size() - w, static_cast<size_t>(rng.Between(3, 6)));
    std::vector<size_t> runs(width);
    size_t most = 0;
    for (size_t k = 0; k < width; ++k) {
      // Groups are never empty, so there is at least one run and the divisions below are defined.
      runs[k] =
          std::min(groups[w + k].size, static_cast<size_t>(rng.Between(3, 6)));
      most = std::max(most, runs[k]);
    }
    for (size_t r = 0; r < most; ++r) {
      for (size_t k = 0; k < width; ++k) {
        if (r >= runs[k]) continue;
        const Group& g = groups[w + k];
        // A run ends where the next begins, so rounding loses nothing: 5 entries in 3 runs split
        // at 0, 1, 3 and 5.
        const size_t from = g.start + g.size * r / runs[k];
        const size_t to = g.start + g.size * (r + 1) / runs[k];
        for (size_t i = from; i < to; ++i) order.push_back(i);
      }
    }
    w += width;
  }
  return order;
}

// entries must be in the order written, with keys holding the mask of the entry at the same index,
// because key changes and runs compare neighbours.
void ServiceStats::AddLive(const std::vector<const Entry*>& entries,
                           const std::vector<unsigned>& keys, int64_t bytes) {
  AddFile(bytes);
  liveCounts.push_back(static_cast<int64_t>(entries.size()));
  liveEntries += static_cast<int64_t>(entries.size());
  struct Seen {
    std::string_view version;
    bool several = false;
  };
  std::unordered_map<std::string_view, Seen> byName;
  std::unordered_map<std::string_view, bool> fileVersions;
  for (size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = *entries[i];
    if (!e.writeName) {
      ++nameless;
      if (!e.filename.empty()) ++fromPath;
    }
    if (i > 0 && keys[i] != keys[i - 1]) ++keyChanges;
    // Versions v1, v1, v2, v1 make three runs but two versions, so the ratio in Line shows how
    // scattered versions are.
    if (i == 0 || e.version != entries[i - 1]->version) ++runs;
    fileVersions[e.version] = true;
    auto [it, added] = byName.try_emplace(e.name, Seen{e.version});
    // Comparing with the first version seen is enough, since any second version differs from it.
    if (!added && it->second.version != e.version) it->second.several = true;
  }
  versions += static_cast<int64_t>(fileVersions.size());
  // Needs its own pass: an early entry's name may turn out to be shared only further down.
  for (const Entry* e : entries) {
    if (byName[e->name].several) ++sharedNames;
  }
}

void ServiceStats::AddFile(int64_t bytes) {
  largestFile = std::max(largestFile, bytes);
}

std::string ServiceStats::Line() const {
  std::vector<int64_t> sorted = liveCounts;
  std::sort(sorted.begin(), sorted.end());
  // With an even number of packages this is the upper of the two middle counts: 1, 2, 3, 9 gives
  // 3.
  const int64_t median = sorted.empty() ? 0 : sorted[sorted.size() / 2];
  // At least 1, so that without entries the shares print as 0 instead of dividing by zero. The
  // share with a path is also taken of all entries, not just the nameless ones.
  const double n = std::max<double>(1, static_cast<double>(liveEntries));
  char line[320];
  std::snprintf(line, sizeof line,
                "median package %lld LIVE entries, largest file %.1f MB; "
                "LIVE entries without a name %.1f%% (%.1f%% with a path), "
                "with a name of several versions %.1f%%, with other keys "
                "than the entry before %.1f%%; %.2f runs a version",
                static_cast<long long>(median),
                static_cast<double>(largestFile) / 1e6, 100 * nameless / n,
                100 * fromPath / n, 100 * sharedNames / n, 100 * keyChanges / n,
                static_cast<double>(runs) /
                    std::max<double>(1, static_cast<double>(versions)));
  return line;
}

}  // namespace gen
