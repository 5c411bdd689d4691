// Built when no packaged JSON parser is installed: no second opinion.
#include "fuzz/packaged_json.h"

namespace packaged {

std::optional<bool> IsJsonText(std::string_view) { return std::nullopt; }

std::optional<bool> IsWellFormedUtf8(std::string_view) { return std::nullopt; }

}  // namespace packaged
