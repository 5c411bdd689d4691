#include "store/discovery.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

namespace {

constexpr std::string_view kCacheSuffix = ".json";

// A name's first 16 bytes as two numbers that order as the bytes do, padded
// with zeros, and where the name is: the listing (0 LIVE, 1 Go) and the
// entry in it. Names whose keys differ order as their keys (a padding zero
// stands where the shorter name has ended); only those with equal keys
// need their bytes compared, so the sort moves and compares small keys
// instead of strings. Tested by
// DiscoverPackagesTest.LongAndPrefixNamesInByteOrder.
struct nameKey {
  std::uint64_t High = 0;
  std::uint64_t Low = 0;
  std::uint32_t Side = 0;
  std::uint32_t Entry = 0;
};

nameKey keyOf(std::string_view s, std::uint32_t side, std::uint32_t entry) {
  unsigned char b[16] = {};
  std::memcpy(b, s.data(), std::min(s.size(), sizeof b));
  const auto word = [&](std::size_t from) {
    std::uint64_t k = 0;
    for (std::size_t i = from; i < from + 8; ++i) k = (k << 8) | b[i];
    return k;
  };
  return {word(0), word(8), side, entry};
}

}  // namespace

// Each month's ".json" entries, the suffix cut, are sorted together by
// key; a name both months list is one package with each one's listing.
// The names are moved from the listings into the result once.
packageNames discoverPackages(const cacheMonth& live, const cacheMonth& go,
                              const readOptions& o) {
  packageNames found;
  dirListing listings[2];
  const cacheMonth* months[2] = {&live, &go};
  std::vector<nameKey> keys;
  for (std::uint32_t side = 0; side < 2; ++side) {
    const cacheMonth& month = *months[side];
    if (month.Path.empty()) continue;
    listings[side] = listDirectory(month.Dir, o);
    const dirListing& listing = listings[side];
    if (!isOwnCondition(listing.Status.Failure) &&
        listing.Status.Failure != fileFailure::kNone) {
      found.Status = listing.Status;
      found.FailedPath = month.Path;
      return found;
    }
  }
  keys.reserve(listings[0].Entries.size() + listings[1].Entries.size());
  for (std::uint32_t side = 0; side < 2; ++side) {
    std::vector<dirEntry>& entries = listings[side].Entries;
    for (std::uint32_t i = 0; i < entries.size(); ++i) {
      std::string& name = entries[i].Name;
      if (name.size() < kCacheSuffix.size() || !name.ends_with(kCacheSuffix)) {
        continue;
      }
      name.resize(name.size() - kCacheSuffix.size());
      keys.push_back(keyOf(name, side, i));
    }
  }
  const auto entryOf = [&](const nameKey& k) -> dirEntry& {
    return listings[k.Side].Entries[k.Entry];
  };
  std::sort(keys.begin(), keys.end(), [&](const nameKey& a, const nameKey& b) {
    if (a.High != b.High) return a.High < b.High;
    if (a.Low != b.Low) return a.Low < b.Low;
    return entryOf(a).Name < entryOf(b).Name;
  });
  std::vector<discoveredPackage>& out = found.Packages;
  out.reserve(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    dirEntry& e = entryOf(keys[i]);
    const bool same = i > 0 && keys[i - 1].High == keys[i].High &&
                      keys[i - 1].Low == keys[i].Low &&
                      out.back().Name == e.Name;
    if (!same) out.push_back({std::move(e.Name), {}});
    // A name listed twice by one month (a listing of a directory that
    // changed) keeps the listing of a regular file where there is one.
    sidesListed& listed = out.back().Listed;
    listedType& mine = keys[i].Side == 0 ? listed.Live : listed.Go;
    if (e.Listed != listedType::kOther) mine = e.Listed;
  }
  return found;
}
