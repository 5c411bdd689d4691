// Writes a deterministic pair of release caches, LIVE and Go, of a chosen
// size, with the spellings and disagreements that real caches show.
//
// Usage: gen SIZE OUTDIR [seed=N], where SIZE is S, M, L, tiny, huge or
// skewed, or denseP or denseskewP: the layouts of M and of a smaller
// skewed in which a share of P percent (0 to 100) of the Go side differs
// from LIVE in every way at once, or serviceN: N packages (1 to 100,000)
// shaped as a release index service's caches (service.h). seed=1 is the
// default; another N draws another sample of the same shape. The same
// arguments give byte-identical output on every run.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "bench/gen/assets.h"
#include "bench/gen/go_side.h"
#include "bench/gen/json_writer.h"
#include "bench/gen/plan.h"
#include "bench/gen/rng.h"
#include "bench/gen/service.h"
#include "bench/gen/style.h"
#include "bench/gen/versions.h"

namespace {

namespace fs = std::filesystem;
using gen::AssetTemplate;
using gen::Dialect;
using gen::Drift;
using gen::Entry;
using gen::FileWriter;
using gen::Package;
using gen::Plan;
using gen::Rng;
using gen::Style;

constexpr std::string_view kMonth = "2026-03";
constexpr std::string_view kOldMonth = "2026-02";

// How the entries are spread over the packages.
enum class Spread {
  kMixed,      // small, medium and big packages, each band its own range
  kTiny,       // a handful of entries each
  kHeavyTail,  // sizes from a power law, with a few very large packages
  kService,    // a median of about 160 entries, none of more than 16,000
};

struct Sizes {
  std::string_view name;
  int packages;
  int64_t assets;  // LIVE entries over all packages (not for tiny)
  int big;
  int medium;
  Spread spread;
  double density = -1;   // Package::density of every package
  bool service = false;  // Package::service of every package
};

// A size's seed comes from its place here: new sizes go at the end.
constexpr Sizes kSizes[] = {
    {"S", 22, 20000, 1, 3, Spread::kMixed},
    {"M", 200, 200000, 2, 20, Spread::kMixed},
    {"L", 400, 1000000, 10, 40, Spread::kMixed},
    {"tiny", 100000, 0, 0, 0, Spread::kTiny},
    {"huge", 1, 1000000, 1, 0, Spread::kMixed},
    {"skewed", 2000, 600000, 8, 0, Spread::kHeavyTail},
    {"dense", 200, 200000, 2, 20, Spread::kMixed},
    {"denseskew", 2000, 450000, 8, 0, Spread::kHeavyTail},
    {"service", 0, 0, 0, 0, Spread::kService},
};
constexpr size_t kFirstDense = 6;
constexpr size_t kService = 8;

struct Named {
  const char* name;
  Style style;
};

// go, git, bun, lf and watchexec.
constexpr size_t kVersionsRewritten = 5;

constexpr Named kRealPackages[] = {
    {"go", Style::kGo},
    {"git", Style::kGit},
    {"bun", Style::kBun},
    {"lf", Style::kLf},
    {"watchexec", Style::kWatchexec},
    {"node", Style::kNode},
    {"zig", Style::kZig},
    {"deno", Style::kDeno},
    {"ripgrep", Style::kRust},
    {"fd", Style::kRust},
    {"bat", Style::kRust},
    {"jq", Style::kJq},
    {"fish", Style::kFish},
    {"ollama", Style::kOllama},
    {"gh", Style::kGoRelease},
    {"fzf", Style::kGoRelease},
    {"hyperfine", Style::kRust},
    {"delta", Style::kRust},
    {"starship", Style::kRust},
    {"caddy", Style::kGoRelease},
};

// Small packages of 10 to 500 entries, medium ones of 1,000 to 8,000, and
// big ones sharing what is left of the total about evenly.
std::vector<int64_t> MixedCounts(const Sizes& size, Rng& rng) {
  std::vector<int64_t> counts;
  const int small = size.packages - size.big - size.medium;
  int64_t used = 0;
  for (int i = 0; i < small; ++i) {
    counts.push_back(static_cast<int64_t>(rng.LogUniform(10, 500)));
    used += counts.back();
  }
  for (int i = 0; i < size.medium; ++i) {
    counts.push_back(static_cast<int64_t>(rng.LogUniform(1000, 8000)));
    used += counts.back();
  }
  const int64_t rest = std::max<int64_t>(size.assets - used, size.big * 1000);
  int64_t left = rest;
  for (int i = 0; i < size.big; ++i) {
    int64_t share = left / (size.big - i);
    if (i + 1 < size.big) share = share * rng.Between(85, 115) / 100;
    counts.push_back(share);
    left -= share;
  }
  return counts;
}

// Sizes from a power law (most packages under 100 entries, a few thousand
// at most), and the big packages sharing what is left of the total in
// uneven parts of more than 10,000 each.
std::vector<int64_t> HeavyTailCounts(const Sizes& size, Rng& rng) {
  constexpr double kLeast = 8, kMost = 9000, kExponent = 1 / 0.8;
  std::vector<int64_t> counts;
  int64_t used = 0;
  for (int i = 0; i < size.packages - size.big; ++i) {
    const double u = 1.0 - rng.Unit();  // in (0, 1]
    counts.push_back(static_cast<int64_t>(
        std::min(kMost, kLeast * std::pow(u, -kExponent))));
    used += counts.back();
  }
  std::vector<double> weights;
  double total = 0;
  for (int i = 0; i < size.big; ++i) {
    weights.push_back(rng.LogUniform(1, 8));
    total += weights.back();
  }
  const double rest =
      static_cast<double>(std::max<int64_t>(size.assets - used, 0));
  for (const double w : weights) {
    counts.push_back(
        std::max<int64_t>(10001, static_cast<int64_t>(rest * w / total)));
  }
  return counts;
}

std::vector<int64_t> AssetCounts(const Sizes& size, Rng& rng) {
  if (size.spread == Spread::kTiny) {
    std::vector<int64_t> counts;
    for (int i = 0; i < size.packages; ++i) counts.push_back(rng.Between(1, 6));
    return counts;
  }
  std::vector<int64_t> counts =
      size.spread == Spread::kHeavyTail ? HeavyTailCounts(size, rng)
      : size.spread == Spread::kService ? gen::ServiceCounts(size.packages, rng)
                                        : MixedCounts(size, rng);
  // Shuffle so that size does not follow the name order.
  for (size_t i = counts.size(); i > 1; --i) {
    std::swap(counts[i - 1], counts[rng.Below(i)]);
  }
  // The packages whose versions the tool rewrites come first in the name
  // list; give them enough releases to matter.
  size_t next = kVersionsRewritten;
  for (size_t i = 0; i < kVersionsRewritten && i < counts.size(); ++i) {
    while (counts[i] < 1000 && next < counts.size()) {
      if (counts[next] >= 1000) std::swap(counts[i], counts[next]);
      ++next;
    }
  }
  return counts;
}

std::vector<Package> MakePackages(const Sizes& size, Rng& rng) {
  const std::vector<int64_t> counts = AssetCounts(size, rng);
  std::vector<Package> pkgs;
  static const std::vector<Style> kSynthetic = {
      Style::kRust,      Style::kRust,      Style::kRust,
      Style::kGoRelease, Style::kGoRelease, Style::kGoRelease,
      Style::kPlain,     Style::kPlain,     Style::kDated};
  for (int i = 0; i < size.packages; ++i) {
    Package p;
    p.index = i;
    p.assets = counts[i];
    if (size.name == "huge") {
      p.name = "go";
      p.style = Style::kGo;
    } else if (i < static_cast<int>(std::size(kRealPackages))) {
      p.name = kRealPackages[i].name;
      p.style = kRealPackages[i].style;
    } else {
      p.name = "tool-" + std::to_string(i);
      p.style = rng.Pick(kSynthetic);
    }
    // Now and then a package is on one side only; never a large one, and
    // never one of the few whose versions the tool rewrites.
    if (p.assets < 1000 && i >= static_cast<int>(kVersionsRewritten)) {
      const double r = rng.Unit();
      const double oneSided = size.density < 0 ? 0.025 : size.density / 4;
      if (r < oneSided) {
        p.onGo = false;
      } else if (r < 2 * oneSided) {
        p.onLive = false;
      }
    }
    p.density = size.density;
    p.service = size.service;
    pkgs.push_back(std::move(p));
  }
  return pkgs;
}

std::string Expand(std::string_view pattern, std::string_view p,
                   std::string_view v, std::string_view t, std::string_view n) {
  std::string out;
  out.reserve(pattern.size() + 64);
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}') {
      switch (pattern[i + 1]) {
        case 'p':
          out += p;
          i += 2;
          continue;
        case 'v':
          out += v;
          i += 2;
          continue;
        case 't':
          out += t;
          i += 2;
          continue;
        case 'n':
          out += n;
          i += 2;
          continue;
      }
    }
    out.push_back(pattern[i]);
  }
  return out;
}

constexpr std::string_view kNotes[] = {
    "Fixes a crash on start-up \xe2\x80\x94 thanks, Jos\xc3\xa9!",
    "Caf\xc3\xa9 build, na\xc3\xafve mode removed \xe2\x9c\x93",
    "\xc3\x9c"
    "berarbeitete Ausgabe f\xc3\xbcr \xc3\x84rger \xf0\x9f\x9a\x80",
};

constexpr std::string_view kNoiseSuffixes[] = {
    ".sha256", ".asc", ".sig", ".sha512", ".minisig",
    ".sbom",   ".pem", ".txt", ".gpg",    ".rpm",
};

struct Totals {
  int64_t liveEntries = 0, goEntries = 0, liveBytes = 0, goBytes = 0;
  int liveFiles = 0, goFiles = 0;
  gen::ServiceStats service;
};

// A service package's entries, kept to be written in the family's order
// once all are drawn.
struct Held {
  std::vector<Entry> entries;
  std::vector<int> releaseOf;
};

// Writes what `held` keeps in the order ServiceOrder gives; returns the
// key sets of the entries in that order and the entries themselves.
void WriteHeld(const Held& held, FileWriter& file, bool live,
               gen::EmptyLibc emptyLibc, Rng& rng,
               std::vector<const Entry*>& written,
               std::vector<unsigned>& keys) {
  const std::vector<size_t> order = gen::ServiceOrder(held.releaseOf, rng);
  for (const size_t i : order) {
    const Entry& e = held.entries[i];
    if (live) {
      keys.push_back(gen::AppendLiveEntry(file.buf, e, written.empty()));
    } else {
      gen::AppendGoEntry(file.buf, e, emptyLibc, written.empty());
    }
    written.push_back(&e);
    file.MaybeFlush();
  }
}

// Writes one package's two files, newest version first on both sides.
bool WritePackage(const Package& pkg, const fs::path& liveDir,
                  const fs::path& goDir, uint64_t seed, Totals& totals) {
  Rng rng{seed};
  Plan plan = gen::MakePlan(pkg, rng);
  const gen::ServiceStyle service =
      pkg.service ? gen::MakeServiceStyle(pkg, plan, rng) : gen::ServiceStyle{};
  const Drift& drift = plan.drift;
  const Dialect& dialect = plan.dialect;
  const bool dense = pkg.density >= 0;

  FileWriter live, go;
  if (pkg.onLive && !live.Open(liveDir / (pkg.name + ".json"))) return false;
  if (pkg.onGo && !go.Open(goDir / (pkg.name + ".json"))) return false;
  live.buf += "{\n  \"name\": ";
  gen::AppendString(live.buf, pkg.name);
  live.buf += ",\n  \"_updated\": " +
              std::to_string(1772323200000LL + pkg.index * 7919LL) +
              ",\n  \"releases\": [";
  go.buf += "{\"releases\":[";

  int64_t liveCount = 0, goCount = 0;
  const int64_t budget = pkg.assets;
  Entry a, g;
  Held liveHeld, goHeld;
  int ordinal = 0;  // of the release being written
  auto writeLive = [&](const Entry& e) {
    if (!pkg.onLive) return;
    if (pkg.service) {
      liveHeld.entries.push_back(e);
      liveHeld.releaseOf.push_back(ordinal);
    } else {
      gen::AppendLiveEntry(live.buf, e, liveCount == 0);
      live.MaybeFlush();
    }
    ++liveCount;
  };
  auto writeGo = [&](const Entry& e) {
    if (!pkg.onGo) return;
    if (pkg.service) {
      goHeld.entries.push_back(e);
      goHeld.releaseOf.push_back(ordinal);
    } else {
      gen::AppendGoEntry(go.buf, e, dialect.emptyLibc, goCount == 0);
      go.MaybeFlush();
    }
    ++goCount;
  };
  auto spent = [&] { return pkg.onLive ? liveCount : goCount; };

  for (auto rel = plan.releases.rbegin();
       rel != plan.releases.rend() && spent() < budget; ++rel, ++ordinal) {
    for (const AssetTemplate& t : plan.templates) {
      if (spent() >= budget) break;
      if (t.keep < 1.0 && !rng.Chance(t.keep)) continue;
      a.name = Expand(t.pattern, plan.stem, rel->inName, rel->tag, "");
      a.version = rel->live;
      a.download = Expand(plan.urlPattern, "", "", rel->tag, a.name);
      if (t.pattern == "{t}.tar.gz") {
        a.download = "https://github.com/" + plan.owner + "/" + pkg.name +
                     "/archive/refs/tags/" + a.name;
      }
      a.channel = rel->channel;
      a.os = t.os;
      a.arch = t.arch;
      a.libc = t.libc;
      a.ext = t.ext;
      a.filename = plan.extras.liveFilename ? a.name : "";
      a.date = plan.extras.liveDate ? rel->date : "";
      a.ltsKey = pkg.style == Style::kNode;
      a.lts = rel->lts;
      a.notes = rng.Chance(0.004) ? std::string(kNotes[rng.Below(3)]) : "";
      a.size = -1;
      a.hash.clear();
      a.writeName = true;
      a.escapeSlash = rng.Chance(0.003);
      a.escapeNonAscii = false;
      if (pkg.service) gen::ShapeServiceLive(service, *rel, a, rng);

      // Fill differences: one side leaves a value empty.
      std::string* liveBlank = nullptr;
      bool goBlank = false;
      if (rng.Chance(drift.fill)) {
        if (rng.Chance(0.5)) {
          liveBlank = gen::FieldToBlank(a, rng);
        } else {
          goBlank = true;
        }
      }
      g = a;
      if (liveBlank) liveBlank->clear();
      if (rel->onLive) {
        writeLive(a);
        if (rng.Chance(drift.dup)) writeLive(a);
      }
      // A checksum or signature of the asset, on both sides or on one.
      if (dense && rng.Chance(drift.noise)) {
        Entry n = a;
        n.name += kNoiseSuffixes[rng.Below(std::size(kNoiseSuffixes))];
        n.download = Expand(plan.urlPattern, "", "", rel->tag, n.name);
        n.os.clear();
        n.arch.clear();
        n.libc.clear();
        n.ext.clear();
        n.filename = plan.extras.liveFilename ? n.name : "";
        const double side = rng.Unit();
        if (rel->onLive && side < 0.8) writeLive(n);
        if (rel->onGo && (side < 0.6 || side >= 0.8)) {
          n.version = rel->go;
          n.channel = rel->goChannel;
          n.filename.clear();
          n.date.clear();
          n.ltsKey = false;
          writeGo(n);
        }
      }
      if (!rel->onGo || rng.Chance(drift.dropAsset)) continue;

      g.version = rel->go;
      g.channel = rel->goChannel;
      g.filename.clear();
      g.date.clear();
      g.ltsKey = false;
      g.escapeSlash = rng.Chance(0.003);
      g.escapeNonAscii = plan.extras.unicodeStem || !g.notes.empty();
      gen::ApplyDialect(dialect, g);
      if (rng.Chance(drift.respellField)) gen::RespellField(a, g, rng);
      if (rng.Chance(drift.libc)) g.libc = gen::DisagreeingLibc(a.libc, rng);
      if (goBlank) {
        if (std::string* f = gen::FieldToBlank(g, rng)) f->clear();
      }
      if (t.pattern == "{t}.tar.gz" && dialect.refsSource) {
        g.name = "refs/tags/" + g.name;
      }
      if (dialect.pathInFilename) {
        g.writeName = false;
        g.filename = "releases/" + rel->tag + "/" + g.name;
      }
      if (plan.extras.goSize) {
        g.size = 1000000 + static_cast<int64_t>(rng.Below(90000000));
      }
      if (plan.extras.goHash) g.hash = "sha256:" + gen::Hex(rng, 64);
      if (dense) {
        static constexpr const char* kRepeated[] = {"os", "arch", "ext",
                                                    "channel"};
        if (rng.Chance(drift.keyCase)) g.keyCase = rng.Chance(0.5) ? 1 : 2;
        if (rng.Chance(drift.keyOrder)) {
          g.rotateKeys = static_cast<int>(rng.Between(1, 8));
        }
        if (rng.Chance(drift.repeatKey)) {
          g.repeatKey = kRepeated[rng.Below(std::size(kRepeated))];
        }
      }
      if (pkg.service) gen::ShapeServiceGo(service, a, g, rng);
      writeGo(g);
      if (rng.Chance(drift.dup)) writeGo(g);
      if (rng.Chance(drift.extraAsset)) {
        g.name = gen::ExtraName(a, rng);
        g.download = Expand(plan.urlPattern, "", "", rel->tag, g.name);
        if (dialect.pathInFilename) {
          g.filename = "releases/" + rel->tag + "/" + g.name;
        }
        writeGo(g);
      }
    }
  }

  std::vector<const Entry*> liveWritten, goWritten;
  std::vector<unsigned> liveKeys, goKeys;
  if (pkg.service) {
    WriteHeld(liveHeld, live, true, dialect.emptyLibc, rng, liveWritten,
              liveKeys);
    WriteHeld(goHeld, go, false, dialect.emptyLibc, rng, goWritten, goKeys);
  }
  live.buf += liveCount ? "\n  ]\n}\n" : "]\n}\n";
  go.buf += "],\"_updated\":" + std::to_string(1772323200LL + pkg.index) +
            ",\"source\":{\"owner\":";
  gen::AppendString(go.buf, plan.owner);
  go.buf += ",\"repo\":";
  gen::AppendString(go.buf, pkg.name);
  go.buf +=
      ",\"private\":false,\"topics\":[\"cli\",\"release\"],"
      "\"stars\":" +
      std::to_string(rng.Below(90000)) + "}}\n";
  bool ok = true;
  if (pkg.onLive) {
    ok = live.Close() && ok;
    if (pkg.service) totals.service.AddLive(liveWritten, liveKeys, live.bytes);
    totals.liveEntries += liveCount;
    totals.liveBytes += live.bytes;
    ++totals.liveFiles;
  }
  if (pkg.onGo) {
    ok = go.Close() && ok;
    if (pkg.service) totals.service.AddFile(go.bytes);
    totals.goEntries += goCount;
    totals.goBytes += go.bytes;
    ++totals.goFiles;
  }
  return ok;
}

bool WriteText(const fs::path& path, std::string_view text) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && ok;
}

// The previous month: a few small files that a reader must not pick up.
bool WriteOldMonth(const fs::path& out, uint64_t seed) {
  const fs::path liveDir = out / "LIVE_cache" / kOldMonth;
  const fs::path goDir = out / "_cache" / kOldMonth;
  Totals ignored;
  int index = 0;
  for (const auto& [name, style] :
       {Named{"go", Style::kGo}, Named{"node", Style::kNode},
        Named{"tool-retired", Style::kRust}}) {
    Package p;
    p.name = name;
    p.style = style;
    p.assets = 12;
    p.index = index;
    if (!WritePackage(p, liveDir, goDir, gen::SeedFor(seed, 1000000 + index++),
                      ignored)) {
      return false;
    }
  }
  return true;
}

}  // namespace

// A number of 0 to 100 written in decimal digits, or -1.
int UpTo100(std::string_view text) {
  if (text.empty() || text.size() > 3) return -1;
  int n = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n <= 100 ? n : -1;
}

// A number of 1 to 100,000 written in decimal digits, or -1.
int PackageCount(std::string_view text) {
  if (text.empty() || text.size() > 6 || text[0] == '0') return -1;
  int n = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n <= 100000 ? n : -1;
}

// The size named, with its place in kSizes; a dense family's name carries
// its density after the family's name, the service family's its number of
// packages.
bool FindSize(std::string_view name, Sizes& size, size_t& place) {
  for (size_t i = 0; i < std::size(kSizes); ++i) {
    const Sizes& s = kSizes[i];
    if (i < kFirstDense) {
      if (s.name != name) continue;
    } else if (i == kService) {
      if (!name.starts_with(s.name)) continue;
      const int packages = PackageCount(name.substr(s.name.size()));
      if (packages < 0) continue;
      size = s;
      size.packages = packages;
      size.service = true;
      place = i;
      return true;
    } else {
      // "denseskew30" must not be read as "dense" with density "skew30".
      if (!name.starts_with(s.name)) continue;
      const int percent = UpTo100(name.substr(s.name.size()));
      if (percent < 0) continue;
      size = s;
      size.density = percent / 100.0;
      place = i;
      return true;
    }
    size = s;
    place = i;
    return true;
  }
  return false;
}

int main(int argc, char** argv) {
  constexpr const char* kUsage =
      "usage: gen S|M|L|tiny|huge|skewed|denseP|denseskewP|serviceN OUTDIR "
      "[seed=N]\n";
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "%s", kUsage);
    return 2;
  }
  Sizes sized{};
  size_t place = 0;
  if (!FindSize(argv[1], sized, place)) {
    std::fprintf(stderr,
                 "gen: unknown size %s (S, M, L, tiny, huge, skewed, denseP "
                 "or denseskewP with P from 0 to 100, or serviceN with N "
                 "from 1 to 100000)\n",
                 argv[1]);
    return 2;
  }
  const Sizes* size = &sized;
  uint64_t sample = 1;
  if (argc == 4) {
    const std::string_view arg = argv[3];
    const int n = arg.starts_with("seed=") ? UpTo100(arg.substr(5)) : -1;
    if (n < 1) {
      std::fprintf(stderr, "gen: %s is not seed=N with N from 1 to 100\n",
                   argv[3]);
      return 2;
    }
    sample = static_cast<uint64_t>(n);
  }
  const fs::path out = argv[2];
  const fs::path liveDir = out / "LIVE_cache" / kMonth;
  const fs::path goDir = out / "_cache" / kMonth;
  std::error_code ec;
  for (const fs::path& dir : {liveDir, goDir, out / "LIVE_cache" / kOldMonth,
                              out / "_cache" / kOldMonth}) {
    fs::create_directories(dir, ec);
    if (ec) {
      std::fprintf(stderr, "gen: cannot create %s: %s\n", dir.c_str(),
                   ec.message().c_str());
      return 1;
    }
  }

  uint64_t seed = gen::SeedFor(0x72656c6561736564ULL, place);
  // Each number of service packages is a sample of its own.
  if (size->service)
    seed = gen::SeedFor(seed, 0x7365727669636500ULL + size->packages);
  if (sample != 1) seed = gen::SeedFor(seed, 0x73616d706c650000ULL + sample);
  Rng rng{seed};
  const std::vector<Package> pkgs = MakePackages(*size, rng);
  Totals totals;
  for (const Package& p : pkgs) {
    if (!WritePackage(p, liveDir, goDir, gen::SeedFor(seed, p.index), totals)) {
      std::fprintf(stderr, "gen: writing %s failed\n", p.name.c_str());
      return 1;
    }
    // The LIVE writer leaves a stamp beside some files; readers skip it.
    if (p.index < 3 && p.onLive &&
        !WriteText(liveDir / (p.name + ".updated.txt"), "1772323200\n")) {
      return 1;
    }
  }
  if (!WriteOldMonth(out, seed)) {
    std::fprintf(stderr, "gen: writing the previous month failed\n");
    return 1;
  }
  std::fprintf(stderr,
               "gen %s: LIVE %d files, %lld entries, %.1f MB; "
               "Go %d files, %lld entries, %.1f MB\n",
               argv[1], totals.liveFiles,
               static_cast<long long>(totals.liveEntries),
               static_cast<double>(totals.liveBytes) / 1e6, totals.goFiles,
               static_cast<long long>(totals.goEntries),
               static_cast<double>(totals.goBytes) / 1e6);
  if (size->service) {
    std::fprintf(stderr, "gen %s: %s\n", argv[1],
                 totals.service.Line().c_str());
  }
  return 0;
}
