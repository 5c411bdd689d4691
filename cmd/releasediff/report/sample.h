// The random draws behind the sampled report lists: a generator seeded
// unpredictably, so that every run draws a different sample, and uniform
// draws of distinct indices from it.
#ifndef RELEASEDIFF_REPORT_SAMPLE_H_
#define RELEASEDIFF_REPORT_SAMPLE_H_

#include <cstddef>
#include <random>
#include <vector>

// A generator seeded from the system's random source; made once per run,
// by main.
std::mt19937_64 unpredictableGenerator();

// Indices of `count` items drawn uniformly without replacement from `total`:
// the first `count` positions of a uniform shuffle of 0..total-1. The same
// generator state gives the same indices with any standard library.
std::vector<std::size_t> sampleIndices(std::size_t total, std::size_t count,
                                       std::mt19937_64& rng);

#endif  // RELEASEDIFF_REPORT_SAMPLE_H_
