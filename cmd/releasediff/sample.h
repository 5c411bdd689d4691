// The process-wide random generator behind the sampled report lists, seeded
// unpredictably at start so that every run draws a different sample.
#ifndef RELEASEDIFF_CMD_RELEASEDIFF_SAMPLE_H_
#define RELEASEDIFF_CMD_RELEASEDIFF_SAMPLE_H_

#include <cstddef>
#include <random>
#include <vector>

// The one generator of the process, seeded from std::random_device on first
// use.
std::mt19937_64& randomGenerator();

// Indices of `count` items drawn uniformly without replacement from `total`:
// the first `count` positions of a uniform shuffle of 0..total-1.
std::vector<std::size_t> sampleIndices(std::size_t total, std::size_t count,
                                       std::mt19937_64& rng);

#endif  // RELEASEDIFF_CMD_RELEASEDIFF_SAMPLE_H_
