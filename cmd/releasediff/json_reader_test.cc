/*
 * Checks the release-cache JSON reader from outside, by decoding small documents and comparing
 * what comes back. Most tests are tables of inputs that go through one decode helper, which wraps
 * the text in a padded buffer and returns an optional entry: no value means the whole file was
 * refused. The helpers below then reduce an entry to a release count, a single name or nine plain
 * strings. Separate tests cover nesting depth, the lifetime of the views in an entry, a buffer
 * shrunk before reading, and a directory of conformance files that must exist under the source
 * tree.
 */
#include "cmd/releasediff/json_reader.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace std::string_literals;

using fields = std::array<std::string, 9>;

// The buffer is a temporary, and the callers read the result after this returns. Whatever the
// views in the entry point at must therefore be kept alive by the entry itself.
std::optional<cacheEntry> decode(std::string_view json) {
  return decodeCacheFile(memory::PaddedBuffer(json));
}

// The nine fields of every release, in record order.
std::vector<fields> releasesOf(const cacheEntry& e) {
  // The position of a string in `fields` matters: CaseFoldedKeys addresses the fields by index, 0
  // for Name up to 8 for Ext. Fields with no text come out as "", so a null release compares equal
  // to nine empty strings.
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
  // A refused file needs a marker of its own, because "" is a legitimate result: StringDecoding
  // expects it both for an empty name and for a release whose only key is unknown.
  if (!e) return "<absent>";
  // Any count other than one is turned into text, so the comparison fails with a readable message
  // and element 0 is never read from an empty list.
  if (e->Releases.size() != 1)
    return "<releases: " + std::to_string(e->Releases.size()) + ">";
  return std::string(e->Releases[0].Name);
}

// The default count of 0 is itself an expectation: {"{}", true} says that the document decodes and
// holds no releases. For a document that should be refused the count is not looked at.
struct presenceCase {
  std::string json;
  bool present;
  std::size_t releases = 0;
};

void expectPresence(const std::vector<presenceCase>& cases) {
  for (const presenceCase& c : cases) {
    const auto e = decode(c.json);
    EXPECT_EQ(e.has_value(), c.present) << "input: " << c.json;
    // Both conditions are needed: `e` guards the dereference, and `c.present` avoids a second,
    // misleading failure about the count when a document that should be refused was decoded.
    if (e && c.present) {
      EXPECT_EQ(e->Releases.size(), c.releases) << "input: " << c.json;
    }
  }
}

// Pins which kind of value each level takes. Null passes for the document, the list, a release and
// a field, and a null release still counts as an element, so [{},null,{}] gives 3. A known key
// with any other wrong kind refuses the file, while an unknown key takes everything.
TEST(DecodeCacheTest, KindsAtEachLevel) {
  expectPresence({
      // Top level.
      {"null", true},
      {"{}", true},
      {"[]", false},
      {"[{\"releases\":[]}]", false},
      {"\"releases\"", false},
      {"0", false},
      {"true", false},
      {"false", false},
      // "releases".
      {R"({"releases":null})", true},
      {R"({"releases":[]})", true},
      {R"({"releases":{}})", false},
      {R"({"releases":"x"})", false},
      {R"({"releases":1})", false},
      {R"({"releases":true})", false},
      {R"({"releases":false})", false},
      // Elements of "releases".
      {R"({"releases":[null]})", true, 1},
      {R"({"releases":[{}]})", true, 1},
      {R"({"releases":[{},null,{}]})", true, 3},
      {R"({"releases":[[]]})", false},
      {R"({"releases":["go"]})", false},
      {R"({"releases":[1]})", false},
      {R"({"releases":[true]})", false},
      {R"({"releases":[{}, false]})", false},
      // Field values.
      {R"({"releases":[{"name":null}]})", true, 1},
      {R"({"releases":[{"name":"x"}]})", true, 1},
      {R"({"releases":[{"version":1}]})", false},
      {R"({"releases":[{"version":-1.5e3}]})", false},
      {R"({"releases":[{"os":true}]})", false},
      {R"({"releases":[{"arch":false}]})", false},
      {R"({"releases":[{"libc":[]}]})", false},
      {R"({"releases":[{"ext":{}}]})", false},
      {R"({"releases":[{"channel":["stable"]}]})", false},
      // One bad field value spoils the whole file.
      {R"({"releases":[{"name":"a"},{"name":"b","version":2},{"name":"c"}]})",
       false},
      // Unknown keys take values of any kind, at either level.
      {R"({"x":1,"y":"s","z":[1,{"a":null}],"w":{"b":[]},"t":true,"f":false,"n":null})",
       true},
      {R"({"releases":[{"date":"2024-01-01","size":12345,"lts":true,"beta":false,"hash":null,"tags":["a",1],"meta":{"k":[{}]}}]})",
       true, 1},
      // Inside a release, "releases" is just another unknown key.
      {R"({"releases":[{"releases":5,"name":"a"}]})", true, 1},
      {R"({"releases":[{"releases":[{"name":1}]}]})", true, 1},
      // A top-level field key is unknown there.
      {R"({"name":5,"os":[]})", true},
  });
}

// White space is only space, tab, CR and LF; form feed, vertical tab, a no-break space and a
// byte-order mark are refused outside strings. The inputs with a NUL need the `s` suffix: without
// it "{}\0" would be cut at the NUL, arrive as the valid document {} and test something else.
TEST(DecodeCacheTest, SyntaxWhiteSpaceAndTrailingText) {
  expectPresence({
      {"", false},
      {" \t\r\n", false},
      {" \t\r\n{}\r\n\t ", true},
      {"\nnull\n", true},
      {"{ \"releases\" : [ { \"name\" : \"a\" } , null ] }", true, 2},
      {"\f{}", false},
      {"{}\v", false},
      {"{\xC2\xA0}", false},
      {"\xEF\xBB\xBF{}", false},
      {"\xEF\xBB\xBFnull", false},
      {"{}x", false},
      {"{}}", false},
      {"{},", false},
      {"{}{}", false},
      {"null null", false},
      {"nullx", false},
      {"{} // note", false},
      {"/* note */ {}", false},
      {"{}\0"s, false},
      {"\0{}"s, false},
      {"{\0}"s, false},
      {"{}\0 "s, false},
      {"{\x80}", false},
      {"nul", false},
      {"NULL", false},
      {"{", false},
      {"{\"releases\":[", false},
      {"{\"releases\":[{}", false},
      {"{\"releases\":[{}]", false},
      {"{\"a\"}", false},
      {"{\"a\" 1}", false},
      {"{\"a\":}", false},
      {"{\"a\"::1}", false},
      {"{\"a\":1,}", false},
      {"{,\"a\":1}", false},
      {"{\"a\":1,,\"b\":2}", false},
      {"{\"a\":1 \"b\":2}", false},
      {"{'a':1}", false},
      {"{a:1}", false},
      {"{1:1}", false},
      {"{\"releases\":[{},]}", false},
      {"{\"releases\":[,{}]}", false},
      {"{\"releases\":[{} {}]}", false},
      {"{\"releases\":[{\"name\":\"a\",}]}", false},
      {"{\"releases\":[{\"name\" \"a\"}]}", false},
      {"{\"releases\":[{\"name\":\"a\"]}", false},
      {"{\"releases\":[}", false},
      {"{\"x\":[1,]}", false},
      {"{\"x\":[1 2]}", false},
      {"{\"x\":[1}", false},
      {"{\"x\":{\"a\":1]}", false},
      {"{\"x\":{\"a\"}}", false},
      {"{\"x\":{1:2}}", false},
      {"{\"x\":[tru]}", false},
      {"{\"x\":True}", false},
      {"{\"x\":fals}", false},
      {"{\"x\":nulll}", false},
      {"{\"x\":undefined}", false},
  });
}

TEST(DecodeCacheTest, NumbersInSkippedValues) {
  // Skipped numbers are judged by their grammar and not by their value: 1e999 is beyond the range
  // of a double and the 30-digit integer beyond 64 bits, yet both must pass.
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
  // Each entry breaks the grammar in one of its parts: a leading zero or plus sign, no digit
  // before or after the point, an empty exponent, a hexadecimal or named number. The entry written
  // in hex bytes is U+FF11, a full-width digit one, which is not a JSON digit.
  const std::vector<std::string> invalid = {
      "01",   "-01",   "00",    "+1",           ".5",    "-.5",       "1.",
      "1.e5", "1e",    "1e+",   "1E-",          "-",     "--1",       "- 1",
      "0x1",  "0x",    "NaN",   "-NaN",         "Inf",   "-Infinity", "1.5.5",
      "1ee5", "1e5.5", "1_000", "\xEF\xBC\x91", "1e+-1", "0.e1",      "2.e-3",
  };
  std::vector<presenceCase> cases;
  for (const std::string& n : valid) {
    // The placements differ in the byte that ends the number. For 0 they are {"x":0}, {"x":[0,0]}
    // and a release with "size":0, so it is followed by a brace, a comma and a bracket, at the top
    // level and inside a release.
    cases.push_back({"{\"x\":" + n + "}", true});
    cases.push_back({"{\"x\":[" + n + "," + n + "]}", true});
    cases.push_back({"{\"releases\":[{\"size\":" + n + "}]}", true, 1});
  }
  for (const std::string& n : invalid) {
    cases.push_back({"{\"x\":" + n + "}", false});
    cases.push_back({"{\"x\":[" + n + "]}", false});
    cases.push_back({"{\"releases\":[{\"size\":" + n + "}]}", false});
  }
  expectPresence(cases);
}

TEST(DecodeCacheTest, AllNineFieldsInOrder) {
  // Four elements go in and four must come out: the null and the empty object keep their places as
  // blank records, so later releases do not shift. The third lists ext before name, which shows
  // that the key and not its position picks the field. The extra "date" is dropped.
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

// For a field the last string wins and a null leaves the earlier value alone, so "a" then null
// stays "a". The list behaves differently: a later null or [] empties it. Keys that differ only in
// case count as duplicates of each other.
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
    // Replacement must not leave traces of the first list. When [{"name":"a"}] is followed by
    // [{"version":"1"}], the single name read here has to be "" and not the old "a".
    std::vector<std::string> names;
    for (const cacheRelease& r : e->Releases) names.emplace_back(r.Name);
    EXPECT_EQ(names, c.names) << c.json;
  }
  // A wrong kind under a duplicate still spoils the file.
  EXPECT_FALSE(decode(R"({"releases":[{"name":"a","NAME":1}]})"));
  EXPECT_FALSE(decode(R"({"releases":[],"releases":5})"));
}

TEST(DecodeCacheTest, CaseFoldedKeys) {
  struct keyCase {
    std::string key;  // as written in the document, without quotes
    int field;        // index into `fields`, or -1 for an unknown key
  };
  // Two layers of escapes meet in these keys. A doubled backslash reaches the reader as a JSON
  // escape, while \xC5\xBF puts the raw bytes into the document. Some literals are split in two
  // because a C++ hex escape takes in every hex digit that follows, so "\xAA" directly before
  // "ext" would swallow the e.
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
    // The second key is the tested one with an x added, such as "osx" beside "os", and it is
    // unknown in every case. Its value "w" must not turn up in any field, which catches a match on
    // a prefix alone.
    const std::string json =
        "{\"releases\":[{\"" + c.key + "\":\"v\",\"" + c.key + "x\":\"w\"}]}";
    const auto e = decode(json);
    ASSERT_TRUE(e.has_value()) << json;
    ASSERT_EQ(e->Releases.size(), 1u) << json;
    // Starts as nine empty strings. For an unknown key it stays that way, so the comparison also
    // proves that the value went into no other field.
    fields want{};
    if (c.field >= 0) want[static_cast<std::size_t>(c.field)] = "v";
    EXPECT_EQ(releasesOf(*e)[0], want) << json;
    // A field key, however written, refuses a value of the wrong kind.
    const auto wrongKind = decode("{\"releases\":[{\"" + c.key + "\":7}]}");
    EXPECT_EQ(wrongKind.has_value(), c.field < 0) << c.key;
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
  };
  for (const topCase& c : topCases) {
    // The value is a list with one release, so the count tells how the key was taken: 1 when it
    // was recognised as the list, 0 when it was skipped as unknown. Reading OS then shows that the
    // release itself was decoded under the folded key.
    const std::string json = "{\"" + c.key + "\":[{\"OS\":\"linux\"}]}";
    const auto e = decode(json);
    ASSERT_TRUE(e.has_value()) << json;
    ASSERT_EQ(e->Releases.size(), c.isReleases ? 1u : 0u) << json;
    if (c.isReleases) {
      EXPECT_EQ(e->Releases[0].OS, "linux");
    }
  }
}

// Runs each literal through a field value and then through a key. Escapes are resolved, a
// surrogate without its partner becomes U+FFFD, and so does each raw byte that is not part of
// valid UTF-8.
TEST(DecodeCacheTest, StringDecoding) {
  struct stringCase {
    std::string literal;  // the string as written between the quotes
    std::string want;     // decoded bytes
  };
  const std::string fffd = "\xEF\xBF\xBD";
  // A pair combines as 0x10000 + (high - 0xD800) * 0x400 + (low - 0xDC00), so D83D DE00 gives
  // U+1F600, the bytes F0 9F 98 80. After a lone high half the next escape is still read on its
  // own: D800 D800 DC00 is one U+FFFD and then U+10000. Raw bytes are replaced one by one, so the
  // cut-off sequence E6 97 yields two replacements, not one.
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
         // One bad byte becomes three, so these 100 input bytes must decode to 300. Output space
         // reckoned from the input length alone would be too small here.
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
  const std::vector<std::string> bad = {
      R"(\x41)",
      R"(\a)",
      R"(\')",
      R"(\ )",
      R"(\0)",
      R"(\U0041)",
      R"(\u)",
      R"(\u12)",
      R"(\u12G4)",
      R"(\u-123)",
      R"(\uD800\u)",
      R"(\uD800\uDC0)",
      R"(\uD800\uZZZZ)",
      R"(\)",
      "\t",
      "\n",
      "\r",
      "\x01",
      "\x1F",
      "a\0b"s,
      "\\\xC3\xA9",
  };
  for (const std::string& s : bad) {
    // The same text is tried as a known field, a skipped field, a key in a release, an element of
    // a skipped array, a key of a skipped object and a top-level key. Skipping a value must check
    // its strings as strictly as decoding does.
    for (const std::string& json :
         {"{\"releases\":[{\"name\":\"" + s + "\"}]}",
          "{\"releases\":[{\"x\":\"" + s + "\"}]}",
          "{\"releases\":[{\"" + s + "\":1}]}", "{\"x\":[\"" + s + "\"]}",
          "{\"x\":{\"" + s + "\":1}}", "{\"" + s + "\":1}"}) {
      EXPECT_FALSE(decode(json).has_value()) << json;
    }
  }
  // Unterminated strings, which run into the end of the data.
  for (const std::string& json :
       {"{\"releases\":[{\"name\":\"abc"s, "{\"releases\":[{\"name\":\"ab\\"s,
        "{\"x\":\"abc"s, "{\"x\":\"\\u00"s, "{\"abc"s,
        "{\"releases\":[{\"name\":\"" + std::string(70, 'a'),
        "{\"x\":\"" + std::string(70, '\xFF')}) {
    EXPECT_FALSE(decode(json).has_value()) << json;
  }
  // Raw bytes 0x80 and above are fine inside a string, decoded or skipped.
  EXPECT_TRUE(decode("{\"x\":\"\xFF\xC0\x80\xED\xA0\x80\"}"));
  EXPECT_TRUE(decode("{\"\xFF\":[\"\xFE\"]}"));
}

// A value of `depth` nested arrays, or of `depth` nested objects with the
// number 1 innermost.
std::string nested(std::size_t depth, bool objects) {
  // With depth 2 this gives [[]] or {"a":{"a":1}}. The innermost array is empty, so the number of
  // opening brackets is exactly the number of levels, and index `depth` of the array form is its
  // centre, where DepthBound inserts more text.
  std::string s;
  for (std::size_t i = 0; i < depth; ++i) s += objects ? "{\"a\":" : "[";
  s += objects ? "1" : "";
  for (std::size_t i = 0; i < depth; ++i) s += objects ? "}" : "]";
  return s;
}

// Holds the limit to the exact level: kMaxJsonDepth levels pass and one more is refused, wherever
// the nesting sits.
TEST(DecodeCacheTest, DepthBound) {
  for (const bool objects : {false, true}) {
    // The top-level object is level 1, a release object level 3.
    EXPECT_TRUE(decode("{\"x\":" + nested(kMaxJsonDepth - 1, objects) + "}"));
    // The value of "x" starts at level 2, so kMaxJsonDepth - 1 levels end exactly on the bound and
    // this one ends a level past it.
    EXPECT_FALSE(decode("{\"x\":" + nested(kMaxJsonDepth, objects) + "}"));
    // Document, list and release already use three levels, which leaves kMaxJsonDepth - 3 for the
    // skipped value.
    EXPECT_TRUE(decode(
        "{\"releases\":[{\"x\":" + nested(kMaxJsonDepth - 3, objects) + "}]}"));
    EXPECT_FALSE(decode(
        "{\"releases\":[{\"x\":" + nested(kMaxJsonDepth - 2, objects) + "}]}"));
    // Far too deep, closed or not, must not exhaust the stack.
    EXPECT_FALSE(decode("{\"x\":" + nested(200000, objects) + "}"));
    EXPECT_FALSE(decode("{\"x\":" + std::string(200000, objects ? '{' : '[')));
  }
  // Empty containers count as a level too.
  const std::string deepEmptyObject =
      nested(kMaxJsonDepth - 2, false).insert(kMaxJsonDepth - 2, "{}");
  // The insertion puts {} in the middle of the arrays; two arrays would give [[{}]]. The levels
  // add up to 1 for the document, kMaxJsonDepth - 2 arrays and 1 for the empty object, which is
  // the bound itself.
  EXPECT_TRUE(decode("{\"x\":" + deepEmptyObject + "}"));
  EXPECT_FALSE(decode(
      "{\"x\":" +
      nested(kMaxJsonDepth - 1, false).insert(kMaxJsonDepth - 1, "{}") + "}"));
  // Mixed nesting, and the depth of one skipped value does not carry over to
  // the next.
  std::string mixed;
  // Even steps open an array and odd ones an object, so three steps give [{"k":[ and the closing
  // text must be ]}].
  for (std::size_t i = 0; i < kMaxJsonDepth - 1; ++i)
    mixed += i % 2 ? "{\"k\":" : "[";
  std::string closing;
  // Runs backwards because the last container opened is the first to close. The test comes before
  // the decrement, so the unsigned index stops after 0 without wrapping inside the body.
  for (std::size_t i = kMaxJsonDepth - 1; i-- > 0;)
    closing += i % 2 ? "}" : "]";
  // The null in the middle is no container and adds no level, so each copy reaches the bound
  // exactly when placed under "x" or "y".
  const std::string deep = mixed + "null" + closing;
  EXPECT_TRUE(decode("{\"x\":" + deep + ",\"y\":" + deep +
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
  // No space is reserved, so growth relocates entries that are already stored. Their views have to
  // stay valid through that as well as through the explicit moves.
  std::vector<cacheEntry> kept;
  for (int round = 0; round < 20; ++round) {
    auto e = decode(json);
    ASSERT_TRUE(e.has_value());
    kept.push_back(std::move(*e));
  }
  cacheEntry moved = std::move(kept.front());
  // The front entry has lived through the growth of the vector and one more move, the back entry
  // was added last. Comparing both also shows that later decodes did not overwrite the text of
  // earlier ones.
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
  // The bytes cut off below begin with the quote and brace that would complete the document, so a
  // reader that ran past the size would accept it.
  memory::PaddedBuffer bytes(R"({"x":"a"}   )");
  bytes.Resize(7);  // {"x":"a
  EXPECT_FALSE(decodeCacheFile(std::move(bytes)));
  // Here the fault lies the other way: white space skipped beyond the size would lead to the x,
  // and the valid {} would be refused for trailing text.
  memory::PaddedBuffer spaced("{}" + std::string(100, ' ') + "x");
  spaced.Resize(2);
  EXPECT_TRUE(decodeCacheFile(std::move(spaced)));
}

std::string readBytes(const std::filesystem::path& path) {
  // Binary mode keeps line ends and NUL bytes as they are, and the stream-buffer iterator does not
  // skip white space. A file that cannot be opened reads as "".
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
  int counts[3] = {0, 0, 0};  // y, n, i
  int absentI = 0;
  for (const auto& file : std::filesystem::directory_iterator(dir)) {
    const std::string name = file.path().filename().string();
    // The first letter of a name carries the expectation: y must be accepted, n refused, and i is
    // left to the implementation. Names without an underscore in second place are not test files.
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
        // The reader's own choice for these files is to accept them, apart from the names listed
        // above.
        want = absentImplementationDefined.count(name) == 0;
        ++counts[2];
        absentI += want ? 0 : 1;
        break;
      default:
        // Inside the switch this continues the loop over the directory, so a file with another
        // letter is neither decoded nor counted.
        continue;
    }
    const std::string content = readBytes(file.path());
    // Each file becomes the value of an unknown key, so its whole content goes through the
    // skipping code, first at the top level and then in a release.
    EXPECT_EQ(decode("{\"x\": " + content + "}").has_value(), want)
        << name << " at the top level";
    EXPECT_EQ(decode("{\"releases\": [{\"x\": " + content + "}]}").has_value(),
              want)
        << name << " in a release";
  }
  // The fixed totals keep an empty or incomplete directory from passing with no checks made. The
  // last one also proves that all four listed names were met; a misspelt one would leave it short.
  // Adding or removing suite files means changing these numbers.
  EXPECT_EQ(counts[0], 95);
  EXPECT_EQ(counts[1], 188);
  EXPECT_EQ(counts[2], 35);
  EXPECT_EQ(absentI, 4);
}

}  // namespace
