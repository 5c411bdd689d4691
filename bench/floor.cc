// Reads every cache file of the newest month of both roots and parses each
// once with simdjson: the least that any comparison of the two caches costs.
//
// Usage: floor -live ROOT -go ROOT [-ondemand]
// Prints the number of entries of all "releases" arrays, the number of files
// and their bytes. The default parse builds the whole document and so checks
// all of it, UTF-8 included; -ondemand instead walks every release and reads
// each of its string values, skipping everything else.
//
// Only what any reader of these files needs is done, each the cheapest way:
// directories listed with readdir, each file opened relative to its
// directory, checked to be a regular file with fstat and read with one read
// of its size into one buffer (month_files.h), parsed by one reused parser.
// Nothing is freed and taken anew from file to file: the read buffer grows
// by moving its pages, and the parser is given room for 64 MiB files at
// the start (address space only: it is touched as files need it), so that
// only a file larger than that makes it take new buffers, twice as large.
// Both lie on huge pages as the tool's buffers do (huge_new.cc), so page
// faults no longer follow the largest file's size.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "bench/month_files.h"
#include "internal/memory/padded_buffer.h"
#include "simdjson.h"

namespace {

static_assert(memory::PaddedBuffer::kPadding >= simdjson::SIMDJSON_PADDING);

struct Counts {
  int64_t releases = 0;
  int64_t textBytes = 0;
};

// Room in `parser` for a document of `size` bytes: capacity that only
// grows, first to kFirstCapacity, then by doubling.
template <class Parser>
bool MakeRoom(Parser& parser, size_t size) {
  constexpr size_t kFirstCapacity = size_t{64} << 20;
  if (size <= parser.capacity()) return true;
  const size_t room = std::max({size, 2 * parser.capacity(), kFirstCapacity});
  return parser.allocate(room) == simdjson::SUCCESS;
}

bool ParseWhole(simdjson::dom::parser& parser, const char* text, size_t len,
                Counts& counts) {
  simdjson::dom::element doc;
  if (parser.parse(text, len, false).get(doc)) return false;
  simdjson::dom::object top;
  if (doc.get_object().get(top)) return doc.is_null();
  for (simdjson::dom::key_value_pair field : top) {
    if (field.key != "releases") continue;
    simdjson::dom::array releases;
    if (field.value.get_array().get(releases)) continue;
    for (simdjson::dom::element release : releases) {
      (void)release;
      ++counts.releases;
    }
  }
  return true;
}

bool WalkReleases(simdjson::ondemand::parser& parser, const char* text,
                  size_t len, Counts& counts) {
  simdjson::ondemand::document doc;
  if (parser.iterate(text, len, len + simdjson::SIMDJSON_PADDING).get(doc)) {
    return false;
  }
  simdjson::ondemand::object top;
  if (doc.get_object().get(top)) return false;
  for (auto field : top) {
    std::string_view key;
    if (field.unescaped_key().get(key)) return false;
    simdjson::ondemand::value value;
    if (field.value().get(value)) return false;
    if (key != "releases") continue;
    simdjson::ondemand::array releases;
    if (value.get_array().get(releases)) return false;
    for (auto element : releases) {
      simdjson::ondemand::object release;
      if (element.get_object().get(release)) return false;
      for (auto f : release) {
        std::string_view k;
        if (f.unescaped_key().get(k)) return false;
        simdjson::ondemand::value v;
        if (f.value().get(v)) return false;
        simdjson::ondemand::json_type type;
        if (v.type().get(type)) return false;
        if (type == simdjson::ondemand::json_type::string) {
          std::string_view s;
          if (v.get_string().get(s)) return false;
          counts.textBytes += static_cast<int64_t>(s.size());
        }
      }
      ++counts.releases;
    }
  }
  return true;
}

struct Readers {
  memory::PaddedBuffer buf;
  simdjson::dom::parser dom;
  simdjson::ondemand::parser ondemand;
  bool useOndemand = false;
};

bool Parse(Readers& readers, const char* text, size_t size, Counts& counts) {
  if (readers.useOndemand) {
    return MakeRoom(readers.ondemand, size) &&
           WalkReleases(readers.ondemand, text, size, counts);
  }
  return MakeRoom(readers.dom, size) &&
         ParseWhole(readers.dom, text, size, counts);
}

}  // namespace

int main(int argc, char** argv) {
  std::string live = "./LIVE_cache", go = "./_cache";
  Readers readers;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    auto value = [&](std::string_view flag, std::string& out) {
      if (arg == flag && i + 1 < argc) {
        out = argv[++i];
        return true;
      }
      if (arg.size() > flag.size() && arg.substr(0, flag.size()) == flag &&
          arg[flag.size()] == '=') {
        out = std::string(arg.substr(flag.size() + 1));
        return true;
      }
      return false;
    };
    if (value("-live", live) || value("-go", go)) continue;
    if (arg == "-ondemand") {
      readers.useOndemand = true;
      continue;
    }
    std::fprintf(stderr, "usage: floor -live ROOT -go ROOT [-ondemand]\n");
    return 2;
  }
  const std::string liveMonth = bench::NewestMonth(live);
  if (liveMonth.empty()) {
    std::fprintf(stderr, "floor: no month directories found in %s\n",
                 live.c_str());
    return 1;
  }
  Counts counts;
  bench::FileCounts files;
  auto parse = [&](const char* text, size_t size) {
    return Parse(readers, text, size, counts);
  };
  bench::ReadMonth(live + "/" + liveMonth, readers.buf, files, parse);
  const std::string goMonth = bench::NewestMonth(go);
  if (!goMonth.empty()) {
    bench::ReadMonth(go + "/" + goMonth, readers.buf, files, parse);
  }
  std::printf("releases %lld files %lld bytes %lld absent %lld\n",
              static_cast<long long>(counts.releases),
              static_cast<long long>(files.files),
              static_cast<long long>(files.bytes),
              static_cast<long long>(files.absent));
  if (readers.useOndemand) {
    std::printf("string bytes %lld\n",
                static_cast<long long>(counts.textBytes));
  }
  return 0;
}
