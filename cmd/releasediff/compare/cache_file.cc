/*
 * Reads one package's cache file into a reusable text, decodes it there and hands its releases to
 * a sink, folding the read's and the decoder's results into one outcome.
 */
#include "compare/cache_file.h"

#include <string_view>

namespace {

constexpr std::string_view kCacheSuffix = ".json";

}  // namespace

readOptions withCacheContent(readOptions options) {
  options.FirstBytes = "{n";
  options.NoNul = true;
  return options;
}

fileOutcome streamCache(const lookupDirectory& dir, const std::string& pkg,
                        cacheText& text, releaseSink& sink,
                        const readOptions& options, listedType listed) {
  // The strings of the last read go first, so releases still viewing them are void even if this
  // read fails.
  text.Decoded.clear();
  std::string name = pkg;
  name += kCacheSuffix;
  fileOutcome outcome;
  const fileStatus read =
      readRegularFileAt(dir, name, text.Bytes, options, listed);
  outcome.Read = read.Failure;
  outcome.Error = read.Error;
  // A failed read never reaches the decoder, so Decode stays kNone.
  if (outcome.Read != fileFailure::kNone) return outcome;
  const decodeStatus status = decodeReleases(text.Bytes, text.Decoded, sink);
  outcome.Decode = status.Failure;
  outcome.Offset = status.Offset;
  return outcome;
}
