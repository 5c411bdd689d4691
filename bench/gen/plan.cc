/*
 * Draws everything that shapes one package's two files from a single Rng. The style gives the
 * templates and the address pattern; a mood or a set density then gives the drift, and the drift's
 * chances are played out release by release. Each draw moves the shared generator on, so adding,
 * dropping or reordering one changes what the same seed yields afterwards. The releases come after
 * the templates because their number is worked out from the assets a release is expected to have.
 */
#include "bench/gen/plan.h"

#include <algorithm>
#include <cmath>

namespace gen {
namespace {

// Adds up the keep chances, so 1, 1 and 0.5 give 2.5 assets. The floor of 1 keeps the division in
// MakePlan from meeting zero or inflating the release count.
double ExpectedPerRelease(const std::vector<AssetTemplate>& templates) {
  double sum = 0;
  for (const AssetTemplate& t : templates) sum += t.keep;
  return std::max(sum, 1.0);
}

// Go agrees but for harmless spellings.
constexpr Drift kAgreeing = {.respellVersion = 0.6};

// Chances not named here stay 0, so noise, toggleV and the three key changes come only from
// DenseDrift.
constexpr Drift kTypical = {.dropAsset = 0.004,
                            .extraAsset = 0.003,
                            .dropVersion = 0.01,
                            .extraVersion = 0.005,
                            .lagNewest = 0.1,
                            .respellVersion = 0.6,
                            .respellField = 0.01,
                            .libc = 0.002,
                            .fill = 0.004,
                            .channel = 0.02,
                            .dup = 0.0005};

constexpr Drift kMessy = {.dropAsset = 0.03,
                          .extraAsset = 0.02,
                          .dropVersion = 0.05,
                          .extraVersion = 0.03,
                          .lagNewest = 0.3,
                          .respellVersion = 0.6,
                          .respellField = 0.04,
                          .libc = 0.02,
                          .fill = 0.05,
                          .channel = 0.3,
                          .dup = 0.002};

// Every way of straying set from one share p of differences. The chances
// that pick a disagreement are split so that about p of the matched
// assets disagree in a field and about p of the names are on one side.
Drift DenseDrift(double p) {
  // With p = 0.2, libc and fill get 0.08 each and channel 0.04, together 0.2 again, while
  // dropAsset and extraAsset get 0.1 each. The cap on respellVersion matters once p passes 0.5.
  return {.dropAsset = p / 2,
          .extraAsset = p / 2,
          .dropVersion = p / 10,
          .extraVersion = p / 10,
          .lagNewest = p,
          .respellVersion = std::min(1.0, 2 * p),
          .respellField = p,
          .libc = 0.4 * p,
          .fill = 0.4 * p,
          .channel = 0.2 * p,
          .dup = p / 10,
          .noise = p,
          .toggleV = p / 20,
          .keyCase = p / 2,
          .keyOrder = p / 2,
          .repeatKey = p / 10};
}

}  // namespace

Plan MakePlan(const Package& pkg, Rng& rng) {
  Plan plan;
  plan.stem = pkg.name;
  bool hasSource = false;
  plan.templates = TemplatesFor(pkg.style, rng, hasSource);
  plan.owner = pkg.name + "-dev";
  const bool vPrefix = rng.Chance(0.7);
  switch (pkg.style) {
    case Style::kGo:
      plan.urlPattern = "https://go.dev/dl/{n}";
      break;
    case Style::kNode:
      plan.urlPattern = "https://nodejs.org/download/release/{t}/{n}";
      break;
    case Style::kZig:
      plan.urlPattern = "https://ziglang.org/download/{t}/{n}";
      break;
    default:
      plan.urlPattern = "https://github.com/" + plan.owner + "/" + pkg.name +
                        "/releases/download/{t}/{n}";
  }

  // How well Go agrees with LIVE for this package.
  const bool versionsRewritten =
      pkg.style == Style::kGo || pkg.style == Style::kGit ||
      pkg.style == Style::kLf || pkg.style == Style::kBun ||
      pkg.style == Style::kWatchexec;
  const double mood = rng.Unit();
  Drift& drift = plan.drift;
  // From 1000 assets on, neither this nor messy can hold, so large packages without a density get
  // the typical drift.
  const bool agrees = mood < 0.3 && pkg.assets < 1000;
  const bool messy = mood >= 0.8 && pkg.assets < 1000;
  drift = agrees ? kAgreeing : messy ? kMessy : kTypical;
  // A density replaces the drift picked by mood, and 0 makes all its chances 0. agrees and messy
  // keep their values and are still read below.
  if (pkg.density >= 0) drift = DenseDrift(pkg.density);
  Dialect& d = plan.dialect;
  d.goArchNames = rng.Chance(0.4);
  d.macos = rng.Chance(0.3);
  // Three in five packages keep LIVE's spelling; the other two are shared evenly between 1 and 2.
  d.ext = static_cast<int>(rng.Below(5) < 3 ? 0 : rng.Between(1, 2));
  // Relies on EmptyLibc having exactly the values 0 to 2; the bound has to grow with the enum.
  d.emptyLibc = static_cast<EmptyLibc>(rng.Below(3));
  d.pathInFilename = rng.Chance(0.08);
  d.refsSource = hasSource && !agrees && rng.Chance(0.5);
  // The second draw happens only when the first left refsSource true. A density of 0 always turns
  // it off.
  if (pkg.density >= 0) d.refsSource = d.refsSource && rng.Chance(pkg.density);
  if (messy && pkg.density < 0) {
    d.blankNone = rng.Chance(0.3);
    d.vPrefixDiffers =
        !versionsRewritten && pkg.assets < 1000 && rng.Chance(0.15);
  }
  Extras& x = plan.extras;
  x.liveDate = rng.Chance(0.5);
  x.liveFilename = rng.Chance(0.1);
  x.goSize = rng.Chance(0.3);
  x.goHash = rng.Chance(0.1);
  // Picks indexes 44, 85, 126 and so on, without spending a draw.
  x.unicodeStem = pkg.index >= 20 && pkg.index % 41 == 3;
  if (x.unicodeStem) plan.stem += "-caf\xc3\xa9";

  // A fifth more than expected plus two, because keep is only a chance: 50 assets at 8 per release
  // give ceil(7.5) + 2 = 10.
  const size_t count =
      static_cast<size_t>(std::ceil(static_cast<double>(pkg.assets) /
                                    ExpectedPerRelease(plan.templates) * 1.2)) +
      2;
  plan.releases = ReleasesFor(pkg.style, rng, count, vPrefix);
  int64_t day = 16000 + static_cast<int64_t>(rng.Below(2000));
  for (Release& r : plan.releases) {
    // A step of 0 is possible, so dates never run backwards but may repeat.
    day += rng.Between(0, 12);
    r.date = Date(day);
    // The Go spelling differs only where a normaliser brings both together.
    if (versionsRewritten && !rng.Chance(drift.respellVersion)) r.go = r.live;
    if (d.vPrefixDiffers) r.go = ToggleV(r.go);
    // Testing toggleV first spares packages without a density the draw. It can't undo the toggle
    // above, since vPrefixDiffers is set only without a density.
    if (drift.toggleV > 0 && !versionsRewritten && rng.Chance(drift.toggleV)) {
      r.go = ToggleV(r.go);
    }
    r.goChannel = r.channel;
    if (rng.Chance(drift.channel)) {
      // Each case yields something other than r.channel, so a hit is a true disagreement: rc
      // becomes beta, stable becomes empty, and beta or dev becomes stable.
      r.goChannel = r.channel == "rc"       ? "beta"
                    : r.channel == "stable" ? ""
                                            : "stable";
    }
    // The second chance is tried only when the first fails, so this step takes a release from one
    // side at most.
    if (rng.Chance(drift.dropVersion)) {
      r.onGo = false;
    } else if (rng.Chance(drift.extraVersion)) {
      r.onLive = false;
    }
  }
  // Go has not caught up with the newest release yet (not for packages so
  // small that it would leave Go with nothing).
  if (pkg.assets >= 50 && rng.Chance(drift.lagNewest)) {
    plan.releases.back().onGo = false;
  }
  // Added after the release count is worked out, so the source archive doesn't lower that count.
  if (hasSource) {
    plan.templates.push_back(Make("{t}.tar.gz", "", "", "", "tar.gz"));
  }
  return plan;
}

}  // namespace gen
