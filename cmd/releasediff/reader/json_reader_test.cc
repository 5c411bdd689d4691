#include "reader/json_reader.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <forward_list>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

// Names the reasons in failure messages.
static void PrintTo(decodeFailure f, std::ostream* os) {
  constexpr const char* kNames[] = {
      "kNone",        "kEmpty",     "kByteOrderMark", "kSyntax",
      "kTruncated",   "kTooDeep",   "kTopLevelKind",  "kReleasesKind",
      "kReleaseKind", "kFieldKind", "kTrailingText",
  };
  *os << kNames[static_cast<int>(f)];
}

namespace {

using namespace std::string_literals;
using enum decodeFailure;

using fields = std::array<std::string, 9>;

decodeResult decodeText(std::string_view json) {
  return decodeCacheFile(memory::PaddedBuffer(json));
}

std::optional<cacheEntry> decode(std::string_view json) {
  return decodeText(json).Entry;
}

// The nine fields of every release, in record order.
std::vector<fields> releasesOf(const cacheEntry& e) {
  std::vector<fields> out;
  for (const cacheRelease& r : e.Releases) {
    out.push_back(
        {std::string(r.Name), std::string(r.Filename), std::string(r.Version),
         std::string(r.Download), std::string(r.Channel), std::string(r.OS),
         std::string(r.Arch), std::string(r.Libc), std::string(r.Ext)});
  }
  return out;
}

// The Name of the single release of `json`, or "<absent>".
std::string onlyName(const std::string& json) {
  const auto e = decode(json);
  if (!e) return "<absent>";
  if (e->Releases.size() != 1)
    return "<releases: " + std::to_string(e->Releases.size()) + ">";
  return std::string(e->Releases[0].Name);
}

// The start of a document, short enough for a failure message.
std::string shown(const std::string& json) {
  return json.size() <= 200 ? json : json.substr(0, 200) + "...";
}

// The reader stops at the first fault, so the text before the place it
// gave up must read alike: stopping at its end (or holding nothing but white
// space), or, before trailing text, present.
void expectPrefixAgrees(const std::string& json, const decodeResult& r) {
  if (r.Failure == kEmpty) return;
  const std::string prefix = json.substr(0, r.Offset);
  const decodeResult p = decodeText(prefix);
  if (r.Failure == kTrailingText) {
    EXPECT_EQ(p.Failure, kNone) << "prefix: " << shown(prefix);
    return;
  }
  if (p.Failure == kEmpty) {
    EXPECT_EQ(prefix.find_first_not_of(" \t\r\n"), std::string::npos);
    return;
  }
  EXPECT_EQ(p.Failure, kTruncated) << "prefix: " << shown(prefix);
  EXPECT_EQ(p.Offset, r.Offset) << "prefix: " << shown(prefix);
}

// One document and what the reader must make of it: a present file with
// its number of releases, or a rejection, its reason and the text from the
// byte where the reader gave up.
struct readCase {
  std::string json;
  decodeFailure failure = kNone;
  std::string from;
  std::size_t releases = 0;
};

readCase present(std::string json, std::size_t releases = 0) {
  return {std::move(json), kNone, "", releases};
}

readCase rejected(std::string json, decodeFailure why, std::string from) {
  return {std::move(json), why, std::move(from), 0};
}

// Checks the case and the agreement of the text before its fault.
void expectCase(const readCase& c) {
  const decodeResult r = decodeText(c.json);
  const std::string input = shown(c.json);
  EXPECT_EQ(r.Failure, c.failure) << "input: " << input;
  ASSERT_EQ(r.Entry.has_value(), r.Failure == kNone) << "input: " << input;
  if (r.Entry) {
    EXPECT_EQ(r.Entry->Releases.size(), c.releases) << "input: " << input;
    return;
  }
  if (c.failure == kNone) return;
  ASSERT_TRUE(c.json.ends_with(c.from)) << "case is wrong: " << input;
  EXPECT_EQ(r.Offset, c.json.size() - c.from.size())
      << "input: " << input
      << "\nstopped before: " << shown(c.json.substr(r.Offset));
  expectPrefixAgrees(c.json, r);
}

void expectCases(const std::vector<readCase>& cases) {
  for (const readCase& c : cases) expectCase(c);
}

TEST(DecodeCacheTest, KindsAtEachLevel) {
  expectCases({
      // Top level.
      present("null"),
      present("{}"),
      rejected("[]", kTopLevelKind, "[]"),
      rejected("[{\"releases\":[]}]", kTopLevelKind, "[{\"releases\":[]}]"),
      rejected("\"releases\"", kTopLevelKind, "\"releases\""),
      rejected("0", kTopLevelKind, "0"),
      rejected("true", kTopLevelKind, "true"),
      rejected("false", kTopLevelKind, "false"),
      // "releases".
      present(R"({"releases":null})"),
      present(R"({"releases":[]})"),
      rejected(R"({"releases":{}})", kReleasesKind, "{}}"),
      rejected(R"({"releases":"x"})", kReleasesKind, R"("x"})"),
      rejected(R"({"releases":1})", kReleasesKind, "1}"),
      rejected(R"({"releases":true})", kReleasesKind, "true}"),
      rejected(R"({"releases":false})", kReleasesKind, "false}"),
      // Elements of "releases".
      present(R"({"releases":[null]})", 1),
      present(R"({"releases":[{}]})", 1),
      present(R"({"releases":[{},null,{}]})", 3),
      rejected(R"({"releases":[[]]})", kReleaseKind, "[]]}"),
      rejected(R"({"releases":["go"]})", kReleaseKind, R"("go"]})"),
      rejected(R"({"releases":[1]})", kReleaseKind, "1]}"),
      rejected(R"({"releases":[true]})", kReleaseKind, "true]}"),
      rejected(R"({"releases":[{}, false]})", kReleaseKind, "false]}"),
      // Field values.
      present(R"({"releases":[{"name":null}]})", 1),
      present(R"({"releases":[{"name":"x"}]})", 1),
      rejected(R"({"releases":[{"version":1}]})", kFieldKind, "1}]}"),
      rejected(R"({"releases":[{"version":-1.5e3}]})", kFieldKind, "-1.5e3}]}"),
      rejected(R"({"releases":[{"os":true}]})", kFieldKind, "true}]}"),
      rejected(R"({"releases":[{"arch":false}]})", kFieldKind, "false}]}"),
      rejected(R"({"releases":[{"libc":[]}]})", kFieldKind, "[]}]}"),
      rejected(R"({"releases":[{"ext":{}}]})", kFieldKind, "{}}]}"),
      rejected(R"({"releases":[{"channel":["stable"]}]})", kFieldKind,
               R"(["stable"]}]})"),
      // One bad field value spoils the whole file.
      rejected(
          R"({"releases":[{"name":"a"},{"name":"b","version":2},{"name":"c"}]})",
          kFieldKind, R"(2},{"name":"c"}]})"),
      // A token that is no value is a syntax error, not a wrong kind.
      rejected(R"({"releases":[{"version":1.}]})", kSyntax, "}]}"),
      rejected(R"({"releases":[{"os":tru}]})", kSyntax, "}]}"),
      rejected(R"({"releases":[{"os":nul}]})", kSyntax, "}]}"),
      rejected(R"({"releases":[x]})", kSyntax, "x]}"),
      rejected(R"({"releases":-})", kSyntax, "}"),
      rejected("fals", kTruncated, ""),
      // Unknown keys take values of any kind, at either level.
      present(
          R"({"x":1,"y":"s","z":[1,{"a":null}],"w":{"b":[]},"t":true,"f":false,"n":null})"),
      present(
          R"({"releases":[{"date":"2024-01-01","size":12345,"lts":true,"beta":false,"hash":null,"tags":["a",1],"meta":{"k":[{}]}}]})",
          1),
      // Inside a release, "releases" is just another unknown key.
      present(R"({"releases":[{"releases":5,"name":"a"}]})", 1),
      present(R"({"releases":[{"releases":[{"name":1}]}]})", 1),
      // A top-level field key is unknown there.
      present(R"({"name":5,"os":[]})"),
  });
}

TEST(DecodeCacheTest, SyntaxWhiteSpaceAndTrailingText) {
  expectCases({
      rejected("", kEmpty, ""),
      rejected(" \t\r\n", kEmpty, ""),
      present(" \t\r\n{}\r\n\t "),
      present("\nnull\n"),
      present("{ \"releases\" : [ { \"name\" : \"a\" } , null ] }", 2),
      // Around a release member's colon and comma: the compact and the
      // indented spellings are told by a word test, any other by a scan.
      present("{\"releases\":[{\"name\":  \"a\",\"os\":\t\"b\"}]}", 1),
      present("{\"releases\":[{\"name\" :\"a\" ,\"os\": \"b\", \"x\":1}]}", 1),
      rejected("{\"releases\":[{\"name\": :\"a\"}]}", kSyntax, ":\"a\"}]}"),
      rejected("{\"releases\":[{\"size\": :1}]}", kSyntax, ":1}]}"),
      rejected("{\"releases\":[{\"name\":\"a\",,\"os\":\"b\"}]}", kSyntax,
               ",\"os\":\"b\"}]}"),
      rejected("{\"releases\":[{\"size\":1,\n}]}", kSyntax, "}]}"),
      rejected("\f{}", kSyntax, "\f{}"),
      rejected("{}\v", kTrailingText, "\v"),
      rejected("{\xC2\xA0}", kSyntax, "\xC2\xA0}"),
      rejected("\xEF\xBB\xBF{}", kByteOrderMark, "\xEF\xBB\xBF{}"),
      rejected("\xEF\xBB\xBFnull", kByteOrderMark, "\xEF\xBB\xBFnull"),
      rejected(" \xEF\xBB\xBF{}", kSyntax, "\xEF\xBB\xBF{}"),
      rejected("{}x", kTrailingText, "x"),
      rejected("{}}", kTrailingText, "}"),
      rejected("{},", kTrailingText, ","),
      rejected("{}{}", kTrailingText, "{}"),
      rejected("null null", kTrailingText, "null"),
      rejected("nullx", kTrailingText, "x"),
      rejected("{} // note", kTrailingText, "// note"),
      rejected("/* note */ {}", kSyntax, "/* note */ {}"),
      rejected("{}\0"s, kTrailingText, "\0"s),
      rejected("\0{}"s, kSyntax, "\0{}"s),
      rejected("{\0}"s, kSyntax, "\0}"s),
      rejected("{}\0 "s, kTrailingText, "\0 "s),
      rejected("{\x80}", kSyntax, "\x80}"),
      rejected("nul", kTruncated, ""),
      rejected("NULL", kSyntax, "NULL"),
      rejected("{", kTruncated, ""),
      rejected("{\"releases\":[", kTruncated, ""),
      rejected("{\"releases\":[{}", kTruncated, ""),
      rejected("{\"releases\":[{}]", kTruncated, ""),
      rejected("{\"releases\":[{\"name\":", kTruncated, ""),
      rejected("{\"x\":[1,{\"a\":", kTruncated, ""),
      rejected("{\"a\"}", kSyntax, "}"),
      rejected("{\"a\" 1}", kSyntax, "1}"),
      rejected("{\"a\":}", kSyntax, "}"),
      rejected("{\"a\"::1}", kSyntax, ":1}"),
      rejected("{\"a\":1,}", kSyntax, "}"),
      rejected("{,\"a\":1}", kSyntax, ",\"a\":1}"),
      rejected("{\"a\":1,,\"b\":2}", kSyntax, ",\"b\":2}"),
      rejected("{\"a\":1 \"b\":2}", kSyntax, "\"b\":2}"),
      rejected("{'a':1}", kSyntax, "'a':1}"),
      rejected("{a:1}", kSyntax, "a:1}"),
      rejected("{1:1}", kSyntax, "1:1}"),
      rejected("{\"releases\":[{},]}", kSyntax, "]}"),
      rejected("{\"releases\":[,{}]}", kSyntax, ",{}]}"),
      rejected("{\"releases\":[{} {}]}", kSyntax, "{}]}"),
      rejected("{\"releases\":[{\"name\":\"a\",}]}", kSyntax, "}]}"),
      rejected("{\"releases\":[{\"name\" \"a\"}]}", kSyntax, "\"a\"}]}"),
      rejected("{\"releases\":[{\"name\":\"a\"]}", kSyntax, "]}"),
      rejected("{\"releases\":[}", kSyntax, "}"),
      rejected("{\"x\":[1,]}", kSyntax, "]}"),
      rejected("{\"x\":[1 2]}", kSyntax, "2]}"),
      rejected("{\"x\":[1}", kSyntax, "}"),
      rejected("{\"x\":{\"a\":1]}", kSyntax, "]}"),
      rejected("{\"x\":{\"a\"}}", kSyntax, "}}"),
      rejected("{\"x\":{1:2}}", kSyntax, "1:2}}"),
      rejected("{\"x\":[tru]}", kSyntax, "]}"),
      rejected("{\"x\":True}", kSyntax, "True}"),
      rejected("{\"x\":fals}", kSyntax, "}"),
      rejected("{\"x\":nulll}", kSyntax, "l}"),
      rejected("{\"x\":undefined}", kSyntax, "undefined}"),
  });
}

// The reader checks a run of white space in the release list against the
// run that stood at the same place before. Runs that match it, start like
// it and go on, are shorter, or are longer than it can remember must all
// read alike, and a byte that is no white space right after a matching run
// must still be refused.
TEST(DecodeCacheTest, WhiteSpaceThatChangesFromReleaseToRelease) {
  const std::vector<std::string> runs = {
      "\n      ", "\n      ", "\n       ",          "\n     ", "",
      " ",        "\r\n\t",   std::string(40, ' '), "\n      "};
  std::string json = "{\"releases\":[";
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const std::string& w = runs[i];
    const std::string& v = runs[(i + 3) % runs.size()];
    if (i > 0) json += w + "," + v;
    json += "{" + w + "\"name\"" + v + ":" + w + "\"n" + std::to_string(i) +
            "\"" + v + "," + w + "\"os\":\"x\"" + w + "}" + v;
  }
  json += "]}";
  const auto e = decode(json);
  ASSERT_TRUE(e.has_value());
  ASSERT_EQ(e->Releases.size(), runs.size());
  for (std::size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(e->Releases[i].Name, "n" + std::to_string(i));
    EXPECT_EQ(e->Releases[i].OS, "x");
  }
  const std::string indent = "\n      ";
  const std::string twice = "{\"releases\":[{" + indent + "\"os\":\"x\"," +
                            indent + "\"os\":\"y\"," + indent;
  expectCases({
      rejected(twice + "\v\"ext\":\"z\"}]}", kSyntax, "\v\"ext\":\"z\"}]}"),
      rejected(twice + "\0\"ext\":\"z\"}]}"s, kSyntax, "\0\"ext\":\"z\"}]}"s),
      rejected(twice, kTruncated, ""),
  });
}

TEST(DecodeCacheTest, NumbersInSkippedValues) {
  const std::vector<std::string> valid = {
      "0",
      "-0",
      "1",
      "-1",
      "10",
      "1234567890",
      "0.5",
      "-0.0",
      "1.25",
      "1e5",
      "1E5",
      "1e+5",
      "1e-5",
      "0e0",
      "-0.0E-0",
      "1.5e300",
      "1e999",
      "-1e-999",
      "123456789012345678901234567890",
      "0.00000000000000000000001",
  };
  const std::vector<std::string> invalid = {
      "01",   "-01",   "00",    "+1",           ".5",    "-.5",       "1.",
      "1.e5", "1e",    "1e+",   "1E-",          "-",     "--1",       "- 1",
      "0x1",  "0x",    "NaN",   "-NaN",         "Inf",   "-Infinity", "1.5.5",
      "1ee5", "1e5.5", "1_000", "\xEF\xBC\x91", "1e+-1", "0.e1",      "2.e-3",
  };
  std::vector<readCase> cases;
  for (const std::string& n : valid) {
    cases.push_back(present("{\"x\":" + n + "}"));
    cases.push_back(present("{\"x\":[" + n + "," + n + "]}"));
    cases.push_back(present("{\"releases\":[{\"size\":" + n + "}]}", 1));
  }
  expectCases(cases);
  // A bad number is a syntax error inside it or right after it.
  const std::pair<std::string, std::string> around[] = {
      {"{\"x\":", "}"},
      {"{\"x\":[", "]}"},
      {"{\"releases\":[{\"size\":", "}]}"},
  };
  for (const std::string& n : invalid) {
    for (const auto& [before, after] : around) {
      const std::string json = before + n + after;
      const decodeResult r = decodeText(json);
      EXPECT_EQ(r.Failure, kSyntax) << json;
      EXPECT_GE(r.Offset, before.size()) << json;
      EXPECT_LE(r.Offset, before.size() + n.size()) << json;
      expectPrefixAgrees(json, r);
    }
  }
}

TEST(DecodeCacheTest, AllNineFieldsInOrder) {
  const auto e = decode(R"({
    "releases": [
      {"name": "go1.22.0.linux-amd64.tar.gz", "_filename": "go/go1.22.0.linux-amd64.tar.gz",
       "version": "go1.22.0", "download": "https://example.com/go.tgz", "channel": "stable",
       "os": "linux", "arch": "amd64", "libc": "gnu", "ext": "tar.gz", "date": "2024-02-06"},
      null,
      {"ext": "zip", "name": "b"},
      {}
    ]
  })");
  ASSERT_TRUE(e.has_value());
  const std::vector<fields> want = {
      {"go1.22.0.linux-amd64.tar.gz", "go/go1.22.0.linux-amd64.tar.gz",
       "go1.22.0", "https://example.com/go.tgz", "stable", "linux", "amd64",
       "gnu", "tar.gz"},
      {},
      {"b", "", "", "", "", "", "", "", "zip"},
      {},
  };
  EXPECT_EQ(releasesOf(*e), want);
}

TEST(DecodeCacheTest, DuplicateKeys) {
  struct dupCase {
    std::string json;
    std::vector<std::string> names;  // Name of each release
  };
  const dupCase cases[] = {
      {R"({"releases":[{"name":"a","name":"b"}]})", {"b"}},
      {R"({"releases":[{"name":"a","name":null}]})", {"a"}},
      {R"({"releases":[{"name":null,"name":"b"}]})", {"b"}},
      {R"({"releases":[{"name":"a","NAME":"b"}]})", {"b"}},
      {R"({"releases":[{"Name":"a","name":"b","nAmE":"c"}]})", {"c"}},
      {R"({"releases":[{"name":"a","NAME":null}]})", {"a"}},
      {R"({"releases":[{"name":"a","name":"\u00e9"}]})", {"\xC3\xA9"}},
      {R"({"releases":[{"name":"\u00e9","name":"x"}]})", {"x"}},
      // A later top-level "releases" replaces the earlier one entirely.
      {R"({"releases":[{"name":"a"},{"name":"b"}],"releases":[{"name":"c"}]})",
       {"c"}},
      {R"({"releases":[{"name":"a"}],"Releases":[{"version":"1"}]})", {""}},
      {R"({"releases":[{"name":"a"}],"releases":null})", {}},
      {R"({"releases":[{"name":"a"}],"releases":[]})", {}},
      {R"({"releases":null,"releases":[{"name":"a"}]})", {"a"}},
      {R"({"releases":[{"name":"a"}],"other":1})", {"a"}},
  };
  for (const dupCase& c : cases) {
    const auto e = decode(c.json);
    ASSERT_TRUE(e.has_value()) << c.json;
    std::vector<std::string> names;
    for (const cacheRelease& r : e->Releases) names.emplace_back(r.Name);
    EXPECT_EQ(names, c.names) << c.json;
  }
  // A wrong kind under a duplicate still spoils the file.
  expectCases({
      rejected(R"({"releases":[{"name":"a","NAME":1}]})", kFieldKind, "1}]}"),
      rejected(R"({"releases":[],"releases":5})", kReleasesKind, "5}"),
  });
}

// Writes what a sink sees: "R" for a restart, "+name" for each release.
class eventSink final : public releaseSink {
 public:
  std::string events;
  void restart() override { events += "R"; }
  void take(const cacheRelease& r) override {
    events += "+" + std::string(r.Name);
  }
};

std::string sinkEvents(const std::string& json, decodeFailure& failure) {
  eventSink sink;
  memory::PaddedBuffer bytes(json);
  std::forward_list<std::string> decoded;
  failure = decodeReleases(bytes, decoded, sink).Failure;
  return sink.events;
}

// The comparison takes releases as they come, so it relies on a restart
// before every "releases" value and on receiving only whole releases.
TEST(DecodeReleasesTest, RestartsBeforeEachReleasesValueAndTakesWholeOnes) {
  struct sinkCase {
    std::string json;
    std::string events;
    decodeFailure failure;
  };
  const sinkCase cases[] = {
      {R"({"releases":[{"name":"a"},null,{}]})", "R+a++", kNone},
      // A field set by one release is empty in the next that leaves it out.
      {R"({"releases":[{"name":"a"},{"name":null},{"os":"x"}]})", "R+a++",
       kNone},
      {R"({"releases":[{"name":"a"}],"Releases":[{"name":"b"}]})", "R+aR+b",
       kNone},
      {R"({"releases":[{"name":"a"}],"releases":null})", "R+aR", kNone},
      {R"({"other":[{"name":"a"}]})", "", kNone},
      {R"({"releases":[{"name":"a"},{"name":"b")", "R+a", kTruncated},
      {R"({"releases":[{"name":"a"},{"name":"b","os":1}]})", "R+a", kFieldKind},
      {R"({"releases":[{"name":"a"}]} x)", "R+a", kTrailingText},
  };
  for (const sinkCase& c : cases) {
    decodeFailure failure = kNone;
    EXPECT_EQ(sinkEvents(c.json, failure), c.events) << c.json;
    EXPECT_EQ(failure, c.failure) << c.json;
  }
}

TEST(DecodeCacheTest, CaseFoldedKeys) {
  struct keyCase {
    std::string key;  // as written in the document, without quotes
    int field;        // index into `fields`, or -1 for an unknown key
  };
  const keyCase cases[] = {
      {"name", 0},
      {"NAME", 0},
      {"_filename", 1},
      {"_FileName", 1},
      {"filename", -1},
      {"VERSION", 2},
      {"ver\\u017fion", 2},   // U+017F folds to "s"
      {"ver\xC5\xBFion", 2},  // the same, unescaped
      {"Download", 3},
      {"CHANNEL", 4},
      {"os", 5},
      {"OS", 5},
      {"oS", 5},
      {"o\\u017f", 5},
      {"O\xC5\xBF", 5},
      {"\\u006f\\u0073", 5},  // escaped but exact
      {"\\u004F\\u0053", 5},
      {"ARCH", 6},
      {"Libc", 7},
      {"EXT", 8},
      {"e\\u0078t", 8},
      // Near misses.
      {"os ", -1},
      {" os", -1},
      {"o", -1},
      {"oss", -1},
      {"\\u00f3s", -1},         // ó is no o
      {"o\\u0073\\u0000", -1},  // trailing NUL
      {"o\xFFs", -1},           // invalid byte
      {"\xE2\x84\xAA"
       "ext",
       -1},  // KELVIN SIGN folds to k
      {"ext\xE2\x84\xAA", -1},
      {"nameX", -1},
      {"Releases", -1},  // only a top-level key
      {"", -1},
  };
  for (const keyCase& c : cases) {
    const std::string json =
        "{\"releases\":[{\"" + c.key + "\":\"v\",\"" + c.key + "x\":\"w\"}]}";
    const auto e = decode(json);
    ASSERT_TRUE(e.has_value()) << json;
    ASSERT_EQ(e->Releases.size(), 1u) << json;
    fields want{};
    if (c.field >= 0) want[static_cast<std::size_t>(c.field)] = "v";
    EXPECT_EQ(releasesOf(*e)[0], want) << json;
    // A field key, however written, refuses a value of the wrong kind.
    const std::string wrongKind = "{\"releases\":[{\"" + c.key + "\":7}]}";
    expectCase(c.field < 0 ? present(wrongKind, 1)
                           : rejected(wrongKind, kFieldKind, "7}]}"));
  }

  struct topCase {
    std::string key;
    bool isReleases;
  };
  const topCase topCases[] = {
      {"releases", true},
      {"Releases", true},
      {"RELEASES", true},
      {"relea\\u017fe\\u017f", true},
      {"RELEA\xC5\xBF"
       "ES",
       true},
      {"\\u0072eleases", true},
      {"release", false},
      {"releases_", false},
      {"_releases", false},
      // Told apart while ASCII, or folded from the first byte that is not.
      {"rElEaSeS", true},
      {"name", false},
      {"releasez", false},
      {"RELEASESS", false},
      {"r\u00e9leases", false},
      {"releases\u00e9", false},
      {"\u212Aeleases", false},  // KELVIN SIGN folds to k, not r
  };
  for (const topCase& c : topCases) {
    const std::string json = "{\"" + c.key + "\":[{\"OS\":\"linux\"}]}";
    const auto e = decode(json);
    ASSERT_TRUE(e.has_value()) << json;
    ASSERT_EQ(e->Releases.size(), c.isReleases ? 1u : 0u) << json;
    if (c.isReleases) {
      EXPECT_EQ(e->Releases[0].OS, "linux");
    }
  }
}

TEST(DecodeCacheTest, StringDecoding) {
  struct stringCase {
    std::string literal;  // the string as written between the quotes
    std::string want;     // decoded bytes
  };
  const std::string fffd = "\xEF\xBF\xBD";
  const stringCase cases[] = {
      {"", ""},
      {"abc", "abc"},
      {"\x7F", "\x7F"},
      {R"(\"\\\/\b\f\n\r\t)", "\"\\/\b\f\n\r\t"},
      {R"(a\/b)", "a/b"},
      {R"(\u0041\u00e9\u00E9\u20AC)", "A\xC3\xA9\xC3\xA9\xE2\x82\xAC"},
      {R"(\u0000)", "\0"s},
      {R"(a\u0000b)", "a\0b"s},
      {R"(\u007f\u0080\u07ff\u0800\uffff)",
       "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF"},
      // Surrogates.
      {R"(\uD83D\uDE00)", "\xF0\x9F\x98\x80"},
      {R"(\ud83d\ude00)", "\xF0\x9F\x98\x80"},
      {R"(\uD800\uDC00)", "\xF0\x90\x80\x80"},
      {R"(\uDBFF\uDFFF)", "\xF4\x8F\xBF\xBF"},
      {R"(\uD800\u0041)", fffd + "A"},
      {R"(\uD800\uD800\uDC00)", fffd + "\xF0\x90\x80\x80"},
      {R"(\uD800)", fffd},
      {R"(\uD800x)", fffd + "x"},
      {R"(\uD800\n)", fffd + "\n"},
      {R"(\uD800\\uDC00)", fffd + "\\uDC00"},
      {R"(\uDC00)", fffd},
      {R"(\uDFFF\uD800)", fffd + fffd},
      {R"(\uDd1e\uD834)", fffd + fffd},
      {R"(\uDADA)", fffd},
      {R"(\uD888\u1234)", fffd + "\xE1\x88\xB4"},
      {R"(\uD800\uE000)", fffd + "\xEE\x80\x80"},
      {R"(\uDBFF\uDBFF)", fffd + fffd},
      // Raw UTF-8: valid stays, each offending byte becomes U+FFFD.
      {"\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80",
       "\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80"},
      {"\xEF\xBF\xBD", fffd},
      {"\xFF", fffd},
      {"a\xFF"
       "b",
       "a" + fffd + "b"},
      {"\x81", fffd},
      {"\xC3", fffd},
      {"\xC3"
       "A",
       fffd + "A"},
      {"\xC0\xAF", fffd + fffd},
      {"\xE0\x80\xAF", fffd + fffd + fffd},
      {"\xED\xA0\x80", fffd + fffd + fffd},
      {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},
      {"\xF4\xBF\xBF\xBF", fffd + fffd + fffd + fffd},
      {"\xF5\x80", fffd + fffd},
      {"\xFC\x83\xBF\xBF\xBF\xBF", fffd + fffd + fffd + fffd + fffd + fffd},
      {"\xE6\x97\xA5\xD1\x88\xFA", "\xE6\x97\xA5\xD1\x88" + fffd},
      {"\xE0\xFF", fffd + fffd},
      {"\xE6\x97", fffd + fffd},
      {"\xF0\x9F\x98", fffd + fffd + fffd},
      // Escapes and invalid bytes together.
      {"\\n\xFF\\u0041", "\n" + fffd + "A"},
      {"\xFF\\n", fffd + "\n"},
      {"\xE9t\xE9\\u00e9", fffd + "t" + fffd + "\xC3\xA9"},
      {"ab\\\"\xFF\xC3\xA9\\uD800", "ab\"" + fffd + "\xC3\xA9" + fffd},
      // Runs longer than one scanning block, with the work at block edges.
      {std::string(15, 'a') + "\\n" + std::string(20, 'b'),
       std::string(15, 'a') + "\n" + std::string(20, 'b')},
      {std::string(16, 'a') + "\\t", std::string(16, 'a') + "\t"},
      {std::string(17, 'a') + "\\u00e9" + std::string(31, 'c'),
       std::string(17, 'a') + "\xC3\xA9" + std::string(31, 'c')},
      {std::string(40, 'x') + "\xFF", std::string(40, 'x') + fffd},
      {std::string(15, 'x') + "\xC3\xA9" + std::string(15, 'y'),
       std::string(15, 'x') + "\xC3\xA9" + std::string(15, 'y')},
      {std::string(15, 'x') + "\xE6\x97\xA5" + std::string(30, 'y') + "\\/",
       std::string(15, 'x') + "\xE6\x97\xA5" + std::string(30, 'y') + "/"},
      {std::string(100, '\xFF'),
       [&] {
         std::string s;
         for (int i = 0; i < 100; ++i) s += fffd;
         return s;
       }()},
  };
  for (const stringCase& c : cases) {
    const std::string json =
        "{\"releases\":[{\"name\":\"" + c.literal + "\"}]}";
    EXPECT_EQ(onlyName(json), c.want) << "literal: " << c.literal;
    // Keys decode by the same rules, so a field key may be written with
    // escapes; here the decoded key is unknown and skipped.
    EXPECT_EQ(onlyName("{\"releases\":[{\"" + c.literal + "\":\"k\"}]}"), "")
        << "key: " << c.literal;
  }
}

TEST(DecodeCacheTest, BadStringsSpoilTheFileEvenWhenSkipped) {
  constexpr std::size_t kRunsOn = std::string::npos;
  const struct {
    std::string text;  // between the quotes
    std::size_t at;    // its byte that cannot stand there, or kRunsOn
  } bad[] = {
      {R"(\x41)", 1},
      {R"(\a)", 1},
      {R"(\')", 1},
      {R"(\ )", 1},
      {R"(\0)", 1},
      {R"(\U0041)", 1},
      {R"(\u)", 2},  // the closing quote is no hex digit
      {R"(\u12)", 4},
      {R"(\u12G4)", 4},
      {R"(\u-123)", 2},
      {R"(\uD800\u)", 8},
      {R"(\uD800\uDC0)", 11},
      {R"(\uD800\uZZZZ)", 8},
      {R"(\)", kRunsOn},  // escapes the closing quote
      {"\t", 0},
      {"\n", 0},
      {"\r", 0},
      {"\x01", 0},
      {"\x1F", 0},
      {"a\0b"s, 1},
      {"\\\xC3\xA9", 1},
  };
  const std::pair<std::string, std::string> around[] = {
      {"{\"releases\":[{\"name\":\"", "\"}]}"},
      {"{\"releases\":[{\"x\":\"", "\"}]}"},
      {"{\"releases\":[{\"", "\":1}]}"},
      // A release key whose first byte starts no field key is only
      // validated, not decoded.
      {"{\"releases\":[{\"x", "\":1}]}"},
      {"{\"releases\":[{\"N", "\":1}]}"},
      {"{\"x\":[\"", "\"]}"},
      {"{\"x\":{\"", "\":1}}"},
      {"{\"", "\":1}"},
  };
  for (const auto& b : bad) {
    for (const auto& [before, after] : around) {
      const std::string json = before + b.text + after;
      expectCase(b.at == kRunsOn ? rejected(json, kTruncated, "")
                                 : rejected(json, kSyntax,
                                            json.substr(before.size() + b.at)));
    }
  }
  // Unterminated strings, which run into the end of the data.
  for (const std::string& json :
       {"{\"releases\":[{\"name\":\"abc"s, "{\"releases\":[{\"name\":\"ab\\"s,
        "{\"x\":\"abc"s, "{\"x\":\"\\u00"s, "{\"abc"s,
        "{\"releases\":[{\"name\":\"" + std::string(70, 'a'),
        "{\"x\":\"" + std::string(70, '\xFF')}) {
    expectCase(rejected(json, kTruncated, ""));
  }
  // Raw bytes 0x80 and above are fine inside a string, decoded or skipped.
  EXPECT_TRUE(decode("{\"x\":\"\xFF\xC0\x80\xED\xA0\x80\"}"));
  EXPECT_TRUE(decode("{\"\xFF\":[\"\xFE\"]}"));
}

// A value of `depth` nested arrays, or of `depth` nested objects with the
// number 1 innermost.
std::string nested(std::size_t depth, bool objects) {
  std::string s;
  for (std::size_t i = 0; i < depth; ++i) s += objects ? "{\"a\":" : "[";
  s += objects ? "1" : "";
  for (std::size_t i = 0; i < depth; ++i) s += objects ? "}" : "]";
  return s;
}

TEST(DecodeCacheTest, DepthBound) {
  // The bracket that opens one level too many is where the reader stops.
  auto tooDeepAt = [](const std::string& json, std::size_t offset) {
    expectCase(rejected(json, kTooDeep, json.substr(offset)));
  };
  const std::string top = "{\"x\":";
  const std::string release = "{\"releases\":[{\"x\":";
  for (const bool objects : {false, true}) {
    const std::size_t level = objects ? 5 : 1;  // bytes that open one level
    // The top-level object is level 1, a release object level 3.
    EXPECT_TRUE(decode(top + nested(kMaxJsonDepth - 1, objects) + "}"));
    tooDeepAt(top + nested(kMaxJsonDepth, objects) + "}",
              top.size() + level * (kMaxJsonDepth - 1));
    EXPECT_TRUE(decode(release + nested(kMaxJsonDepth - 3, objects) + "}]}"));
    tooDeepAt(release + nested(kMaxJsonDepth - 2, objects) + "}]}",
              release.size() + level * (kMaxJsonDepth - 3));
    // Far too deep, closed or not, must not exhaust the stack.
    tooDeepAt(top + nested(200000, objects) + "}",
              top.size() + level * (kMaxJsonDepth - 1));
    const std::string open = nested(200000, objects).substr(0, 200000 * level);
    tooDeepAt(top + open, top.size() + level * (kMaxJsonDepth - 1));
  }
  // Braces without member names are wrong at the second one.
  expectCase(rejected(top + std::string(200000, '{'), kSyntax,
                      std::string(200000 - 1, '{')));
  // Empty containers count as a level too.
  const std::string deepEmptyObject =
      nested(kMaxJsonDepth - 2, false).insert(kMaxJsonDepth - 2, "{}");
  EXPECT_TRUE(decode(top + deepEmptyObject + "}"));
  tooDeepAt(
      top + nested(kMaxJsonDepth - 1, false).insert(kMaxJsonDepth - 1, "{}") +
          "}",
      top.size() + kMaxJsonDepth - 1);
  // Mixed nesting, and the depth of one skipped value does not carry over to
  // the next.
  std::string mixed;
  for (std::size_t i = 0; i < kMaxJsonDepth - 1; ++i)
    mixed += i % 2 ? "{\"k\":" : "[";
  std::string closing;
  for (std::size_t i = kMaxJsonDepth - 1; i-- > 0;)
    closing += i % 2 ? "}" : "]";
  const std::string deep = mixed + "null" + closing;
  EXPECT_TRUE(decode(top + deep + ",\"y\":" + deep +
                     ",\"releases\":[{\"name\":\"a\"}]}"));
}

TEST(DecodeCacheTest, ViewsSurviveMovesOfTheEntry) {
  // Plain, escaped and invalid text for every release, so that the views
  // point into the buffer and into the decoded store.
  std::string json = "{\"releases\":[";
  const int kReleases = 2000;
  for (int i = 0; i < kReleases; ++i) {
    if (i) json += ",";
    const std::string n = std::to_string(i);
    json += "{\"name\":\"plain" + n + "\",\"version\":\"esc\\u0041" + n +
            "\",\"os\":\"bad\xFF" + n + "\"}";
  }
  json += "]}";
  std::vector<cacheEntry> kept;
  for (int round = 0; round < 20; ++round) {
    auto e = decode(json);
    ASSERT_TRUE(e.has_value());
    kept.push_back(std::move(*e));
  }
  cacheEntry moved = std::move(kept.front());
  const cacheEntry* entries[] = {&moved, &kept.back()};
  for (const cacheEntry* e : entries) {
    ASSERT_EQ(e->Releases.size(), static_cast<std::size_t>(kReleases));
    for (int i = 0; i < kReleases; ++i) {
      const std::string n = std::to_string(i);
      const cacheRelease& r = e->Releases[static_cast<std::size_t>(i)];
      ASSERT_EQ(r.Name, "plain" + n);
      ASSERT_EQ(r.Version, "escA" + n);
      ASSERT_EQ(r.OS, "bad\xEF\xBF\xBD" + n);
    }
  }
}

// A buffer reused for a shorter file still holds the old bytes past the new
// end; the reader must stop at the end all the same.
TEST(DecodeCacheTest, DataEndsAtTheBufferSizeWhateverLayBeyond) {
  memory::PaddedBuffer bytes(R"({"x":"a"}   )");
  ASSERT_TRUE(bytes.Resize(7));  // {"x":"a
  const decodeResult cut = decodeCacheFile(std::move(bytes));
  EXPECT_EQ(cut.Failure, kTruncated);
  EXPECT_EQ(cut.Offset, 7u);
  memory::PaddedBuffer spaced("{}" + std::string(100, ' ') + "x");
  ASSERT_TRUE(spaced.Resize(2));
  EXPECT_EQ(decodeCacheFile(std::move(spaced)).Failure, kNone);
}

std::string readBytes(const std::filesystem::path& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

TEST(DecodeCacheTest, ConformanceSuite) {
  const std::filesystem::path dir =
      std::filesystem::path(RELEASEDIFF_SOURCE_DIR) / "testdata/json-suite";
  // Not UTF-8 JSON outside strings: a byte-order mark or UTF-16.
  const std::set<std::string> absentImplementationDefined = {
      "i_string_UTF-16LE_with_BOM.json",
      "i_string_utf16BE_no_BOM.json",
      "i_string_utf16LE_no_BOM.json",
      "i_structure_UTF-8_BOM_empty_object.json",
  };
  // Inside an ignored value any kind is welcome, so a document the suite
  // rejects can only be rejected for its syntax, its depth, or, where it
  // closes the top-level object early, trailing text.
  const std::set<decodeFailure> syntaxFaults = {kSyntax, kTruncated, kTooDeep};
  int counts[3] = {0, 0, 0};  // y, n, i
  int absentI = 0;
  for (const auto& file : std::filesystem::directory_iterator(dir)) {
    const std::string name = file.path().filename().string();
    if (name.size() < 2 || name[1] != '_') continue;
    bool want;
    switch (name[0]) {
      case 'y':
        want = true;
        ++counts[0];
        break;
      case 'n':
        want = false;
        ++counts[1];
        break;
      case 'i':
        want = absentImplementationDefined.count(name) == 0;
        ++counts[2];
        absentI += want ? 0 : 1;
        break;
      default:
        continue;
    }
    const std::string content = readBytes(file.path());
    const std::pair<std::string, std::string> around[] = {
        {"{\"x\": ", "}"},
        {"{\"releases\": [{\"x\": ", "}]}"},
    };
    for (const auto& [before, after] : around) {
      const std::string json = before + content + after;
      const decodeResult r = decodeText(json);
      EXPECT_EQ(r.Failure == kNone, want) << name << " in " << before;
      if (r.Failure == kNone) continue;
      std::set<decodeFailure> allowed = syntaxFaults;
      if (after == "}") allowed.insert(kTrailingText);
      EXPECT_TRUE(allowed.count(r.Failure)) << name << " in " << before;
      EXPECT_GE(r.Offset, before.size()) << name << " in " << before;
      expectPrefixAgrees(json, r);
    }
    // As a whole file, a valid text is present exactly when its value is
    // an object or null.
    if (name[0] == 'y') {
      const std::size_t first = content.find_first_not_of(" \t\r\n");
      const bool holdsCache = content[first] == '{' || content[first] == 'n';
      EXPECT_EQ(decodeText(content).Failure, holdsCache ? kNone : kTopLevelKind)
          << name;
    }
  }
  EXPECT_EQ(
      decodeText(readBytes(dir / "i_structure_UTF-8_BOM_empty_object.json"))
          .Failure,
      kByteOrderMark);
  EXPECT_EQ(counts[0], 95);
  EXPECT_EQ(counts[1], 188);
  EXPECT_EQ(counts[2], 35);
  EXPECT_EQ(absentI, 4);
}

}  // namespace
