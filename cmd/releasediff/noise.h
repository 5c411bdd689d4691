// The noise rule: meta assets and the wider set of files (packages for other
// installers, sources, docs, GPU builds, names without a dot) left out of
// the asset-name comparison.
#ifndef RELEASEDIFF_CMD_RELEASEDIFF_NOISE_H_
#define RELEASEDIFF_CMD_RELEASEDIFF_NOISE_H_

#include <string_view>

// Hot: runs once per asset of both caches.
bool isLiveNoise(std::string_view name);

#endif  // RELEASEDIFF_CMD_RELEASEDIFF_NOISE_H_
