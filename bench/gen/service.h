// The service family of the cache generator: packages shaped as a release
// index service's caches are, with nameless assets, interleaved versions.
#ifndef BENCH_GEN_SERVICE_H_
#define BENCH_GEN_SERVICE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/gen/json_writer.h"
#include "bench/gen/plan.h"
#include "bench/gen/rng.h"
#include "bench/gen/versions.h"

namespace gen {

// LIVE entries of each of `packages` packages: a log-normal body around a
// median of about 160, and a thin tail of packages of several thousand.
std::vector<int64_t> ServiceCounts(int packages, Rng& rng);

// How one package of the family writes its entries.
struct ServiceStyle {
  // The share of LIVE releases written without "name": their effective
  // name is cut from "_filename" (pathShare of them) or from "download".
  double nameless = 0;
  double pathShare = 0;
  std::string pathPattern;  // "_filename" paths: "{t}" tag, "{n}" name
  double goAlsoNameless = 0;
  bool omitEmpty = false;  // LIVE leaves out os, arch, libc, ext when empty
  double date = 0;         // chance that a LIVE release carries "date"
  double liveSize = 0;     // ... "size"
  double goSize = 0;       // chance that a Go release carries "size"
};

// Draws the package's style and adds to its plan the assets listed under
// every version (install scripts, READMEs, checksum lists), or makes all
// of its asset names free of the version.
ServiceStyle MakeServiceStyle(const Package& pkg, Plan& plan, Rng& rng);

// Writes the LIVE entry `a` of release `rel` the family's way: without a
// name now and then, with a path in "_filename", and with the optional
// keys of this one release.
void ShapeServiceLive(const ServiceStyle& s, const Release& rel, Entry& a,
                      Rng& rng);

// The same for the Go entry `g` of the LIVE entry `a`.
void ShapeServiceGo(const ServiceStyle& s, const Entry& a, Entry& g, Rng& rng);

// The order to write a file's entries in, given each entry's release (in
// the order written, each release's entries together): releases in windows
// of a few, each window writing every release's assets in three to six
// runs, the first run of each, then the second of each, and so on.
std::vector<size_t> ServiceOrder(const std::vector<int>& releaseOf, Rng& rng);

// What a family's files came to, printed by the generator so that the
// shape can be checked against what it is meant to be.
struct ServiceStats {
  std::vector<int64_t> liveCounts;  // LIVE entries by package
  int64_t liveEntries = 0, nameless = 0, fromPath = 0;
  int64_t sharedNames = 0;  // LIVE entries whose name has several versions
  int64_t keyChanges = 0;   // LIVE entries whose keys differ from the last
  int64_t versions = 0, runs = 0;  // LIVE versions and their runs
  int64_t largestFile = 0;

  // Counts one LIVE file, its entries in file order with their key sets.
  void AddLive(const std::vector<const Entry*>& entries,
               const std::vector<unsigned>& keys, int64_t bytes);
  void AddFile(int64_t bytes);
  // One line of the shares, for standard error.
  std::string Line() const;
};

}  // namespace gen

#endif  // BENCH_GEN_SERVICE_H_
