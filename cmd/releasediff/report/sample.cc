#include "report/sample.h"

#include <sys/random.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <iterator>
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
  // getrandom reports failure as a value, where std::random_device would
  // throw; without it the clock and the process id still differ per run.
  std::uint32_t words[4] = {};
  if (getrandom(words, sizeof words, 0) != static_cast<ssize_t>(sizeof words)) {
    const auto now = static_cast<std::uint64_t>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    words[0] = static_cast<std::uint32_t>(now);
    words[1] = static_cast<std::uint32_t>(now >> 32);
    words[2] = static_cast<std::uint32_t>(getpid());
  }
  std::seed_seq seed(std::begin(words), std::end(words));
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
