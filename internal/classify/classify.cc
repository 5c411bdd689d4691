#include "internal/classify/classify.h"

namespace classify {

bool IsMetaAssetLowered(std::string_view) { return false; }
bool IsMetaAsset(std::string_view name) { return IsMetaAssetLowered(name); }

}  // namespace classify
