/*
 * Turns the recorded differences of one package into labels for the reports. A missing side or a
 * full match gives a single label and ends the work; otherwise labels pile up in a fixed order:
 * fields-only, versions, source archives, assets, then fields. Labels are only appended, so a
 * second call on the same package would repeat them.
 */
#include "cmd/releasediff/categorize.h"

#include <string>
#include <string_view>

#include "internal/hash/string_set.h"
#include "internal/text/literal_match.h"

namespace {

// How many of a package's differences in one field have both values set,
// and how many have one of them empty.
struct fieldCount {
  std::int64_t bothSet = 0;
  std::int64_t oneEmpty = 0;
};

// A source archive as release pages name it: v1.2.3.tar.gz, refs/tags/x.zip.
bool looksLikeSourceArchive(std::string_view name) {
  return text::EndsWithAny(name, ".tar.gz", ".zip") &&
         (name.starts_with("v") || name.starts_with("refs/"));
}

// Walks the list, not a set, so a repeated version counts each time: {1, 1, 2} against {2} gives
// 2.
std::int64_t countMissingFrom(const std::vector<std::string>& versions,
                              const hash::StringSet& other) {
  std::int64_t n = 0;
  for (const std::string& v : versions) {
    if (!other.Contains(v)) ++n;
  }
  return n;
}

hash::StringSet setOf(const std::vector<std::string>& items,
                      const hash::Seed& seed) {
  hash::StringSet set(seed, items.size());
  for (const std::string& s : items) set.Insert(s);
  return set;
}

}  // namespace

bool hasDifferences(const packageDiff& d) {
  return !d.OnlyInLive.empty() || !d.OnlyInGo.empty() || !d.FieldDiffs.empty();
}

std::string countedLabel(std::string_view base, std::int64_t n) {
  std::string label(base);
  label.push_back('(');
  label.append(std::to_string(n));
  label.push_back(')');
  return label;
}

std::string_view labelBase(std::string_view label) {
  // Without "(" the search gives npos and the whole label is kept. The result points into `label`,
  // which must outlive it.
  return label.substr(0, label.find('('));
}

void categorize(packageDiff& d, const hash::Seed& seed) {
  std::vector<std::string>& labels = d.Categories;
  if (d.GoMissing) {
    labels.push_back("go-missing");
    return;
  }
  if (d.LiveMissing) {
    labels.push_back("live-missing");
    return;
  }
  if (!hasDifferences(d)) {
    labels.push_back("match");
    return;
  }
  // Past the match check, two empty name lists mean that field differences exist.
  if (d.OnlyInLive.empty() && d.OnlyInGo.empty()) {
    labels.push_back("fields-only");
  }

  const hash::StringSet liveVersionSet = setOf(d.VersionsLive, seed);
  const hash::StringSet goVersionSet = setOf(d.VersionsGo, seed);
  const std::int64_t goExtraVersions =
      countMissingFrom(d.VersionsGo, liveVersionSet);
  const std::int64_t liveExtraVersions =
      countMissingFrom(d.VersionsLive, goVersionSet);
  if (goExtraVersions > 0) {
    labels.push_back(countedLabel("go-extra-versions", goExtraVersions));
  }
  if (liveExtraVersions > 0) {
    labels.push_back(countedLabel("live-extra-versions", liveExtraVersions));
  }

  // These names are counted again under go-extra-assets: v1.0.zip and tool.zip give
  // go-has-source-tarballs(1) and go-extra-assets(2).
  std::int64_t srcOnlyInGo = 0;
  for (const std::string& name : d.OnlyInGo) {
    if (looksLikeSourceArchive(name)) ++srcOnlyInGo;
  }
  if (srcOnlyInGo > 0) {
    labels.push_back(countedLabel("go-has-source-tarballs", srcOnlyInGo));
  }
  if (!d.OnlyInLive.empty()) {
    labels.push_back(countedLabel(
        "live-extra-assets", static_cast<std::int64_t>(d.OnlyInLive.size())));
  }
  if (!d.OnlyInGo.empty()) {
    labels.push_back(countedLabel(
        "go-extra-assets", static_cast<std::int64_t>(d.OnlyInGo.size())));
  }

  fieldCount counts[kFieldCount];
  for (const fieldDiff& fd : d.FieldDiffs) {
    fieldCount& c = counts[fieldIndex(fd.Field)];
    if (fd.BothSet) {
      ++c.bothSet;
    } else {
      ++c.oneEmpty;
    }
  }
  // Follows the field table, not the order of the differences, so label order is stable. Three
  // differences in one field, two with both values set, give diff-(2) and fill-(1) for it.
  for (const fieldInfo& f : kComparedFields) {
    const fieldCount& c = counts[fieldIndex(f.Field)];
    if (c.bothSet > 0) {
      labels.push_back(
          countedLabel(std::string("diff-").append(f.Name), c.bothSet));
    }
    if (c.oneEmpty > 0) {
      labels.push_back(
          countedLabel(std::string("fill-").append(f.Name), c.oneEmpty));
    }
  }
}
