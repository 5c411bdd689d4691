// The noise rule: meta assets and the wider set of files (packages for other
// installers, sources, docs, GPU builds, names without a dot) left out of
// the asset-name comparison.
#ifndef RELEASEDIFF_COMPARE_NOISE_H_
#define RELEASEDIFF_COMPARE_NOISE_H_

#include <string_view>

// Asked at most once per distinct name of a package, when the comparison
// first needs the verdict.
bool isLiveNoise(std::string_view name);

#endif  // RELEASEDIFF_COMPARE_NOISE_H_
