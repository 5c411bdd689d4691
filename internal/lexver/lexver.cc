#include "internal/lexver/lexver.h"

namespace lexver {

Version Parse(std::string_view s) {
  Version v;
  v.Original = std::string(s);
  v.Raw = v.Original;
  return v;
}

int Compare(const Version&, const Version&) { return 0; }

namespace internal {

std::pair<std::string_view, std::string_view> splitAtPrerelease(
    std::string_view s) {
  return {s, {}};
}
std::vector<std::int64_t> splitNums(std::string_view) { return {}; }
std::pair<std::string, std::int64_t> splitChannel(std::string_view s) {
  return {std::string(s), 0};
}

}  // namespace internal
}  // namespace lexver
