#include "compare/cache_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "testing/testutil.h"

namespace {

using testutil::makeDirs;
using testutil::TempDir;
using testutil::writeFile;

// Keeps what streamCache hands out, as the comparison would take it.
class keepSink final : public releaseSink {
 public:
  std::vector<cacheRelease> releases;
  void restart() override { releases.clear(); }
  void take(const cacheRelease& r) override { releases.push_back(r); }
};

// `pkg` of the month directory `dir`, read the way a run reads it, but
// without a clock: a fixture written just before is taken as it is. The
// releases in `sink` view `text`.
fileOutcome stream(const std::string& dir, const std::string& pkg,
                   cacheText& text, keepSink& sink) {
  return streamCache(openLookupDirectory(dir), pkg, text, sink,
                     withCacheContent({}));
}

TEST(StreamCacheTest, PresenceByFileContent) {
  struct fileCase {
    std::string content;
    decodeFailure failure = decodeFailure::kNone;
    std::size_t releasesOrOffset = 0;
  };
  const fileCase cases[] = {
      {"null"},
      {"{\"releases\":null}"},
      {"{\"releases\":[]}\n"},
      {"{\"Releases\":[{\"OS\":\"linux\",\"filename\":\"x\",\"size\":1}]}",
       decodeFailure::kNone, 1},
      {"", decodeFailure::kEmpty, 0},
      {"[]", decodeFailure::kTopLevelKind, 0},
      {"{} {}", decodeFailure::kTrailingText, 3},
      {"{\"releases\":[{\"name\":\"a\"},{\"version\":1}]}",
       decodeFailure::kFieldKind, 37},
  };
  for (const fileCase& c : cases) {
    TempDir tmp;
    writeFile(tmp.sub("2026-03/pkg.json"), c.content);
    cacheText text;
    keepSink sink;
    const fileOutcome got = stream(tmp.sub("2026-03"), "pkg", text, sink);
    EXPECT_EQ(got.Read, fileFailure::kNone) << c.content;
    EXPECT_EQ(got.Decode, c.failure) << c.content;
    EXPECT_EQ(got.present(), c.failure == decodeFailure::kNone) << c.content;
    if (got.present()) {
      EXPECT_EQ(sink.releases.size(), c.releasesOrOffset) << c.content;
    } else {
      EXPECT_EQ(got.Offset, c.releasesOrOffset) << c.content;
    }
  }
}

TEST(StreamCacheTest, FindsTheFileInTheMonthDirectory) {
  TempDir tmp;
  writeFile(tmp.sub("2026-03/go.json"),
            "{\"releases\":[{\"name\":\"go1.tar.gz\",\"os\":\"linux\"}]}");
  writeFile(tmp.sub("2026-03/.json"), "null");
  makeDirs(tmp.sub("x"));
  ASSERT_EQ(symlink("go.json", tmp.sub("2026-03/golink.json").c_str()), 0);
  cacheText text;
  keepSink sink;
  for (const std::string& dir :
       {tmp.sub("2026-03"), tmp.sub("2026-03/"), tmp.sub("./2026-03//"),
        tmp.sub("x/../2026-03")}) {
    for (const char* pkg : {"go", "golink"}) {
      ASSERT_TRUE(stream(dir, pkg, text, sink).present()) << dir << " " << pkg;
      ASSERT_EQ(sink.releases.size(), 1u);
      EXPECT_EQ(sink.releases[0].Name, "go1.tar.gz");
      EXPECT_EQ(sink.releases[0].OS, "linux");
    }
  }
  keepSink fresh;
  ASSERT_TRUE(stream(tmp.sub("2026-03"), "", text, fresh).present());
  EXPECT_TRUE(fresh.releases.empty());
}

// A name that grew when decoded (each bad byte becomes U+FFFD) stays
// readable while its text is kept, whatever is read into another text.
TEST(StreamCacheTest, ReleasesViewTheirOwnText) {
  TempDir tmp;
  writeFile(tmp.sub("m/a.json"), "{\"releases\":[{\"name\":\"a\xFF\xFF-a\"}]}");
  writeFile(tmp.sub("m/b.json"), "{\"releases\":[{\"name\":\"b\"}]}");
  cacheText textA, textB;
  keepSink sinkA, sinkB;
  ASSERT_TRUE(stream(tmp.sub("m"), "a", textA, sinkA).present());
  ASSERT_TRUE(stream(tmp.sub("m"), "b", textB, sinkB).present());
  ASSERT_EQ(sinkA.releases.size(), 1u);
  EXPECT_EQ(sinkA.releases[0].Name, "a\xEF\xBF\xBD\xEF\xBF\xBD-a");
  EXPECT_EQ(sinkB.releases[0].Name, "b");
}

TEST(StreamCacheTest, AbsentWhenThereIsNoFileToRead) {
  TempDir tmp;
  writeFile(tmp.sub("2026-03/go.json"), "{}");
  ASSERT_EQ(symlink("nowhere.json", tmp.sub("2026-03/broken.json").c_str()), 0);
  // An empty month path is a side without caches: nothing is found there.
  for (const auto& [dir, pkg] : {std::pair<std::string, std::string>{"", "go"},
                                 {tmp.sub("2026-03"), "missing"},
                                 {tmp.sub("2026-03"), "broken"},
                                 {tmp.sub("2026-04"), "go"}}) {
    cacheText text;
    keepSink sink;
    const fileOutcome got = stream(dir, pkg, text, sink);
    EXPECT_FALSE(got.present()) << dir << " " << pkg;
    EXPECT_EQ(got.Read, fileFailure::kNotFound) << dir << " " << pkg;
    EXPECT_EQ(got.Decode, decodeFailure::kNone);
  }
}

}  // namespace
