// JSON output of the cache generator: one release entry as the LIVE and
// the Go writer each lay it out, and a buffered file writer.
#ifndef BENCH_GEN_JSON_WRITER_H_
#define BENCH_GEN_JSON_WRITER_H_

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace gen {

// How the Go writer writes an empty C-library value.
enum class EmptyLibc { kEmptyString, kOmitted, kNull };

// One release entry as one side writes it.
struct Entry {
  std::string name, filename, version, download, channel, os, arch, libc, ext;
  std::string date, hash, notes;  // extra keys, left out when empty
  int64_t size = -1;              // extra key, left out when negative
  bool lts = false, ltsKey = false;
  bool writeName = true;
  bool omitEmpty = false;       // LIVE: no os, arch, libc or ext key if empty
  bool escapeSlash = false;     // "/" as "\/" in the download address
  bool escapeNonAscii = false;  // non-ASCII text as "\uXXXX" escapes
  // Only the Go writer heeds these three.
  int keyCase = 0;        // 1: keys capitalised, 2: keys in capitals
  int rotateKeys = 0;     // the key order turned by this many places
  std::string repeatKey;  // this key written first with a stale value
};

// Appends s as a JSON string. The flags add the optional escapes so that
// readers meet them now and then. s is well-formed UTF-8.
void AppendString(std::string& out, std::string_view s,
                  bool escapeSlash = false, bool escapeNonAscii = false);

// The LIVE writer: indented, keys in its own order, extra keys inline.
// first: no entry of the array precedes this one. Returns the set of keys
// written, a bit for each.
unsigned AppendLiveEntry(std::string& out, const Entry& e, bool first);

// The Go writer: compact, in its own key order.
void AppendGoEntry(std::string& out, const Entry& e, EmptyLibc emptyLibc,
                   bool first);

// Buffers one file and writes it in large blocks.
struct FileWriter {
  std::FILE* file = nullptr;
  std::string buf;
  int64_t bytes = 0;  // written so far
  bool ok = true;

  bool Open(const std::filesystem::path& path);
  void MaybeFlush() {
    if (buf.size() >= (1u << 20)) Flush();
  }
  void Flush();
  bool Close();
};

}  // namespace gen

#endif  // BENCH_GEN_JSON_WRITER_H_
