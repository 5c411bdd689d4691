// The packages of two month directories: the names of their ".json"
// entries, each with how its listing showed it.
#ifndef RELEASEDIFF_STORE_DISCOVERY_H_
#define RELEASEDIFF_STORE_DISCOVERY_H_

#include <string>
#include <vector>

#include "store/directory.h"
#include "store/failure.h"
#include "store/month.h"

// How each side's listing showed a package's file: a file listed as a
// regular file is opened for reading at once (readRegularFileAt).
struct sidesListed {
  listedType Live = listedType::kOther;
  listedType Go = listedType::kOther;
};

struct discoveredPackage {
  std::string Name;
  sidesListed Listed;
};

struct packageNames {
  std::vector<discoveredPackage> Packages;
  // A failure that ends the run, as in cacheMonth.
  fileStatus Status;
  std::string FailedPath;
};

// The names of the ".json" entries of both month directories without that
// suffix, ascending byte-wise, without duplicates, each with how the two
// listings showed its entries. A side without a cache, or a month that
// cannot be listed for a reason of its own, adds nothing.
packageNames discoverPackages(const cacheMonth& live, const cacheMonth& go,
                              const readOptions& o = readOptions());

#endif  // RELEASEDIFF_STORE_DISCOVERY_H_
