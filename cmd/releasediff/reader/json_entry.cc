// decodeCacheFile: the reader's releases collected into a cacheEntry, for
// the tests and the fuzz targets, which want a whole file's releases.
//
// Kept out of json_reader.cc on purpose. With a sink class defined beside
// the reader, the compiler guesses that every sink is that one and checks
// the guess at each release before calling it (5 instructions a release).
// Out of its sight, the reader makes the one indirect call the interface
// needs.
#include <optional>
#include <utility>

#include "reader/json_reader.h"

namespace {

// Keeps every release in the entry whose text they view.
class entrySink final : public releaseSink {
 public:
  explicit entrySink(cacheEntry& e) : entry(e) {}
  void restart() override { entry.Releases.clear(); }
  void take(const cacheRelease& release) override {
    entry.Releases.push_back(release);
  }

 private:
  cacheEntry& entry;
};

}  // namespace

decodeResult decodeCacheFile(memory::PaddedBuffer file) {
  cacheEntry entry;
  entry.Bytes = std::move(file);
  entrySink toEntry(entry);
  const decodeStatus status =
      decodeReleases(entry.Bytes, entry.Decoded, toEntry);
  if (status.Failure != decodeFailure::kNone) {
    return {std::nullopt, status.Failure, status.Offset};
  }
  return {std::move(entry), decodeFailure::kNone, 0};
}
