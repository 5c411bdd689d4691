// Package plans of the cache generator: a package's releases and assets,
// and how far and in which ways its Go file strays from its LIVE file.
#ifndef BENCH_GEN_PLAN_H_
#define BENCH_GEN_PLAN_H_

#include <cstdint>
#include <string>
#include <vector>

#include "bench/gen/assets.h"
#include "bench/gen/json_writer.h"
#include "bench/gen/rng.h"
#include "bench/gen/style.h"
#include "bench/gen/versions.h"

namespace gen {

// How the Go writer spells values that the LIVE writer spells otherwise.
struct Dialect {
  bool goArchNames = false;  // amd64, arm64, 386 ... for x86_64, aarch64, x86
  bool macos = false;        // macos for darwin
  int ext = 0;               // 0 as LIVE, 1 with a leading dot, 2 tgz
  bool blankNone = false;    // libc "none" written empty: a real difference
  EmptyLibc emptyLibc = EmptyLibc::kEmptyString;
  bool pathInFilename = false;  // no "name"; "_filename" holds a path
  bool refsSource = false;      // source archives named refs/tags/...
  bool vPrefixDiffers = false;  // versions with or without "v", unlike LIVE
};

// How far the Go side strays from LIVE, as chances per asset or version.
struct Drift {
  double dropAsset = 0, extraAsset = 0;
  double dropVersion = 0, extraVersion = 0, lagNewest = 0;
  double respellVersion = 0;  // equivalent version spelling (normalisers)
  double respellField = 0;    // equivalent os/arch/ext spelling
  double libc = 0, fill = 0, channel = 0, dup = 0;
  // Only in the shapes of a set difference density:
  double noise = 0;      // a checksum or meta file beside an asset
  double toggleV = 0;    // a version spelled with or without "v"
  double keyCase = 0;    // a Go object's keys in other letter cases
  double keyOrder = 0;   // a Go object's keys in another order
  double repeatKey = 0;  // a Go object with a key written twice
};

// Keys beside the nine that a reader has to skip, and non-ASCII names.
struct Extras {
  bool liveDate = false, liveFilename = false, goSize = false, goHash = false;
  bool unicodeStem = false;
};

// One package of a generated pair.
struct Package {
  std::string name;
  Style style = Style::kRust;
  int64_t assets = 0;  // entries of the side(s) it is on
  bool onLive = true, onGo = true;
  int index = 0;
  // The share of differences, 0 to 1, that every chance of the Go side's
  // drift follows; negative for the usual mix of agreeing, typical and
  // messy packages.
  double density = -1;
  // Of the service family: written by service.h's rules, in its order.
  bool service = false;
};

// Everything about a package that its two files are written from.
struct Plan {
  std::string stem;
  std::string urlPattern;  // "{t}" release tag, "{n}" asset name
  std::string owner;
  std::vector<AssetTemplate> templates;
  std::vector<Release> releases;  // ascending
  Dialect dialect;
  Drift drift;
  Extras extras;
};

// Draws the plan of one package from rng.
Plan MakePlan(const Package& pkg, Rng& rng);

}  // namespace gen

#endif  // BENCH_GEN_PLAN_H_
