#include "internal/lexver/lexver.h"

#include <algorithm>
#include <limits>

#include "internal/text/unicode_case.h"

namespace lexver {
namespace {

constexpr std::int64_t kMaxInt64 = std::numeric_limits<std::int64_t>::max();

bool isAsciiDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// A byte that, read as a Latin-1 character, is a Unicode letter.
bool isLatin1Letter(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  if (c == 0xAA || c == 0xB5 || c == 0xBA) return true;
  return c >= 0xC0 && c != 0xD7 && c != 0xF7;
}

// One dotted piece: an optional single sign, then one or more ASCII digits,
// with a value inside the signed 64-bit range.
std::optional<std::int64_t> readPiece(std::string_view piece) {
  bool negative = false;
  std::size_t i = 0;
  if (!piece.empty() && (piece[0] == '+' || piece[0] == '-')) {
    negative = piece[0] == '-';
    i = 1;
  }
  if (i == piece.size()) return std::nullopt;
  // The magnitude of the smallest value is one more than the largest.
  const std::uint64_t limit =
      static_cast<std::uint64_t>(kMaxInt64) + (negative ? 1 : 0);
  std::uint64_t magnitude = 0;
  for (; i < piece.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(piece[i]);
    if (!isAsciiDigit(c)) return std::nullopt;
    const unsigned digit = c - '0';
    if (magnitude > (limit - digit) / 10) return std::nullopt;
    magnitude = magnitude * 10 + digit;
  }
  if (!negative) return static_cast<std::int64_t>(magnitude);
  // Negate in unsigned arithmetic so the smallest value does not overflow.
  return static_cast<std::int64_t>(0 - magnitude);
}

// Calls `fn` on each piece of `s` cut at ".", in order, until it returns
// false.
template <typename Fn>
void forEachPiece(std::string_view s, Fn fn) {
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = s.find('.', start);
    const std::string_view piece =
        s.substr(start, dot == std::string_view::npos ? std::string_view::npos
                                                      : dot - start);
    if (!fn(piece) || dot == std::string_view::npos) return;
    start = dot + 1;
  }
}

int compareInts(std::int64_t a, std::int64_t b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}

}  // namespace

Version Parse(std::string_view s) {
  Version v;
  v.Original = std::string(s);
  v.Raw = v.Original;
  const std::size_t first = s.find_first_not_of("vV");
  s.remove_prefix(first == std::string_view::npos ? s.size() : first);
  const auto [numStr, prerelease] = internal::SplitAtPrerelease(s);
  v.Nums = internal::SplitNums(numStr);
  if (!prerelease.empty()) {
    auto [channel, channelNum] = internal::SplitChannel(prerelease);
    v.Channel = std::move(channel);
    v.ChannelNum = channelNum;
  }
  return v;
}

int Compare(const Version& a, const Version& b) {
  const std::size_t n = std::max(a.Nums.size(), b.Nums.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (const int c = compareInts(a.Num(i), b.Num(i)); c != 0) return c;
  }
  if (a.Date && b.Date && *a.Date != *b.Date) return *a.Date < *b.Date ? -1 : 1;
  if (!a.ExtraSort.empty() && !b.ExtraSort.empty() &&
      a.ExtraSort != b.ExtraSort) {
    return a.ExtraSort < b.ExtraSort ? -1 : 1;
  }
  // A final release orders after every pre-release with the same numbers.
  if (a.Channel.empty()) return b.Channel.empty() ? 0 : 1;
  if (b.Channel.empty()) return -1;
  if (a.Channel != b.Channel) return a.Channel < b.Channel ? -1 : 1;
  return compareInts(a.ChannelNum, b.ChannelNum);
}

namespace internal {

std::pair<std::string_view, std::string_view> SplitAtPrerelease(
    std::string_view s) {
  std::size_t cut = s.find('-');
  if (cut == std::string_view::npos) cut = s.find('+');
  if (cut != std::string_view::npos)
    return {s.substr(0, cut), s.substr(cut + 1)};
  for (std::size_t i = 1; i < s.size(); ++i) {
    if (isLatin1Letter(static_cast<unsigned char>(s[i])) &&
        isAsciiDigit(static_cast<unsigned char>(s[i - 1]))) {
      return {s.substr(0, i), s.substr(i)};
    }
  }
  return {s, {}};
}

std::vector<std::int64_t> SplitNums(std::string_view s) {
  // Count the pieces that read first, so the result is allocated once.
  std::size_t count = 0;
  forEachPiece(s, [&](std::string_view piece) {
    if (!readPiece(piece)) return false;
    ++count;
    return true;
  });
  std::vector<std::int64_t> nums;
  if (count == 0) return nums;
  nums.reserve(count);
  forEachPiece(s, [&](std::string_view piece) {
    nums.push_back(*readPiece(piece));
    return nums.size() < count;
  });
  return nums;
}

std::pair<std::string, std::int64_t> SplitChannel(std::string_view s) {
  std::string name;
  text::ToLowerInto(s, name);
  name.erase(
      std::remove_if(name.begin(), name.end(),
                     [](char c) { return c == '-' || c == '.' || c == '_'; }),
      name.end());
  std::size_t digitsStart = name.size();
  while (digitsStart > 0 &&
         isAsciiDigit(static_cast<unsigned char>(name[digitsStart - 1]))) {
    --digitsStart;
  }
  std::int64_t number = 0;
  for (std::size_t i = digitsStart; i < name.size(); ++i) {
    const int digit = name[i] - '0';
    if (number > (kMaxInt64 - digit) / 10) {
      number = kMaxInt64;
      break;
    }
    number = number * 10 + digit;
  }
  name.resize(digitsStart);
  return {std::move(name), number};
}

}  // namespace internal
}  // namespace lexver
