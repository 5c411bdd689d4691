/*
 * Turns a copy of a LIVE entry into the Go side's differing version of it. The package writer
 * applies the package's dialect first, then by chance respells a field, replaces the libc or
 * blanks a field, so a later step overrides an earlier one. Random choices draw from the caller's
 * per-package Rng, so an added or dropped draw changes the rest of that package's output.
 */
#include "bench/gen/go_side.h"

#include <iterator>
#include <string_view>

namespace gen {
namespace {

// Null means no other spelling is known, an empty arch included; the caller then keeps its value.
const char* AltArch(std::string_view arch, Rng& rng) {
  if (arch == "x86_64") return rng.Chance(0.5) ? "amd64" : "X64";
  if (arch == "aarch64") return rng.Chance(0.5) ? "arm64" : "ARM64";
  if (arch == "x86") return rng.Chance(0.5) ? "i686" : "386";
  if (arch == "armv7") return "armv7l";
  if (arch == "armv6") return "ARMv6l";
  return nullptr;
}

const char* AltOS(std::string_view os, Rng& rng) {
  if (os == "darwin") return rng.Chance(0.5) ? "macOS" : "osx";
  if (os == "windows") return rng.Chance(0.5) ? "win" : "Windows";
  if (os == "linux") return "Linux";
  return nullptr;
}

struct Spelling {
  std::string_view live, go;
};

constexpr Spelling kGoArchNames[] = {
    {"x86_64", "amd64"}, {"aarch64", "arm64"}, {"x86", "386"},
    {"armv7", "armv7l"}, {"armv6", "armv6l"},
};

}  // namespace

void ApplyDialect(const Dialect& d, Entry& g) {
  if (d.goArchNames) {
    for (const Spelling& s : kGoArchNames) {
      if (g.arch == s.live) {
        g.arch = s.go;
        break;
      }
    }
  }
  if (d.macos && g.os == "darwin") g.os = "macos";
  // An empty ext stays empty rather than becoming a lone dot.
  if (d.ext == 1 && !g.ext.empty()) g.ext = "." + g.ext;
  if (d.ext == 2 && g.ext == "tar.gz") g.ext = "tgz";
  if (d.blankNone && g.libc == "none") g.libc.clear();
}

// Looks up the LIVE spelling, since the dialect may already have changed g: aarch64 turned into
// arm64 can still become ARM64 here.
void RespellField(const Entry& live, Entry& g, Rng& rng) {
  switch (rng.Below(3)) {
    case 0:
      if (const char* alt = AltArch(live.arch, rng)) g.arch = alt;
      break;
    case 1:
      if (const char* alt = AltOS(live.os, rng)) g.os = alt;
      break;
    default:
      if (live.ext == "tar.gz") g.ext = rng.Chance(0.5) ? ".tgz" : ".tar.gz";
  }
}

std::string DisagreeingLibc(const std::string& libc, Rng& rng) {
  if (libc == "gnu") return rng.Chance(0.5) ? "musl" : "GNU";
  if (libc == "musl") return rng.Chance(0.5) ? "gnu" : "Musl";
  if (libc == "msvc") return "gnu";
  if (libc == "none") return rng.Chance(0.5) ? "gnu" : "static";
  return "gnu";
}

// The caller clears the field through the returned pointer. A drawn field that is already empty
// gives null, with no second draw.
std::string* FieldToBlank(Entry& e, Rng& rng) {
  std::string* fields[] = {&e.os, &e.arch, &e.libc, &e.ext};
  std::string* f = fields[rng.Below(std::size(fields))];
  return f->empty() ? nullptr : f;
}

std::string ExtraName(const Entry& e, Rng& rng) {
  static constexpr const char* kVariants[] = {"-static", "-baseline", "-debug",
                                              "-full", "-riscv64"};
  const std::string variant = kVariants[rng.Below(std::size(kVariants))];
  const std::string dotExt = e.ext.empty() ? "" : "." + e.ext;
  // The variant goes before the extension: p-1.0.tar.gz becomes p-1.0-debug.tar.gz. The size test
  // keeps the subtraction from wrapping.
  if (!dotExt.empty() && e.name.size() > dotExt.size() &&
      e.name.compare(e.name.size() - dotExt.size(), dotExt.size(), dotExt) ==
          0) {
    return e.name.substr(0, e.name.size() - dotExt.size()) + variant + dotExt;
  }
  return e.name + variant;
}

}  // namespace gen
