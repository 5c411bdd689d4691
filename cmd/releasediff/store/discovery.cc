#include "store/discovery.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>

namespace {

constexpr std::string_view kCacheSuffix = ".json";

// A name's first 16 bytes as two numbers that order as the bytes do, padded
// with zeros, and where the name is. Names whose keys differ order as their
// keys (a padding zero stands where the shorter name has ended); only
// those with equal keys need their bytes compared, so the sort moves and
// compares small keys instead of strings. Tested by
// DiscoverPackagesTest.LongAndPrefixNamesInByteOrder.
struct nameKey {
  std::uint64_t High = 0;
  std::uint64_t Low = 0;
  std::uint32_t Index = 0;
};

std::uint64_t bytesKey(std::string_view s, std::size_t from) {
  std::uint64_t k = 0;
  for (std::size_t i = from; i < from + 8; ++i) {
    k = (k << 8) | (i < s.size() ? static_cast<unsigned char>(s[i]) : 0u);
  }
  return k;
}

// `found` ascending by name, without duplicates: a name found in both
// months takes each one's listing.
std::vector<discoveredPackage> sortedUnique(
    std::vector<discoveredPackage> found) {
  std::vector<nameKey> keys(found.size());
  for (std::size_t i = 0; i < found.size(); ++i) {
    keys[i] = {bytesKey(found[i].Name, 0), bytesKey(found[i].Name, 8),
               static_cast<std::uint32_t>(i)};
  }
  const auto less = [&](const nameKey& a, const nameKey& b) {
    if (a.High != b.High) return a.High < b.High;
    if (a.Low != b.Low) return a.Low < b.Low;
    return found[a.Index].Name < found[b.Index].Name;
  };
  std::sort(keys.begin(), keys.end(), less);
  std::vector<discoveredPackage> out;
  out.reserve(found.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    discoveredPackage& p = found[keys[i].Index];
    if (i > 0 && keys[i - 1].High == keys[i].High &&
        keys[i - 1].Low == keys[i].Low && out.back().Name == p.Name) {
      sidesListed& listed = out.back().Listed;
      if (p.Listed.Live != listedType::kOther) listed.Live = p.Listed.Live;
      if (p.Listed.Go != listedType::kOther) listed.Go = p.Listed.Go;
      continue;
    }
    out.push_back(std::move(p));
  }
  return out;
}

}  // namespace

packageNames discoverPackages(const cacheMonth& live, const cacheMonth& go,
                              const readOptions& o) {
  packageNames found;
  std::vector<discoveredPackage> pkgs;
  for (const cacheMonth* month : {&live, &go}) {
    if (month->Path.empty()) continue;
    dirListing listing = listDirectory(month->Dir, o);
    if (!isOwnCondition(listing.Status.Failure) &&
        listing.Status.Failure != fileFailure::kNone) {
      found.Status = listing.Status;
      found.FailedPath = month->Path;
      return found;
    }
    // Room for the listing at once rather than by doubling, each step of
    // which faults in fresh pages.
    pkgs.reserve(pkgs.size() + listing.Entries.size());
    for (dirEntry& e : listing.Entries) {
      if (e.Name.size() >= kCacheSuffix.size() &&
          e.Name.ends_with(kCacheSuffix)) {
        e.Name.resize(e.Name.size() - kCacheSuffix.size());
        discoveredPackage p{std::move(e.Name), {}};
        (month == &live ? p.Listed.Live : p.Listed.Go) = e.Listed;
        pkgs.push_back(std::move(p));
      }
    }
  }
  found.Packages = sortedUnique(std::move(pkgs));
  return found;
}
