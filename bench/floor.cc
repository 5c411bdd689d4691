// Reads every cache file of the newest month of both roots and parses each
// once with simdjson: the least that any comparison of the two caches costs.
//
// Usage: floor -live ROOT -go ROOT [-ondemand]
// Prints the number of entries of all "releases" arrays, the number of files
// and their bytes. The default parse builds the whole document and so checks
// all of it; -ondemand instead walks every release and reads each of its
// string values, skipping everything else.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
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
  int64_t textBytes = 0;
};

// The newest month directory of a root, chosen as the command chooses it:
// a directory by its own type whose name is 7 bytes with "-" fifth.
std::string NewestMonth(const fs::path& root) {
  std::error_code ec;
  std::string best;
  fs::directory_iterator it(root, ec);
  if (ec) return best;
  for (const fs::directory_entry& entry : it) {
    const std::string name = entry.path().filename().string();
    if (name.size() != 7 || name[4] != '-') continue;
    if (!fs::is_directory(entry.symlink_status(ec)) || ec) continue;
    if (name > best) best = name;
  }
  return best;
}

// Reads the whole file into buf, leaving the padding the parser needs
// after it. Returns the length read.
std::optional<size_t> ReadPadded(const fs::path& path, std::string& buf) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  const size_t size = static_cast<size_t>(st.st_size);
  if (buf.size() < size + simdjson::SIMDJSON_PADDING) {
    buf.resize(size + simdjson::SIMDJSON_PADDING);
  }
  size_t got = 0;
  while (got < size) {
    const ssize_t n = ::read(fd, buf.data() + got, size - got);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  if (got != size) return std::nullopt;
  return size;
}

bool ParseWhole(simdjson::dom::parser& parser, const std::string& buf,
                size_t len, Counts& counts) {
  simdjson::dom::element doc;
  if (parser.parse(buf.data(), len, false).get(doc)) return false;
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

bool WalkReleases(simdjson::ondemand::parser& parser, const std::string& buf,
                  size_t len, Counts& counts) {
  simdjson::ondemand::document doc;
  if (parser.iterate(buf.data(), len, buf.size()).get(doc)) return false;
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
          std::string_view text;
          if (v.get_string().get(text)) return false;
          counts.textBytes += static_cast<int64_t>(text.size());
        }
      }
      ++counts.releases;
    }
  }
  return true;
}

void ReadMonth(const fs::path& dir, bool ondemand, Counts& counts) {
  simdjson::dom::parser domParser;
  simdjson::ondemand::parser ondemandParser;
  std::string buf;
  std::error_code ec;
  fs::directory_iterator it(dir, ec);
  if (ec) return;
  for (const fs::directory_entry& entry : it) {
    const std::string name = entry.path().filename().string();
    if (name.size() < 5 || name.compare(name.size() - 5, 5, ".json") != 0) {
      continue;
    }
    const std::optional<size_t> len = ReadPadded(entry.path(), buf);
    if (!len) {
      ++counts.absent;
      continue;
    }
    ++counts.files;
    counts.bytes += static_cast<int64_t>(*len);
    const bool ok = ondemand ? WalkReleases(ondemandParser, buf, *len, counts)
                             : ParseWhole(domParser, buf, *len, counts);
    if (!ok) ++counts.absent;
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string live = "./LIVE_cache", go = "./_cache";
  bool ondemand = false;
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
      ondemand = true;
      continue;
    }
    std::fprintf(stderr, "usage: floor -live ROOT -go ROOT [-ondemand]\n");
    return 2;
  }
  const std::string liveMonth = NewestMonth(live);
  if (liveMonth.empty()) {
    std::fprintf(stderr, "floor: no month directories found in %s\n",
                 live.c_str());
    return 1;
  }
  Counts counts;
  ReadMonth(fs::path(live) / liveMonth, ondemand, counts);
  const std::string goMonth = NewestMonth(go);
  if (!goMonth.empty()) ReadMonth(fs::path(go) / goMonth, ondemand, counts);
  std::printf("releases %lld files %lld bytes %lld absent %lld\n",
              static_cast<long long>(counts.releases),
              static_cast<long long>(counts.files),
              static_cast<long long>(counts.bytes),
              static_cast<long long>(counts.absent));
  if (ondemand) {
    std::printf("string bytes %lld\n",
                static_cast<long long>(counts.textBytes));
  }
  return 0;
}
