/*
 * Builds, for one package style, the list of asset templates: a file name pattern, the os, arch,
 * libc and ext that belong to it, and a keep number. TemplatesFor is the way in and hands each
 * style to its own builder. The builders mostly paste a platform token into a pattern and derive
 * the fields from that same token, adding rows through Make and Noise. The markers {p} and {v}
 * stay in the patterns as literal text. Three builders also draw from the caller's Rng, so the
 * order of their draws is part of their result; the others return the same list on every call.
 */
#include "bench/gen/assets.h"

#include <iterator>
#include <string_view>
#include <utility>

namespace gen {

// Takes its strings by value and moves them on, so text joined at the call is not copied again
// here. The five strings are told apart by position alone: swapping os and arch at a call would
// still compile. Calls that pass five arguments take keep from the default in the declaration.
AssetTemplate Make(std::string pattern, std::string os, std::string arch,
                   std::string libc, std::string ext, double keep) {
  // The braces fill the result by position, so this order has to follow that of AssetTemplate.
  return {std::move(pattern), std::move(os),  std::move(arch),
          std::move(libc),    std::move(ext), keep};
}

namespace {

// One platform of a table: the spelling used in file names beside the field values it stands for.
// Keeping both in one row lets a name say "amd64" while the arch field says "x86_64". All members
// point to string literals, which lets the tables be constexpr.
struct Target {
  // Pasted into the pattern, in some builders after Replace has changed its separator or spelling.
  const char* token;
  const char* os;
  const char* arch;
  // "none" and the empty string are distinct values here; the tables use both.
  const char* libc;
};

// Order matters: RustTemplates includes the first two rows without a draw and gives them keep 1.0,
// while each later row depends on a draw of its own. A row inserted at the top would push the
// linux gnu row out of that guaranteed pair, and any insertion shifts the draws that follow it.
constexpr Target kRustTargets[] = {
    {"x86_64-unknown-linux-musl", "linux", "x86_64", "musl"},
    {"x86_64-unknown-linux-gnu", "linux", "x86_64", "gnu"},
    {"aarch64-unknown-linux-gnu", "linux", "aarch64", "gnu"},
    {"aarch64-unknown-linux-musl", "linux", "aarch64", "musl"},
    {"armv7-unknown-linux-gnueabihf", "linux", "armv7", "gnu"},
    {"armv7-unknown-linux-musleabihf", "linux", "armv7", "musl"},
    {"i686-unknown-linux-gnu", "linux", "x86", "gnu"},
    {"i686-unknown-linux-musl", "linux", "x86", "musl"},
    {"x86_64-apple-darwin", "darwin", "x86_64", "none"},
    {"aarch64-apple-darwin", "darwin", "aarch64", "none"},
    {"x86_64-pc-windows-msvc", "windows", "x86_64", "msvc"},
    {"x86_64-pc-windows-gnu", "windows", "x86_64", "gnu"},
    {"i686-pc-windows-msvc", "windows", "x86", "msvc"},
    {"aarch64-pc-windows-msvc", "windows", "aarch64", "msvc"},
    {"x86_64-unknown-freebsd", "freebsd", "x86_64", "none"},
};

// Tokens join os and arch with a dash, and the arch field uses another spelling where the two
// differ: linux-386 gives x86, linux-armv6l gives armv6. GoTemplates looks for "amd64" in the
// token to set keep, so the token's spelling affects more than the name.
constexpr Target kGoTargets[] = {
    {"linux-amd64", "linux", "x86_64", "none"},
    {"linux-arm64", "linux", "aarch64", "none"},
    {"linux-386", "linux", "x86", "none"},
    {"linux-armv6l", "linux", "armv6", "none"},
    {"linux-ppc64le", "linux", "ppc64le", "none"},
    {"linux-s390x", "linux", "s390x", "none"},
    {"linux-riscv64", "linux", "riscv64", "none"},
    {"linux-loong64", "linux", "loong64", "none"},
    {"darwin-amd64", "darwin", "x86_64", "none"},
    {"darwin-arm64", "darwin", "aarch64", "none"},
    {"windows-amd64", "windows", "x86_64", "none"},
    {"windows-386", "windows", "x86", "none"},
    {"windows-arm64", "windows", "aarch64", "none"},
    {"freebsd-amd64", "freebsd", "x86_64", "none"},
    {"freebsd-386", "freebsd", "x86", "none"},
    {"netbsd-amd64", "netbsd", "x86_64", "none"},
    {"openbsd-amd64", "openbsd", "x86_64", "none"},
    {"illumos-amd64", "illumos", "x86_64", "none"},
    {"aix-ppc64", "aix", "ppc64", "none"},
};

// Shared by LfTemplates and GoReleaseTemplates, so a new row reaches both and adds a draw to the
// latter. Each token holds exactly one underscore, which LfTemplates relies on when it turns the
// separator into a dash. Both builders supply libc themselves, so the column is left empty.
constexpr Target kPairTargets[] = {
    // os and arch tokens as name_version_OS_ARCH or name-OS-ARCH use them
    {"linux_amd64", "linux", "x86_64", ""},
    {"linux_arm64", "linux", "aarch64", ""},
    {"linux_386", "linux", "x86", ""},
    {"linux_armv6", "linux", "armv6", ""},
    {"linux_armv7", "linux", "armv7", ""},
    {"darwin_amd64", "darwin", "x86_64", ""},
    {"darwin_arm64", "darwin", "aarch64", ""},
    {"windows_amd64", "windows", "x86_64", ""},
    {"windows_arm64", "windows", "aarch64", ""},
    {"windows_386", "windows", "x86", ""},
    {"freebsd_amd64", "freebsd", "x86_64", ""},
    {"freebsd_arm64", "freebsd", "aarch64", ""},
};

// A checksum, signature or other noise file: no platform fields.
AssetTemplate Noise(std::string pattern, double keep = 1.0) {
  // ext is empty too, even when the name ends like an archive: "{v}.src.tar.gz" added through here
  // has no ext, whereas Make would record "tar.gz".
  return {std::move(pattern), "", "", "", "", keep};
}

// Changes only the first occurrence and returns the text as it was when from is absent, so callers
// can apply it to every token without testing first. For example, "linux_amd64" with "_" and "-"
// gives "linux-amd64".
std::string Replace(std::string s, std::string_view from, std::string_view to) {
  const size_t at = s.find(from);
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

using Templates = std::vector<AssetTemplate>;

// Gives each target an archive and adds an installer for windows and darwin. With the 19 rows of
// kGoTargets that is 19 archives, 3 msi files and 2 pkg files, followed by two noise files.
Templates GoTemplates() {
  Templates out;
  for (const Target& t : kGoTargets) {
    // The view makes the comparisons below compare text; == between two const char pointers would
    // compare addresses.
    const std::string_view os = t.os;
    const std::string ext = os == "windows" ? "zip" : "tar.gz";
    // Judged by the token, not the arch field, which says x86_64 for these rows. windows-amd64
    // gets 1.0 and windows-arm64 gets 0.9, and the installer of a target shares the value of its
    // archive.
    const double keep =
        std::string_view(t.token).find("amd64") != std::string_view::npos ? 1.0
                                                                          : 0.9;
    // The first operand has to be a std::string, since two character pointers cannot be added.
    out.push_back(Make(std::string("{v}.") + t.token + "." + ext, t.os, t.arch,
                       t.libc, ext, keep));
    if (os == "windows") {
      out.push_back(Make(std::string("{v}.") + t.token + ".msi", t.os, t.arch,
                         t.libc, "msi", keep));
    }
    if (os == "darwin") {
      out.push_back(Make(std::string("{v}.") + t.token + ".pkg", t.os, t.arch,
                         t.libc, "pkg", keep));
    }
  }
  out.push_back(Noise("{v}.src.tar.gz"));
  // Of the target archives, only the linux-amd64 one gets a checksum entry.
  out.push_back(Noise("{v}.linux-amd64.tar.gz.sha256", 0.5));
  return out;
}

// Each width yields an installer, a portable build and a minimal zip, and the two Intel widths
// also a busybox zip. With the final tar.bz2 this makes 3 * 3 + 2 + 1 = 12 templates, all for
// windows.
Templates GitTemplates() {
  Templates out;
  for (const char* bits : {"64-bit", "32-bit", "arm64"}) {
    const std::string b = bits;
    // Anything that is neither 64-bit nor 32-bit falls through to aarch64, so a new entry in the
    // loop's list needs its own case here.
    const std::string arch = b == "64-bit"   ? "x86_64"
                             : b == "32-bit" ? "x86"
                                             : "aarch64";
    const double keep = b == "arm64" ? 0.6 : 1.0;
    out.push_back(
        Make("Git-{v}-" + b + ".exe", "windows", arch, "", "exe", keep));
    // The ext is what follows the last dot, so ".7z.exe" counts as "exe".
    out.push_back(Make("PortableGit-{v}-" + b + ".7z.exe", "windows", arch, "",
                       "exe", keep));
    out.push_back(
        Make("MinGit-{v}-" + b + ".zip", "windows", arch, "", "zip", keep));
    if (b != "arm64") {
      out.push_back(Make("MinGit-{v}-busybox-" + b + ".zip", "windows", arch,
                         "", "zip", 0.8));
    }
  }
  out.push_back(
      Make("Git-{v}-64-bit.tar.bz2", "windows", "x86_64", "", "tar.bz2"));
  return out;
}

// Reuses the underscore table with dashes in the names. openbsd has no row in that table and is
// added by hand after the loop.
Templates LfTemplates() {
  Templates out;
  for (const Target& t : kPairTargets) {
    const std::string token = Replace(t.token, "_", "-");
    const std::string ext =
        std::string_view(t.os) == "windows" ? "zip" : "tar.gz";
    // The name says plain "arm" while the arch field keeps armv7: linux_armv7 becomes
    // "lf-linux-arm.tar.gz". The armv6 row does not match and keeps its token, so the two names
    // stay distinct.
    out.push_back(Make("lf-" + Replace(token, "armv7", "arm") + "." + ext, t.os,
                       t.arch, "", ext, 0.95));
  }
  out.push_back(
      Make("lf-openbsd-amd64.tar.gz", "openbsd", "x86_64", "", "tar.gz", 0.7));
  return out;
}

// Derives every field from words inside the token. The baseline and plain builds of a platform
// therefore have equal os, arch and libc and differ only in their patterns.
Templates BunTemplates() {
  Templates out;
  for (const char* v :
       {"linux-x64", "linux-x64-baseline", "linux-aarch64", "linux-x64-musl",
        "linux-x64-musl-baseline", "linux-aarch64-musl", "darwin-x64",
        "darwin-x64-baseline", "darwin-aarch64", "windows-x64",
        "windows-x64-baseline"}) {
    const std::string s = v;
    const std::string os = s.substr(0, s.find('-'));
    const std::string arch =
        s.find("aarch64") != std::string::npos ? "aarch64" : "x86_64";
    // Only linux looks for "musl" and otherwise means gnu. "linux-x64-musl-baseline" gives musl
    // even though the word is not at the end, because the whole token is searched.
    const std::string libc =
        os == "linux" ? (s.find("musl") != std::string::npos ? "musl" : "gnu")
        : os == "windows" ? "msvc"
                          : "none";
    out.push_back(Make("bun-" + s + ".zip", os, arch, libc, "zip"));
    // Baseline builds get no profile archive, so 7 of the 11 tokens add a second template.
    if (s.find("baseline") == std::string::npos) {
      out.push_back(
          Make("bun-" + s + "-profile.zip", os, arch, libc, "zip", 0.8));
    }
  }
  out.push_back(Noise("SHASUMS256.txt"));
  out.push_back(Noise("SHASUMS256.txt.asc"));
  return out;
}

// Splits target triples here instead of using kRustTargets, since its set of platforms differs,
// with powerpc64le and s390x among them. Each archive brings three checksum files, and some linux
// targets bring packages as well.
Templates WatchexecTemplates() {
  Templates out;
  for (const char* token :
       {"x86_64-unknown-linux-musl", "x86_64-unknown-linux-gnu",
        "aarch64-unknown-linux-musl", "aarch64-unknown-linux-gnu",
        "armv7-unknown-linux-gnueabihf", "i686-unknown-linux-musl",
        "powerpc64le-unknown-linux-gnu", "s390x-unknown-linux-gnu",
        "x86_64-apple-darwin", "aarch64-apple-darwin",
        "x86_64-pc-windows-msvc"}) {
    const std::string t = token;
    const bool windows = t.find("windows") != std::string::npos;
    const bool darwin = t.find("darwin") != std::string::npos;
    // linux is the fallback, so a triple for another system would need a test of its own before
    // it.
    const std::string os = windows ? "windows" : darwin ? "darwin" : "linux";
    const std::string cpu = t.substr(0, t.find('-'));
    // The part before the first dash is used as it is, except that i686 becomes x86. "x86_64"
    // survives whole because it contains an underscore, not a dash.
    const std::string arch = cpu == "i686"    ? "x86"
                             : cpu == "armv7" ? "armv7"
                                              : cpu;
    const std::string libc = windows                               ? "msvc"
                             : darwin                              ? "none"
                             : t.find("musl") != std::string::npos ? "musl"
                                                                   : "gnu";
    const std::string ext = windows ? "zip" : "tar.xz";
    const std::string name = "watchexec-{v}-" + t + "." + ext;
    out.push_back(Make(name, os, arch, libc, ext, 0.95));
    // Built on the finished archive name, so the suffix follows the archive's own extension, as in
    // ".tar.xz.b3" or ".zip.b3".
    out.push_back(Noise(name + ".b3"));
    out.push_back(Noise(name + ".sha256"));
    out.push_back(Noise(name + ".sha512"));
    // Two of the listed triples pass, the gnu builds for x86_64 and aarch64, giving four packages
    // in all. The musl builds of the same processors get none.
    if (os == "linux" && libc == "gnu" &&
        (arch == "x86_64" || arch == "aarch64")) {
      out.push_back(Make("watchexec-{v}-" + t + ".deb", os, arch, libc, "deb"));
      out.push_back(Make("watchexec-{v}-" + t + ".rpm", os, arch, libc, "rpm"));
    }
  }
  out.push_back(Noise("B3SUMS"));
  out.push_back(Noise("SHA256SUMS"));
  out.push_back(Noise("SHA512SUMS"));
  return out;
}

// Unix platforms come in two compressions from one loop. Windows has a separate loop because its
// names do not follow os-arch uniformly: the archives say "win-x64" but the msi only "x64".
Templates NodeTemplates() {
  Templates out;
  for (const char* t :
       {"linux-x64", "linux-arm64", "linux-armv7l", "linux-ppc64le",
        "linux-s390x", "darwin-x64", "darwin-arm64"}) {
    const std::string s = t;
    const std::string os = s.substr(0, s.find('-'));
    const std::string a = s.substr(s.find('-') + 1);
    // Only the spellings that differ are mapped; ppc64le and s390x pass through unchanged. A new
    // token with an unmapped spelling would put that spelling straight into the arch field.
    const std::string arch = a == "x64"      ? "x86_64"
                             : a == "arm64"  ? "aarch64"
                             : a == "armv7l" ? "armv7"
                                             : a;
    const std::string libc = os == "linux" ? "gnu" : "none";
    out.push_back(Make("node-{v}-" + s + ".tar.gz", os, arch, libc, "tar.gz"));
    out.push_back(Make("node-{v}-" + s + ".tar.xz", os, arch, libc, "tar.xz"));
  }
  for (const char* a : {"x64", "x86", "arm64"}) {
    const std::string s = a;
    const std::string arch = s == "x64"   ? "x86_64"
                             : s == "x86" ? "x86"
                                          : "aarch64";
    const double keep = s == "arm64" ? 0.7 : 1.0;
    out.push_back(Make("node-{v}-win-" + s + ".zip", "windows", arch, "msvc",
                       "zip", keep));
    out.push_back(
        Make("node-{v}-win-" + s + ".7z", "windows", arch, "msvc", "7z", keep));
    out.push_back(
        Make("node-{v}-" + s + ".msi", "windows", arch, "msvc", "msi", keep));
  }
  // The name states no processor, so arch stays empty while os is still known.
  out.push_back(Make("node-{v}.pkg", "darwin", "", "none", "pkg"));
  // Source and header archives go through Make, not Noise, so that they carry an ext although
  // their platform fields are empty.
  out.push_back(Make("node-{v}.tar.gz", "", "", "", "tar.gz"));
  out.push_back(Make("node-{v}.tar.xz", "", "", "", "tar.xz"));
  out.push_back(Make("node-{v}-headers.tar.gz", "", "", "", "tar.gz"));
  out.push_back(Noise("SHASUMS256.txt"));
  out.push_back(Noise("SHASUMS256.txt.asc"));
  out.push_back(Noise("SHASUMS256.txt.sig"));
  return out;
}

// Here the platform comes before the version, as in "zig-macos-aarch64-{v}.tar.xz". Each archive
// is paired with a signature file of the same keep, 0.92.
Templates ZigTemplates() {
  Templates out;
  for (const char* t :
       {"linux-x86_64", "linux-aarch64", "linux-armv7a", "linux-riscv64",
        "linux-x86", "linux-powerpc64le", "macos-x86_64", "macos-aarch64",
        "windows-x86_64", "windows-x86", "windows-aarch64", "freebsd-x86_64"}) {
    const std::string s = t;
    std::string os = s.substr(0, s.find('-'));
    // Changes the field only. The name is built from s, which still says macos.
    if (os == "macos") os = "darwin";
    std::string arch = s.substr(s.find('-') + 1);
    if (arch == "armv7a") arch = "armv7";
    const std::string ext = os == "windows" ? "zip" : "tar.xz";
    const std::string name = "zig-" + s + "-{v}." + ext;
    // libc follows from os alone: musl for linux, none for the rest, windows included.
    out.push_back(
        Make(name, os, arch, os == "linux" ? "musl" : "none", ext, 0.92));
    out.push_back(Noise(name + ".minisig", 0.92));
  }
  out.push_back(Make("zig-{v}.tar.xz", "", "", "", "tar.xz"));
  out.push_back(Noise("zig-{v}.tar.xz.minisig"));
  out.push_back(Make("zig-bootstrap-{v}.tar.xz", "", "", "", "tar.xz", 0.7));
  return out;
}

// The patterns hold no {v}, so these names are the same for every version. Each triple gives two
// zips, and the checksum entry belongs to the first.
Templates DenoTemplates() {
  Templates out;
  for (const char* t : {"x86_64-unknown-linux-gnu", "aarch64-unknown-linux-gnu",
                        "x86_64-apple-darwin", "aarch64-apple-darwin",
                        "x86_64-pc-windows-msvc"}) {
    const std::string s = t;
    // windows is the fallback here, unlike in WatchexecTemplates, where it is linux.
    const std::string os = s.find("linux") != std::string::npos   ? "linux"
                           : s.find("apple") != std::string::npos ? "darwin"
                                                                  : "windows";
    const std::string arch = s.substr(0, s.find('-'));
    const std::string libc = os == "linux"     ? "gnu"
                             : os == "windows" ? "msvc"
                                               : "none";
    out.push_back(Make("deno-" + s + ".zip", os, arch, libc, "zip"));
    out.push_back(Noise("deno-" + s + ".zip.sha256sum"));
    out.push_back(Make("denort-" + s + ".zip", os, arch, libc, "zip", 0.8));
  }
  out.push_back(Noise("deno_src.tar.gz"));
  out.push_back(Noise("lib.deno.d.ts"));
  return out;
}

// Only the two windows executables carry an arch. The bare executables record just their os, so
// "jq-linux-arm64" has empty arch, libc and ext.
Templates JqTemplates() {
  Templates out;
  for (const char* t : {"linux-amd64", "linux-arm64", "linux-i386",
                        "linux-armhf", "macos-amd64", "macos-arm64"}) {
    // Bare executables: names without a dot.
    const std::string s = t;
    // Any prefix other than macos is taken as linux, which holds for the six tokens listed.
    out.push_back(Make("jq-" + s,
                       s.substr(0, s.find('-')) == "macos" ? "darwin" : "linux",
                       "", "", ""));
  }
  out.push_back(Make("jq-windows-amd64.exe", "windows", "x86_64", "", "exe"));
  out.push_back(Make("jq-windows-i386.exe", "windows", "x86", "", "exe"));
  out.push_back(Make("jq-{v}.tar.gz", "", "", "", "tar.gz"));
  out.push_back(Make("jq-{v}.zip", "", "", "", "zip"));
  out.push_back(Noise("sha256sum.txt"));
  return out;
}

// Too irregular for a loop, so each row is spelled out. The pkg and app.zip names state no
// processor and leave arch empty; the tar.xz without a platform leaves os empty as well.
Templates FishTemplates() {
  return {
      Make("fish-{v}-linux-x86_64.tar.xz", "linux", "x86_64", "musl", "tar.xz",
           0.8),
      Make("fish-{v}-linux-aarch64.tar.xz", "linux", "aarch64", "musl",
           "tar.xz", 0.8),
      Make("fish-{v}.pkg", "darwin", "", "none", "pkg"),
      Make("fish-{v}.app.zip", "darwin", "", "none", "zip", 0.7),
      Make("fish-{v}.tar.xz", "", "", "", "tar.xz"),
      Noise("fish-{v}.tar.xz.asc"),
  };
}

// A ".tgz" name is recorded with ext "tar.gz", so both spellings of that format share one ext
// value. Variants such as rocm and jetpack5 have no field of their own and show only in the
// pattern.
Templates OllamaTemplates() {
  return {
      Make("ollama-linux-amd64.tgz", "linux", "x86_64", "gnu", "tar.gz"),
      Make("ollama-linux-amd64-rocm.tgz", "linux", "x86_64", "gnu", "tar.gz",
           0.8),
      Make("ollama-linux-arm64.tgz", "linux", "aarch64", "gnu", "tar.gz"),
      Make("ollama-linux-arm64-jetpack5.tgz", "linux", "aarch64", "gnu",
           "tar.gz", 0.6),
      Make("ollama-linux-arm64-jetpack6.tgz", "linux", "aarch64", "gnu",
           "tar.gz", 0.6),
      Make("ollama-darwin.tgz", "darwin", "", "none", "tar.gz"),
      Make("Ollama-darwin.zip", "darwin", "", "none", "zip"),
      Make("OllamaSetup.exe", "windows", "x86_64", "", "exe"),
      Make("ollama-windows-amd64.zip", "windows", "x86_64", "", "zip"),
      Make("ollama-windows-arm64.zip", "windows", "aarch64", "", "zip", 0.7),
      Make("ollama-linux-amd64", "linux", "x86_64", "", "", 0.5),
      Noise("sha256sum.txt"),
  };
}

// name_version_os_arch.ext, as Go release tooling names its archives.
Templates GoReleaseTemplates(Rng& rng) {
  // Two choices are drawn once, before the loop, and hold for the whole package. Adding, removing
  // or moving a draw shifts the ones after it and so changes which files a package gets.
  Templates out;
  const bool macOSToken = rng.Chance(0.3);
  // Says how the package's static builds are labelled; the deb and rpm below use the same value,
  // while the apk is fixed to musl.
  const std::string staticLibc = rng.Chance(0.5) ? "none" : "";
  for (const Target& t : kPairTargets) {
    // Every pair has its own draw, so a package may lack some platforms, or in the extreme all of
    // them.
    if (!rng.Chance(0.75)) continue;
    const bool windows = std::string_view(t.os) == "windows";
    // The macOS spelling and the zip format go together: darwin_arm64 becomes either
    // "{p}_{v}_macOS_arm64.zip" or "{p}_{v}_darwin_arm64.tar.gz".
    const std::string ext =
        windows || (macOSToken && std::string_view(t.os) == "darwin")
            ? "zip"
            : "tar.gz";
    std::string token = t.token;
    if (macOSToken) token = Replace(token, "darwin", "macOS");
    out.push_back(Make("{p}_{v}_" + token + "." + ext, t.os, t.arch, staticLibc,
                       ext, 0.95));
  }
  // One draw picks between two names, so there is exactly one checksum list.
  out.push_back(
      Noise(rng.Chance(0.5) ? "checksums.txt" : "{p}_{v}_checksums.txt"));
  if (rng.Chance(0.2)) out.push_back(Noise("checksums.txt.sig"));
  if (rng.Chance(0.1)) out.push_back(Noise("checksums.txt.pem"));
  // A single draw covers both packages: they appear together or not at all, whether or not the
  // loop took linux_amd64.
  if (rng.Chance(0.4)) {
    out.push_back(
        Make("{p}_{v}_linux_amd64.deb", "linux", "x86_64", staticLibc, "deb"));
    out.push_back(
        Make("{p}_{v}_linux_amd64.rpm", "linux", "x86_64", staticLibc, "rpm"));
  }
  if (rng.Chance(0.15)) {
    out.push_back(
        Make("{p}_{v}_linux_amd64.apk", "linux", "x86_64", "musl", "apk"));
  }
  if (rng.Chance(0.1)) out.push_back(Noise("{p}_{v}_linux_amd64.tar.gz.sbom"));
  return out;
}

// name-vversion-os-arch.ext
Templates PlainTemplates(Rng& rng) {
  // The seven archives are added without a draw; chance decides only about the signature beside
  // each and the name of the last noise file.
  Templates out;
  for (const char* t :
       {"linux-x64", "linux-arm64", "linux-x64-musl", "macos-x64",
        "macos-arm64", "windows-x64", "windows-arm64"}) {
    const std::string s = t;
    // os is rewritten for the field, while s keeps macos for the name.
    std::string os = s.substr(0, s.find('-'));
    if (os == "macos") os = "darwin";
    const std::string arch =
        s.find("arm64") != std::string::npos ? "aarch64" : "x86_64";
    const std::string libc =
        os == "linux" ? (s.find("musl") != std::string::npos ? "musl" : "gnu")
        : os == "windows" ? "msvc"
                          : "none";
    const std::string ext = os == "windows" ? "zip" : "tar.gz";
    out.push_back(Make("{p}-{v}-" + s + "." + ext, os, arch, libc, ext, 0.93));
    if (rng.Chance(0.3)) {
      out.push_back(Noise("{p}-{v}-" + s + "." + ext + ".asc"));
    }
  }
  // These installers are outside the loop because their names do not fit its pattern. The setup
  // name states no processor, so x86_64 is written out, and the universal pkg leaves arch empty.
  out.push_back(
      Make("{p}-{v}-windows-x64.msi", "windows", "x86_64", "msvc", "msi"));
  out.push_back(
      Make("{p}-{v}-setup.exe", "windows", "x86_64", "msvc", "exe", 0.8));
  out.push_back(
      Make("{p}-{v}-macos-universal.pkg", "darwin", "", "none", "pkg"));
  out.push_back(Noise(rng.Chance(0.5) ? "SHA256SUMS.txt" : "{p}.minisig"));
  return out;
}

// Versions are dates.
Templates DatedTemplates() {
  // Takes no Rng, so packages of this style share one set of templates.
  Templates out;
  for (const char* t :
       {"linux-x86_64", "linux-aarch64", "macos-universal", "windows-x86_64"}) {
    const std::string s = t;
    std::string os = s.substr(0, s.find('-'));
    if (os == "macos") os = "darwin";
    std::string arch = s.substr(s.find('-') + 1);
    // A universal build covers more than one processor, so arch is left empty instead of naming
    // one; the pattern still says universal.
    if (arch == "universal") arch = "";
    const std::string ext = os == "windows" ? "zip" : "tar.gz";
    out.push_back(Make("{p}-{v}-" + s + "." + ext, os, arch,
                       os == "linux" ? "gnu" : "", ext, 0.95));
  }
  out.push_back(Noise("{p}-{v}.sha256"));
  return out;
}

// name-version-target-triple.ext
Templates RustTemplates(Rng& rng) {
  Templates out;
  // Drawn once so that all unix archives of a package share one compression; windows targets use
  // zip whatever the result. perAssetSha is likewise one decision for the whole package.
  const std::string unixExt = rng.Chance(0.3) ? "tar.xz" : "tar.gz";
  const bool perAssetSha = rng.Chance(0.4);
  for (size_t i = 0; i < std::size(kRustTargets); ++i) {
    // The index test comes first, so the first two targets consume no draw. The other 13 take one
    // each, whether or not they are kept.
    if (i >= 2 && !rng.Chance(0.6)) continue;
    const Target& t = kRustTargets[i];
    const std::string ext =
        std::string_view(t.os) == "windows" ? "zip" : unixExt;
    const std::string name = std::string("{p}-{v}-") + t.token + "." + ext;
    out.push_back(Make(name, t.os, t.arch, t.libc, ext, i < 2 ? 1.0 : 0.93));
    // Follows its archive directly, so a target skipped above gets no checksum either.
    if (perAssetSha) out.push_back(Noise(name + ".sha256"));
  }
  if (rng.Chance(0.5)) {
    out.push_back(Make("{p}_{v}-1_amd64.deb", "linux", "x86_64", "gnu", "deb"));
  }
  if (rng.Chance(0.2)) {
    out.push_back(
        Make("{p}-{v}-1.x86_64.rpm", "linux", "x86_64", "gnu", "rpm"));
  }
  if (rng.Chance(0.3)) out.push_back(Noise("SHA256SUMS"));
  if (rng.Chance(0.1)) out.push_back(Noise("{p}-{v}-src.tar.gz"));
  if (rng.Chance(0.05)) out.push_back(Noise("{p}-{v}-docs-html.zip"));
  return out;
}

}  // namespace

// Returns the templates of a style and reports through hasSource whether the tag's source archive
// is listed too. Styles without draws leave rng untouched, so whatever the caller draws next does
// not depend on them.
std::vector<AssetTemplate> TemplatesFor(Style style, Rng& rng,
                                        bool& hasSource) {
  // Only the generic styles list the tag's source archive, by chance; the
  // draw follows the style's own so that every package keeps its matrix.
  hasSource = false;
  // There is no default case: a value that matches none leaves the switch and gets an empty list
  // with hasSource false.
  switch (style) {
    case Style::kGo:
      return GoTemplates();
    case Style::kGit:
      return GitTemplates();
    case Style::kLf:
      return LfTemplates();
    case Style::kBun:
      return BunTemplates();
    case Style::kWatchexec:
      return WatchexecTemplates();
    case Style::kNode:
      return NodeTemplates();
    case Style::kZig:
      return ZigTemplates();
    case Style::kDeno:
      return DenoTemplates();
    case Style::kJq:
      return JqTemplates();
    case Style::kFish:
      return FishTemplates();
    case Style::kOllama:
      return OllamaTemplates();
    case Style::kGoRelease: {
      // The list has to be stored first. Drawing for hasSource before this call would shift every
      // draw inside the builder.
      Templates out = GoReleaseTemplates(rng);
      hasSource = rng.Chance(0.3);
      return out;
    }
    case Style::kPlain: {
      Templates out = PlainTemplates(rng);
      hasSource = rng.Chance(0.3);
      return out;
    }
    case Style::kDated:
      return DatedTemplates();
    case Style::kRust: {
      Templates out = RustTemplates(rng);
      // Same order as the two generic styles above, with a slightly lower chance.
      hasSource = rng.Chance(0.25);
      return out;
    }
  }
  return {};
}

}  // namespace gen
