// End-to-end runs of the built binary on caches that a writer changes
// while the run reads them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "testing/testutil.h"

namespace {

using testutil::maskLogLines;
using testutil::runReleasediff;
using testutil::TempDir;
using testutil::writeFile;

constexpr const char* kCache = testutil::kOneAssetCache;

// A writer that touches many files every 20 ms keeps each of them recent
// for the whole run. The waits for them share one budget of about two
// seconds: a few files are waited for, every later one is reported as
// changed at once, and the run ends in about that time rather than in a
// wait of several pauses for each file. Each busy file is absent from the
// report, the quiet one is read, and the run is not a clean one.
TEST(ChangingE2eTest, BusyFilesShareOneBudgetOfWaits) {
  constexpr int kBusy = 30;
  TempDir dir;
  const std::string live = dir.sub("live/2026-03");
  const std::string go = dir.sub("go/2026-03");
  writeFile(live + "/ok.json", kCache);
  writeFile(go + "/ok.json", kCache);
  std::vector<std::string> busy;
  for (int i = 0; i < kBusy; ++i) {
    const std::string name = "busy" + std::to_string(10 + i) + ".json";
    writeFile(live + "/" + name, kCache);
    writeFile(go + "/" + name, kCache);
    busy.push_back(go + "/" + name);
  }
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    while (!stop) {
      for (const std::string& path : busy) {
        utimensat(AT_FDCWD, path.c_str(), nullptr, 0);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  const auto start = std::chrono::steady_clock::now();
  const auto r = runReleasediff(
      {"-summary", "-live", dir.sub("live"), "-go", dir.sub("go")}, dir.path());
  const auto took = std::chrono::steady_clock::now() - start;
  stop = true;
  writer.join();

  EXPECT_EQ(r.Status, 1);
  std::string want =
      "=== COMPARISON SUMMARY ===\n"
      "Total packages: 31\n"
      "\n"
      "  go-missing                     30\n"
      "  match                          1\n"
      "\n"
      "=== PER-PACKAGE CATEGORIES ===\n";
  std::string log = "<time> discovered 31 packages in <elapsed>\n";
  for (int i = 0; i < kBusy; ++i) {
    want +=
        "busy" + std::to_string(10 + i) + "                    go-missing\n";
    log += "<time> cache file changed while being read: " + busy[i] + "\n";
  }
  want += "ok                        match\n";
  log += "<time> compared 31 packages in <elapsed>\n";
  EXPECT_EQ(r.Out, want);
  EXPECT_EQ(maskLogLines(r.Err), log);
  // Without the one budget, each file costs three pauses of about 200 ms:
  // 18 s in all. Room is left for a loaded machine.
  EXPECT_LT(took, std::chrono::seconds(9));
}

}  // namespace
