// Checks the reference reader against the expected outcomes of the JSON
// conformance suite (and the packaged parser too, where one is built in),
// and the command's reader against the reference reader on the same
// documents. fuzz/run runs it before the fuzz targets, since a wrong
// oracle would hide faults rather than find them.
//
// Usage: oracle_suite DIR   (testdata/json-suite)
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/json_writer.h"
#include "fuzz/packaged_json.h"
#include "fuzz/reference_reader.h"
#include "internal/memory/padded_buffer.h"
#include "reader/json_reader.h"

namespace {

// The implementation-defined files that are no UTF-8 JSON text outside
// strings (a byte-order mark, or UTF-16); every other one is valid syntax.
const std::set<std::string> kNotJsonImplementationDefined = {
    "i_string_UTF-16LE_with_BOM.json",
    "i_string_utf16BE_no_BOM.json",
    "i_string_utf16LE_no_BOM.json",
    "i_structure_UTF-8_BOM_empty_object.json",
};

std::string readBytes(const std::filesystem::path& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

struct tally {
  int files = 0;
  int documents = 0;
  int secondOpinions = 0;
  int faults = 0;
};

void fault(tally& t, const std::string& file, const char* what) {
  std::fprintf(stderr, "oracle_suite: %s: %s\n", file.c_str(), what);
  ++t.faults;
}

// The two readers on one document give the same answer.
void compareReaders(const std::string& doc, const std::string& file, tally& t) {
  ++t.documents;
  const decodeResult tuned = decodeCacheFile(memory::PaddedBuffer(doc));
  const decodeResult plain =
      reference::decodeCacheFile(memory::PaddedBuffer(doc));
  if (tuned.Failure != plain.Failure || tuned.Offset != plain.Offset ||
      tuned.Entry.has_value() != plain.Entry.has_value() ||
      (tuned.Entry && !fuzzjson::SameReleases(*tuned.Entry, *plain.Entry))) {
    fault(t, file, "the command's reader and the reference reader differ");
  }
}

void checkFile(const std::filesystem::path& path, bool json, tally& t) {
  const std::string name = path.filename().string();
  const std::string content = readBytes(path);
  ++t.files;
  if (reference::IsJsonText(content) != json) {
    fault(t, name,
          json ? "valid JSON read as invalid" : "invalid JSON read as valid");
  }
  if (packaged::IsWellFormedUtf8(content).value_or(false)) {
    const std::optional<bool> second = packaged::IsJsonText(content);
    if (second) ++t.secondOpinions;
    if (second && *second != json)
      fault(t, name, "the packaged parser differs");
  }
  compareReaders(content, name, t);
  // As an ignored value any kind is welcome, so a document is present
  // exactly when the file is a JSON text, and absent only for its syntax,
  // its depth, or (where it closes the top-level object early) trailing
  // text.
  const std::pair<std::string, std::string> around[] = {
      {"{\"x\": ", "}"},
      {"{\"releases\": [{\"x\": ", "}]}"},
  };
  for (const auto& [before, after] : around) {
    std::string doc = before;
    doc += content;
    doc += after;
    const decodeResult r =
        reference::decodeCacheFile(memory::PaddedBuffer(doc));
    const decodeFailure f = r.Failure;
    const bool syntaxFault =
        f == decodeFailure::kSyntax || f == decodeFailure::kTruncated ||
        f == decodeFailure::kTooDeep ||
        (after == "}" && f == decodeFailure::kTrailingText);
    if (r.Entry.has_value() != json) {
      fault(t, name, json ? "absent as a value" : "present as a value");
    } else if (!json && !syntaxFault) {
      fault(t, name, "absent as a value for a reason other than syntax");
    }
    compareReaders(doc, name, t);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: oracle_suite DIR\n");
    return 2;
  }
  std::vector<std::filesystem::path> files;
  std::error_code error;
  for (const auto& entry :
       std::filesystem::directory_iterator(argv[1], error)) {
    const std::string name = entry.path().filename().string();
    if (name.size() > 2 && name[1] == '_' && name.ends_with(".json") &&
        (name[0] == 'y' || name[0] == 'n' || name[0] == 'i')) {
      files.push_back(entry.path());
    }
  }
  if (error || files.empty()) {
    std::fprintf(stderr, "oracle_suite: no suite files in %s\n", argv[1]);
    return 2;
  }
  std::sort(files.begin(), files.end());
  tally t;
  for (const auto& path : files) {
    const std::string name = path.filename().string();
    const bool json =
        name[0] == 'y' ||
        (name[0] == 'i' && !kNotJsonImplementationDefined.count(name));
    checkFile(path, json, t);
  }
  std::printf(
      "oracle_suite: %d files, %d documents, %d second opinions, %d faults\n",
      t.files, t.documents, t.secondOpinions, t.faults);
  return t.faults == 0 ? 0 : 1;
}
