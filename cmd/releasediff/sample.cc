#include "cmd/releasediff/sample.h"

#include <cstdint>
#include <numeric>
#include <utility>

namespace {

// A uniform draw from 0..bound-1 (bound > 0). Values below 2^64 mod bound
// are drawn again, so that every remainder is equally likely; spelled out
// rather than left to a distribution whose algorithm differs between
// standard libraries.
std::uint64_t drawBelow(std::uint64_t bound, std::mt19937_64& rng) {
  const std::uint64_t skip = (0 - bound) % bound;
  std::uint64_t x;
  do {
    x = rng();
  } while (x < skip);
  return x % bound;
}

}  // namespace

std::mt19937_64 unpredictableGenerator() {
  std::random_device device;
  std::seed_seq seed{device(), device(), device(), device()};
  return std::mt19937_64(seed);
}

std::vector<std::size_t> sampleIndices(std::size_t total, std::size_t count,
                                       std::mt19937_64& rng) {
  std::vector<std::size_t> order(total);
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Fisher-Yates, stopped once the first `count` places are drawn: they
  // are distributed exactly as in a full shuffle.
  for (std::size_t i = 0; i < count && i + 1 < total; ++i) {
    std::swap(order[i], order[i + drawBelow(total - i, rng)]);
  }
  order.resize(count);
  return order;
}
