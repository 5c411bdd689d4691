#include "compare/categorize.h"

#include <string>
#include <string_view>

#include "internal/text/literal_match.h"

bool looksLikeSourceArchive(std::string_view name) {
  return text::EndsWithAny(name, ".tar.gz", ".zip") &&
         (name.starts_with("v") || name.starts_with("refs/"));
}

bool hasDifferences(const diffCounts& c) {
  std::int64_t n = c.OnlyInLive + c.OnlyInGo;
  for (std::size_t f = 0; f < kFieldCount; ++f)
    n += c.BothSet[f] + c.OneEmpty[f];
  return n > 0;
}

std::string countedLabel(std::string_view base, std::int64_t n) {
  std::string label(base);
  label.push_back('(');
  label.append(std::to_string(n));
  label.push_back(')');
  return label;
}

std::string_view labelBase(std::string_view label) {
  return label.substr(0, label.find('('));
}

void categorize(packageDiff& d, const diffCounts& c) {
  std::vector<std::string>& labels = d.Categories;
  if (d.GoMissing) {
    labels.push_back("go-missing");
    return;
  }
  if (d.LiveMissing) {
    labels.push_back("live-missing");
    return;
  }
  if (!hasDifferences(c)) {
    labels.push_back("match");
    return;
  }
  if (c.OnlyInLive == 0 && c.OnlyInGo == 0) labels.push_back("fields-only");

  if (c.GoExtraVersions > 0) {
    labels.push_back(countedLabel("go-extra-versions", c.GoExtraVersions));
  }
  if (c.LiveExtraVersions > 0) {
    labels.push_back(countedLabel("live-extra-versions", c.LiveExtraVersions));
  }
  if (c.SourceArchivesOnlyInGo > 0) {
    labels.push_back(
        countedLabel("go-has-source-tarballs", c.SourceArchivesOnlyInGo));
  }
  if (c.OnlyInLive > 0) {
    labels.push_back(countedLabel("live-extra-assets", c.OnlyInLive));
  }
  if (c.OnlyInGo > 0) {
    labels.push_back(countedLabel("go-extra-assets", c.OnlyInGo));
  }
  for (const fieldInfo& f : kComparedFields) {
    const std::size_t i = fieldIndex(f.Field);
    if (c.BothSet[i] > 0) {
      labels.push_back(
          countedLabel(std::string("diff-").append(f.Name), c.BothSet[i]));
    }
    if (c.OneEmpty[i] > 0) {
      labels.push_back(
          countedLabel(std::string("fill-").append(f.Name), c.OneEmpty[i]));
    }
  }
}
