// Reads every cache file of the newest month of both roots and does
// nothing with the bytes: what moving them costs, the physical limit of
// any comparison of the two caches on this machine.
//
// Usage: floor_read -live ROOT -go ROOT
// Prints the number of files and their bytes, as bench/floor does. The
// walk is bench/floor's (month_files.h): list, open, fstat, one read into
// one buffer that only grows, on huge pages, close.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "bench/month_files.h"
#include "internal/memory/padded_buffer.h"

int main(int argc, char** argv) {
  std::string live = "./LIVE_cache", go = "./_cache";
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if ((arg == "-live" || arg == "-go") && i + 1 < argc) {
      (arg == "-live" ? live : go) = argv[++i];
      continue;
    }
    std::fprintf(stderr, "usage: floor_read -live ROOT -go ROOT\n");
    return 2;
  }
  const std::string liveMonth = bench::NewestMonth(live);
  if (liveMonth.empty()) {
    std::fprintf(stderr, "floor_read: no month directories found in %s\n",
                 live.c_str());
    return 1;
  }
  memory::PaddedBuffer buf;
  bench::FileCounts files;
  // The last byte of each file is looked at, so that the read cannot be
  // left out as unused.
  unsigned seen = 0;
  auto look = [&seen](const char* data, size_t size) {
    if (size > 0) seen += static_cast<unsigned char>(data[size - 1]);
    return true;
  };
  bench::ReadMonth(live + "/" + liveMonth, buf, files, look);
  const std::string goMonth = bench::NewestMonth(go);
  if (!goMonth.empty()) bench::ReadMonth(go + "/" + goMonth, buf, files, look);
  std::printf("files %lld bytes %lld absent %lld (last bytes %u)\n",
              static_cast<long long>(files.files),
              static_cast<long long>(files.bytes),
              static_cast<long long>(files.absent), seen);
  return 0;
}
