// Cache-file decoding on arbitrary bytes: no crash, valid UTF-8 in every
// field, the same result twice, and a present entry survives being written
// out and read back.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cmd/releasediff/json_reader.h"
#include "fuzz/check.h"
#include "fuzz/json_writer.h"
#include "internal/text/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::optional<cacheEntry> first =
      decodeCacheFile(memory::PaddedBuffer(input));
  const std::optional<cacheEntry> second =
      decodeCacheFile(memory::PaddedBuffer(input));
  FUZZ_CHECK(first.has_value() == second.has_value());
  if (!first) return 0;
  FUZZ_CHECK(fuzzjson::SameReleases(*first, *second));

  for (const cacheRelease& r : first->Releases) {
    for (std::string_view field : {r.Name, r.Filename, r.Version, r.Download,
                                   r.Channel, r.OS, r.Arch, r.Libc, r.Ext}) {
      FUZZ_CHECK(text::IsValidUtf8(field));
    }
  }

  for (const bool escapeNonAscii : {false, true}) {
    const std::string written = fuzzjson::WriteCache(*first, escapeNonAscii);
    const std::optional<cacheEntry> reread =
        decodeCacheFile(memory::PaddedBuffer(written));
    FUZZ_CHECK(reread.has_value());
    FUZZ_CHECK(fuzzjson::SameReleases(*first, *reread));
  }
  return 0;
}
