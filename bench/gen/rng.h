// A small seeded random source for the cache generator, the same sequence
// on every machine and every run.
#ifndef BENCH_GEN_RNG_H_
#define BENCH_GEN_RNG_H_

#include <cmath>
#include <cstdint>
#include <vector>

namespace gen {

// splitmix64: tiny, fast and the same sequence everywhere, which the
// standard library's distributions do not promise.
struct Rng {
  uint64_t state;

  uint64_t Next() {
    uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  uint64_t Below(uint64_t n) { return n == 0 ? 0 : Next() % n; }
  int64_t Between(int64_t lo, int64_t hi) {
    return lo + static_cast<int64_t>(Below(static_cast<uint64_t>(hi - lo + 1)));
  }
  double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
  bool Chance(double p) { return Unit() < p; }
  double LogUniform(double lo, double hi) {
    return lo * std::exp(std::log(hi / lo) * Unit());
  }
  template <class T>
  const T& Pick(const std::vector<T>& items) {
    return items[Below(items.size())];
  }
};

inline uint64_t SeedFor(uint64_t base, uint64_t index) {
  Rng r{base ^ (index * 0xd1b54a32d192ed03ULL)};
  return r.Next();
}

}  // namespace gen

#endif  // BENCH_GEN_RNG_H_
