// Recognises meta assets (checksums, signatures, licences, installer
// scripts, manifests) from a release asset's file name alone.
#ifndef RELEASEDIFF_INTERNAL_CLASSIFY_CLASSIFY_H_
#define RELEASEDIFF_INTERNAL_CLASSIFY_CLASSIFY_H_

#include <string_view>

namespace classify {

// Ignores letter case (Unicode simple lower-casing).
bool IsMetaAsset(std::string_view name);

// The same test on a name that is already lower-cased, so a caller that
// runs further tests lower-cases once.
bool IsMetaAssetLowered(std::string_view lowered);

}  // namespace classify

#endif  // RELEASEDIFF_INTERNAL_CLASSIFY_CLASSIFY_H_
