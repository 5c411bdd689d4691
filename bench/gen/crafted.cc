// Writes small hostile cache pairs, each built to make one kind of input
// cost far more than its size, for bench/growth to time at two sizes.
//
// Usage: crafted CASE N OUTDIR, where CASE is one of
//   names-live      N colliding asset names in LIVE, no Go month
//   names-both      the same file of N colliding names on both sides
//   versions        N releases with colliding version texts in LIVE
//   null-members    N top-level "releases":null members, then one release
//   one-release     N top-level "releases" members of one release each
//   under-many      N (version, name) pairs whose index slots crowd together
// The package is named "p"; the output is the same on every run.
//
// The colliding texts are made against the hash the name and version
// indexes used before it took a per-run seed (oldHashBytes below, kept here
// as the record of the attack). Its 16-byte step was
//   h = fold((word0 ^ k1) * (word1 ^ h)),
// so a block whose second word equals the state reached before it gives a
// zero product and forgets everything before it. Every text made of one
// fixed first block P, any 8 bytes, the state after P, and a fixed tail
// therefore has one hash. P is searched for so that the state after it is
// 8 printable bytes that need no escape in JSON.
//
// The names LIVE lists under several versions are indexed by the pair of
// a version id and a name id, which the comparison hands out in the order
// the file first shows each text, under the integer hash with fixed
// constants (oldHashWord). A file can choose which pairs it lists: of
// 16 N candidate pairs about N have their home slot in the lowest
// sixteenth of the final table, and listed together they fill it as one
// run of slots that every later probe walks.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

namespace {

namespace fs = std::filesystem;

std::uint64_t load64(const char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

std::uint64_t load32(const char* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

std::uint64_t mixProduct(std::uint64_t a, std::uint64_t b) {
  __extension__ typedef unsigned __int128 uint128;
  const uint128 r = static_cast<uint128>(a) * b;
  return static_cast<std::uint64_t>(r) ^ static_cast<std::uint64_t>(r >> 64);
}

constexpr std::uint64_t k0 = 0xa0761d6478bd642fULL;
constexpr std::uint64_t k1 = 0xe7037ed1a0b428dbULL;

// The state of the old hash after the whole 16-byte blocks of `s`, for a
// text of `n` bytes in all.
std::uint64_t oldStateAfterBlocks(std::string_view s, std::size_t n) {
  std::uint64_t h = k0 ^ (n * k1);
  for (std::size_t i = 0; i + 16 <= s.size(); i += 16) {
    h = mixProduct(load64(s.data() + i) ^ k1, load64(s.data() + i + 8) ^ h);
  }
  return h;
}

// The old hash, whole, to check the texts made here.
std::uint64_t oldHashBytes(std::string_view s) {
  const char* p = s.data();
  std::size_t n = s.size();
  std::uint64_t h = k0 ^ (n * k1);
  while (n >= 16) {
    h = mixProduct(load64(p) ^ k1, load64(p + 8) ^ h);
    p += 16;
    n -= 16;
  }
  std::uint64_t a = 0, b = 0;
  if (n >= 8) {
    a = load64(p);
    b = load64(p + n - 8);
  } else if (n >= 4) {
    a = load32(p);
    b = load32(p + n - 4);
  } else if (n > 0) {
    a = static_cast<unsigned char>(p[0]) |
        static_cast<std::uint64_t>(static_cast<unsigned char>(p[n / 2])) << 8 |
        static_cast<std::uint64_t>(static_cast<unsigned char>(p[n - 1])) << 16;
  }
  return mixProduct(a ^ k1 ^ h, b ^ k0 ^ n);
}

bool plainInJson(std::uint64_t word) {
  for (int i = 0; i < 8; ++i) {
    const auto c = static_cast<unsigned char>(word >> (8 * i));
    if (c < 0x20 || c > 0x7e || c == '"' || c == '\\') return false;
  }
  return true;
}

// Texts `head` (16 bytes, searched) + 8 free bytes + 8 bytes of state +
// `tail`, all with one old hash.
struct collidingTexts {
  std::string head;
  std::string state;
  std::string tail;

  // The i-th of 90,000,000 texts: the free bytes are 8 decimal digits.
  std::string make(std::uint64_t i) const {
    const std::string free = std::to_string(10000000 + i % 90000000);
    return head + free + state + tail;
  }
};

collidingTexts findColliding(std::string_view stem, std::string_view tail) {
  const std::size_t n = 32 + tail.size();
  for (std::uint64_t i = 0;; ++i) {
    std::string head(stem);
    head += std::to_string(i);
    head.resize(16, '-');
    const std::uint64_t h = oldStateAfterBlocks(head, n);
    if (!plainInJson(h)) continue;
    std::string state(8, '\0');
    std::memcpy(state.data(), &h, 8);
    return {head, state, std::string(tail)};
  }
}

bool writeFile(const fs::path& path, const std::string& text) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out.flush());
}

std::string release(std::string_view name, std::string_view version) {
  std::string r = "{\"name\":\"";
  r += name;
  r += "\",\"version\":\"";
  r += version;
  r += "\",\"os\":\"linux\",\"arch\":\"x86_64\",\"ext\":\"tar.gz\"}";
  return r;
}

std::uint64_t oldHashWord(std::uint64_t v) {
  return mixProduct(v ^ 0x8ebc6af09c88c6e3ULL, 0x589965cc75374cc3ULL);
}

// The slots of the index once it holds `items`, grown from 16 by doubling
// whenever it would be more than half full.
std::uint64_t finalSlots(std::uint64_t items) {
  std::uint64_t size = 16;
  for (std::uint64_t used = 0; used < items; ++used) {
    if ((used + 1) * 2 > size) size *= 2;
  }
  return size;
}

// `count` pairs on names of their own: each version first listed by a
// name listed once, then each crowding name under its chosen versions.
std::string underManyReleases(std::uint64_t count) {
  constexpr std::uint64_t kNames = 64;
  const std::uint64_t perName = (count + kNames - 1) / kNames;
  const std::uint64_t slots = finalSlots(perName * kNames);
  const std::uint64_t versions = 16 * perName + 64;
  std::string text;
  auto add = [&](char stem, std::uint64_t number, std::uint64_t version) {
    const std::string digits = std::to_string(number);
    if (!text.empty()) text += ",\n";
    text += release(std::string(1, stem).append(digits).append(".tar.gz"),
                    std::string("1.").append(std::to_string(version)));
  };
  for (std::uint64_t v = 0; v < versions; ++v) {
    add('x', v, v);  // name id v, version id v
  }
  for (std::uint64_t k = 0; k < kNames; ++k) {
    const std::uint64_t nameId = versions + k;
    std::uint64_t chosen = 0;
    for (std::uint64_t v = 0; v < versions && chosen < perName; ++v) {
      const std::uint64_t home =
          (oldHashWord(v << 32 | nameId) >> 32) & (slots - 1);
      if (home >= slots / 16) continue;
      add('n', k, v);
      ++chosen;
    }
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: crafted CASE N OUTDIR\n");
    return 2;
  }
  const std::string_view kase = argv[1];
  const unsigned long long count = std::strtoull(argv[2], nullptr, 10);
  const fs::path out = argv[3];
  const fs::path live = out / "LIVE_cache" / "2026-03" / "p.json";
  const fs::path go = out / "_cache" / "2026-03" / "p.json";
  std::error_code ec;
  fs::remove_all(out, ec);
  fs::create_directories(out / "_cache", ec);

  std::string text;
  bool bothSides = false;
  if (kase == "names-live" || kase == "names-both" || kase == "versions") {
    const bool names = kase != "versions";
    bothSides = kase == "names-both";
    const collidingTexts c = names ? findColliding("flood-", ".tar.gz")
                                   : findColliding("1.0.0-flood.", "");
    const std::uint64_t shared = oldHashBytes(c.make(0));
    text = "{\"releases\":[\n";
    for (unsigned long long i = 0; i < count; ++i) {
      const std::string crafted = c.make(i);
      if (oldHashBytes(crafted) != shared) {
        std::fprintf(stderr, "crafted: text %llu does not collide\n", i);
        return 1;
      }
      if (i > 0) text += ",\n";
      text += names ? release(crafted, "1.0.0")
                    : release("p-" + std::to_string(i) + ".tar.gz", crafted);
    }
    text += "\n]}\n";
  } else if (kase == "null-members" || kase == "one-release") {
    const std::string member =
        kase == "null-members"
            ? std::string("\"releases\":null,\n")
            : "\"releases\":[" + release("p.tar.gz", "1.0.0") + "],\n";
    text = "{";
    for (unsigned long long i = 0; i < count; ++i) text += member;
    text += "\"releases\":[" + release("p.tar.gz", "1.0.0") + "]}\n";
  } else if (kase == "under-many") {
    text = "{\"releases\":[\n" + underManyReleases(count) + "\n]}\n";
  } else {
    std::fprintf(stderr, "crafted: unknown case %s\n", argv[1]);
    return 2;
  }
  if (!writeFile(live, text) || (bothSides && !writeFile(go, text))) {
    std::fprintf(stderr, "crafted: cannot write under %s\n", argv[3]);
    return 1;
  }
  return 0;
}
