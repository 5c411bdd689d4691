// Asset matrices of the cache generator: the files that one release of a
// package of each style carries, with the fields LIVE records for them.
#ifndef BENCH_GEN_ASSETS_H_
#define BENCH_GEN_ASSETS_H_

#include <string>
#include <vector>

#include "bench/gen/rng.h"
#include "bench/gen/style.h"

namespace gen {

// One asset of every version; "{p}" stands for the package's name stem and
// "{v}" for the version as the asset names spell it.
struct AssetTemplate {
  std::string pattern;
  std::string os, arch, libc, ext;
  double keep = 1.0;  // chance that a version carries this asset
};

// A template with the fields LIVE records for the asset.
AssetTemplate Make(std::string pattern, std::string os, std::string arch,
                   std::string libc, std::string ext, double keep = 1.0);

// The assets of one release of a package of the given style; the choices
// of the package's own matrix come from rng. hasSource is set when the
// package also lists its tag's source archive.
std::vector<AssetTemplate> TemplatesFor(Style style, Rng& rng, bool& hasSource);

}  // namespace gen

#endif  // BENCH_GEN_ASSETS_H_
