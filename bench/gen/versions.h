// Version series of the cache generator: how each package style numbers
// its releases and how the LIVE and Go writers spell each version.
#ifndef BENCH_GEN_VERSIONS_H_
#define BENCH_GEN_VERSIONS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/gen/rng.h"
#include "bench/gen/style.h"

namespace gen {

// One version as both writers spell it.
struct Release {
  std::string live, go;  // the "version" texts of each side
  std::string inName;    // the version inside asset names
  std::string tag;       // the release tag inside download addresses
  std::string channel, goChannel;
  std::string date;
  bool lts = false;
  bool onLive = true, onGo = true;
};

// count releases of a package of the given style, oldest first. Where the
// tool's normalisers apply, `go` holds the other spelling of the version;
// elsewhere it equals `live`. vPrefix: the package's tags start with "v".
std::vector<Release> ReleasesFor(Style style, Rng& rng, size_t count,
                                 bool vPrefix);

// The civil date (YYYY-MM-DD) of a day count from 1970-01-01.
std::string Date(int64_t day);

// digits random lower-case hexadecimal digits.
std::string Hex(Rng& rng, int digits);

// v with its leading "v" removed, or with one added.
std::string ToggleV(const std::string& v);

}  // namespace gen

#endif  // BENCH_GEN_VERSIONS_H_
