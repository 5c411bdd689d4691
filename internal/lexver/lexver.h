// Loose version strings (v1.2, 1.0rc1, 2.0.0-beta.2) parsed into records
// with a total preorder, so version lists can be sorted and windowed.
#ifndef RELEASEDIFF_INTERNAL_LEXVER_LEXVER_H_
#define RELEASEDIFF_INTERNAL_LEXVER_LEXVER_H_

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lexver {

struct Version {
  std::vector<std::int64_t> Nums;
  std::string Channel;
  std::int64_t ChannelNum = 0;
  // Orders versions whose numbers are equal. Parse leaves it unset and
  // nothing else in the command sets it: it is for a caller that knows
  // when a release was made (the library's tests set it to test the order).
  std::optional<std::chrono::system_clock::time_point> Date;
  std::string Original;
  std::string Raw;
  // Compared byte-wise after Date. Parse leaves it empty and nothing else
  // in the command sets it: it is for a caller with an order of its own
  // (the library's tests set it to test the order).
  std::string ExtraSort;

  // Nums[i], or 0 past the end.
  std::int64_t Num(std::size_t i) const {
    return i < Nums.size() ? Nums[i] : 0;
  }
};

// Never fails: every string, the empty one included, parses.
Version Parse(std::string_view s);

// -1, 0 or +1 as a orders before, level with or after b.
int Compare(const Version& a, const Version& b);

namespace internal {

// The steps of Parse, exposed for tests.
std::pair<std::string_view, std::string_view> SplitAtPrerelease(
    std::string_view s);
std::vector<std::int64_t> SplitNums(std::string_view s);
std::pair<std::string, std::int64_t> SplitChannel(std::string_view s);

}  // namespace internal
}  // namespace lexver

#endif  // RELEASEDIFF_INTERNAL_LEXVER_LEXVER_H_
