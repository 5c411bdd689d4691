// Version parsing and ordering on arbitrary bytes: parsing never fails and
// keeps the input, and Compare is a total preorder answering -1, 0 or +1.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/check.h"
#include "internal/lexver/lexver.h"

namespace {

// The input cut at its first two NUL bytes; missing pieces are empty.
void splitThree(std::string_view in, std::string_view (&parts)[3]) {
  for (int i = 0; i < 2; ++i) {
    const std::size_t cut = in.find('\0');
    parts[i] = in.substr(0, cut);
    in =
        cut == std::string_view::npos ? std::string_view() : in.substr(cut + 1);
  }
  parts[2] = in;
}

bool sameParse(const lexver::Version& a, const lexver::Version& b) {
  return a.Nums == b.Nums && a.Channel == b.Channel &&
         a.ChannelNum == b.ChannelNum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  std::string_view parts[3];
  splitThree(std::string_view(reinterpret_cast<const char*>(data), size),
             parts);
  lexver::Version v[3];
  for (int i = 0; i < 3; ++i) {
    v[i] = lexver::Parse(parts[i]);
    FUZZ_CHECK(v[i].Original == parts[i]);
    FUZZ_CHECK(v[i].Raw == parts[i]);
    FUZZ_CHECK(!v[i].Date.has_value());
    FUZZ_CHECK(v[i].ExtraSort.empty());
    FUZZ_CHECK(sameParse(v[i], lexver::Parse(parts[i])));
  }

  int cmp[3][3];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      cmp[i][j] = lexver::Compare(v[i], v[j]);
      FUZZ_CHECK(cmp[i][j] == -1 || cmp[i][j] == 0 || cmp[i][j] == 1);
    }
  }
  for (int i = 0; i < 3; ++i) {
    FUZZ_CHECK(cmp[i][i] == 0);
    for (int j = 0; j < 3; ++j) FUZZ_CHECK(cmp[i][j] == -cmp[j][i]);
  }
  // Transitivity over every ordering of the three: x <= y <= z gives
  // x <= z, strictly when either step is strict, and x == z when both are
  // equalities.
  for (int x = 0; x < 3; ++x) {
    for (int y = 0; y < 3; ++y) {
      for (int z = 0; z < 3; ++z) {
        if (cmp[x][y] > 0 || cmp[y][z] > 0) continue;
        if (cmp[x][y] < 0 || cmp[y][z] < 0) {
          FUZZ_CHECK(cmp[x][z] < 0);
        } else {
          FUZZ_CHECK(cmp[x][z] == 0);
        }
      }
    }
  }
  return 0;
}
