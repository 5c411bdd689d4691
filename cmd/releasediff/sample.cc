#include "cmd/releasediff/sample.h"

#include <numeric>

std::mt19937_64& randomGenerator() {
  static std::mt19937_64 rng([] {
    std::random_device device;
    std::seed_seq seed{device(), device(), device(), device()};
    return std::mt19937_64(seed);
  }());
  return rng;
}

std::vector<std::size_t> sampleIndices(std::size_t total, std::size_t count,
                                       std::mt19937_64& rng) {
  std::vector<std::size_t> order(total);
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Fisher-Yates, stopped once the first `count` places are drawn: they
  // are distributed exactly as in a full shuffle.
  for (std::size_t i = 0; i < count && i + 1 < total; ++i) {
    std::uniform_int_distribution<std::size_t> pick(i, total - 1);
    std::swap(order[i], order[pick(rng)]);
  }
  order.resize(count);
  return order;
}
