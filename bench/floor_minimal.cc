// The plainest read-and-parse of the newest month of both roots: the
// library's own file loader and one reused document parser per run.
//
// Usage: floor_minimal -live ROOT -go ROOT
// Prints what bench/floor prints, so the two can be checked against each
// other; bench/floor must be at least as fast as this program.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "simdjson.h"

namespace {

namespace fs = std::filesystem;

struct Counts {
  int64_t releases = 0;
  int64_t files = 0;
  int64_t bytes = 0;
  int64_t absent = 0;  // files that could not be read or parsed
};

// The greatest 7-byte directory name with "-" fifth, links not followed.
std::string NewestMonth(const fs::path& root) {
  std::error_code ec;
  std::string best;
  for (const fs::directory_entry& entry : fs::directory_iterator(root, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.size() != 7 || name[4] != '-') continue;
    if (!fs::is_directory(entry.symlink_status(ec))) continue;
    if (name > best) best = name;
  }
  return best;
}

void ReadMonth(const fs::path& dir, simdjson::dom::parser& parser,
               Counts& counts) {
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    if (!name.ends_with(".json") || !entry.is_regular_file(ec)) continue;
    simdjson::padded_string text;
    simdjson::dom::element doc;
    if (simdjson::padded_string::load(entry.path().string()).get(text) ||
        parser.parse(text).get(doc)) {
      ++counts.absent;
      continue;
    }
    ++counts.files;
    counts.bytes += static_cast<int64_t>(text.size());
    simdjson::dom::array releases;
    if (doc["releases"].get_array().get(releases) == simdjson::SUCCESS) {
      for (simdjson::dom::element release : releases) {
        (void)release;
        ++counts.releases;
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string live = "./LIVE_cache", go = "./_cache";
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view flag = argv[i];
    if (flag == "-live") {
      live = argv[i + 1];
    } else if (flag == "-go") {
      go = argv[i + 1];
    } else {
      std::fprintf(stderr, "usage: floor_minimal -live ROOT -go ROOT\n");
      return 2;
    }
  }
  if (argc % 2 == 0) {
    std::fprintf(stderr, "usage: floor_minimal -live ROOT -go ROOT\n");
    return 2;
  }
  const std::string liveMonth = NewestMonth(live);
  if (liveMonth.empty()) {
    std::fprintf(stderr, "floor_minimal: no month directories found in %s\n",
                 live.c_str());
    return 1;
  }
  simdjson::dom::parser parser;
  Counts counts;
  ReadMonth(fs::path(live) / liveMonth, parser, counts);
  const std::string goMonth = NewestMonth(go);
  if (!goMonth.empty()) ReadMonth(fs::path(go) / goMonth, parser, counts);
  std::printf("releases %lld files %lld bytes %lld absent %lld\n",
              static_cast<long long>(counts.releases),
              static_cast<long long>(counts.files),
              static_cast<long long>(counts.bytes),
              static_cast<long long>(counts.absent));
  return 0;
}
