// Measures the command's own hash, hash index and UTF-8 decoding against
// the packaged libraries that could stand in for them, on the asset names
// of a generated cache pair.
//
// Usage: libraries DATA    (DATA: e.g. bench/data/M)
// Prints, for each piece, nanoseconds per name (or MB/s) of the command's
// code and of the library, the best of several rounds.
#include <absl/container/flat_hash_map.h>
#include <dirent.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "internal/hash/hash.h"
#include "internal/hash/slot_index.h"
#include "internal/text/utf8.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace {

constexpr int kRounds = 9;

// The "name" values of one cache file, found by their key alone: the
// generated files hold no escapes in names.
std::vector<std::string> namesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  std::vector<std::string> names;
  for (std::size_t at = 0;
       (at = text.find("\"name\":", at)) != std::string::npos;) {
    at = text.find('"', at + 7);
    const std::size_t end = text.find('"', at + 1);
    if (at == std::string::npos || end == std::string::npos) break;
    names.push_back(text.substr(at + 1, end - at - 1));
    at = end + 1;
  }
  return names;
}

std::vector<std::string> jsonFiles(const std::string& dir) {
  std::vector<std::string> files;
  if (DIR* d = opendir(dir.c_str())) {
    while (const dirent* e = readdir(d)) {
      const std::string_view name = e->d_name;
      if (name.ends_with(".json")) files.emplace_back(name);
    }
    closedir(d);
  }
  std::sort(files.begin(), files.end());
  return files;
}

// One package: LIVE's names are inserted, then Go's found or inserted.
struct package {
  std::vector<std::string> live, go;
};

template <class Work>
double bestSeconds(Work work) {
  double best = 1e30;
  for (int round = 0; round < kRounds; ++round) {
    const auto start = std::chrono::steady_clock::now();
    work();
    const std::chrono::duration<double> took =
        std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
  }
  return best;
}

volatile std::uint64_t sink;  // keeps results alive

// The secrets of one run, as the command draws them at start-up.
const hash::Seed kSeed = hash::SeedFrom(0x5eed);

// The command's index as the comparison uses it: slots fetched eight names
// ahead, items in the caller's array.
std::uint64_t slotIndexRun(const std::vector<package>& packages) {
  std::uint64_t total = 0;
  hash::SlotIndex index;
  std::vector<std::string_view> items;
  constexpr std::size_t kAhead = 8;
  for (const package& p : packages) {
    index.Reset(p.live.size());
    items.clear();
    for (const auto* side : {&p.live, &p.go}) {
      const std::size_t n = side->size();
      for (std::size_t i = 0; i < n; ++i) {
        if (i + kAhead < n)
          index.Prefetch(hash::HashBytes((*side)[i + kAhead], kSeed));
        const std::string_view name = (*side)[i];
        const auto pos = static_cast<std::uint32_t>(items.size());
        const std::uint32_t found = index.FindOrInsert(
            hash::HashBytes(name, kSeed), pos,
            [&](std::uint32_t q) { return items[q] == name; });
        if (found == pos) items.push_back(name);
        total += found;
      }
    }
  }
  return total;
}

struct commandHash {
  std::size_t operator()(std::string_view s) const {
    return hash::HashBytes(s, kSeed);
  }
};

template <class Map>
std::uint64_t flatMapRun(const std::vector<package>& packages) {
  std::uint64_t total = 0;
  Map map;
  for (const package& p : packages) {
    map.clear();
    map.reserve(p.live.size());
    for (const auto* side : {&p.live, &p.go}) {
      for (const std::string& name : *side) {
        const auto [it, added] =
            map.try_emplace(name, static_cast<std::uint32_t>(map.size()));
        total += it->second;
      }
    }
  }
  return total;
}

// ICU's U8_NEXT behind the interface of text::DecodeRune. U8_NEXT takes
// the longest ill-formed prefix of a sequence as one error; the reader must
// give each invalid byte its own U+FFFD, so an error counts one byte. Out
// of line, as text::DecodeRune is, so that the two are timed alike.
[[gnu::noinline]] text::DecodedRune decodeIcuRune(std::string_view s,
                                                  std::size_t pos) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(s.data()) + pos;
  // A sequence is at most four bytes, so ICU's 32-bit index cannot run over.
  const auto n =
      static_cast<std::int32_t>(std::min<std::size_t>(s.size() - pos, 4));
  std::int32_t i = 0;
  UChar32 c;
  U8_NEXT(p, i, n, c);
  if (c < 0) return {text::kReplacementChar, 1};
  return {static_cast<char32_t>(c), i};
}

// Code points of `s` with each invalid byte one U+FFFD, by the command's
// decoder.
std::uint64_t decodeOwn(std::string_view s) {
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < s.size();) {
    const text::DecodedRune r = text::DecodeRune(s, i);
    sum = sum * 31 + r.CodePoint;
    i += static_cast<std::size_t>(r.Length);
  }
  return sum;
}

// The same by ICU's macro.
std::uint64_t decodeIcu(std::string_view s) {
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < s.size();) {
    const text::DecodedRune r = decodeIcuRune(s, i);
    sum = sum * 31 + r.CodePoint;
    i += static_cast<std::size_t>(r.Length);
  }
  return sum;
}

// The names with some bytes replaced by sequences of every length, well
// formed or not, so that a decoder meets all its cases.
std::string mixedText(const std::vector<package>& packages) {
  static constexpr std::string_view kPieces[] = {
      "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xFF",
      "\xE2\x82", "\xC0\xAF",     "\xED\xA0\x80",     "\xF4\x90\x80\x80",
  };
  std::string out;
  std::size_t k = 0;
  for (const package& p : packages) {
    for (const std::string& name : p.live) {
      for (std::size_t i = 0; i < name.size(); ++i) {
        if (i % 9 == 4) {
          out += kPieces[k++ % std::size(kPieces)];
        } else {
          out += name[i];
        }
      }
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: libraries DATA\n");
    return 2;
  }
  const std::string data = argv[1];
  const std::string liveDir = data + "/LIVE_cache/2026-03/";
  const std::string goDir = data + "/_cache/2026-03/";
  std::vector<package> packages;
  std::size_t names = 0;
  for (const std::string& file : jsonFiles(liveDir)) {
    packages.push_back({namesOf(liveDir + file), namesOf(goDir + file)});
    names += packages.back().live.size() + packages.back().go.size();
  }
  if (names == 0) {
    std::fprintf(stderr, "libraries: no names under %s\n", data.c_str());
    return 1;
  }
  auto perName = [&](double seconds) { return seconds * 1e9 / names; };

  const double ownHash = bestSeconds([&] {
    std::uint64_t h = 0;
    for (const package& p : packages) {
      for (const auto* side : {&p.live, &p.go}) {
        for (const std::string& n : *side) h += hash::HashBytes(n, kSeed);
      }
    }
    sink = h;
  });
  const double xxh3 = bestSeconds([&] {
    std::uint64_t h = 0;
    for (const package& p : packages) {
      for (const auto* side : {&p.live, &p.go}) {
        for (const std::string& n : *side) h += XXH3_64bits(n.data(), n.size());
      }
    }
    sink = h;
  });
  std::printf("%zu names of %zu packages\n", names, packages.size());
  std::printf("hash        HashBytes %6.2f ns/name   XXH3_64bits %6.2f\n",
              perName(ownHash), perName(xxh3));

  const std::uint64_t want = slotIndexRun(packages);
  if (flatMapRun<
          absl::flat_hash_map<std::string_view, std::uint32_t, commandHash>>(
          packages) != want) {
    std::fprintf(stderr, "libraries: the indexes disagree\n");
    return 1;
  }
  const double slots = bestSeconds([&] { sink = slotIndexRun(packages); });
  const double flatOwnHash = bestSeconds([&] {
    sink = flatMapRun<
        absl::flat_hash_map<std::string_view, std::uint32_t, commandHash>>(
        packages);
  });
  const double flatAbslHash = bestSeconds([&] {
    sink = flatMapRun<absl::flat_hash_map<std::string_view, std::uint32_t>>(
        packages);
  });
  std::printf(
      "name index  SlotIndex %6.2f ns/name   flat_hash_map %6.2f (HashBytes), "
      "%6.2f (absl::Hash)\n",
      perName(slots), perName(flatOwnHash), perName(flatAbslHash));

  const std::string mixed = mixedText(packages);
  if (decodeOwn(mixed) != decodeIcu(mixed)) {
    std::fprintf(stderr, "libraries: the decoders disagree\n");
    return 1;
  }
  const double own = bestSeconds([&] { sink = decodeOwn(mixed); });
  const double icu = bestSeconds([&] { sink = decodeIcu(mixed); });
  std::printf("UTF-8       DecodeRune %6.0f MB/s      U8_NEXT %6.0f MB/s\n",
              mixed.size() / own / 1e6, mixed.size() / icu / 1e6);
  return 0;
}
