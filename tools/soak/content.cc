/*
 * Generates the JSON release lists that the writers put in cache files, the same on every call,
 * and recognises them again from their bytes. makePackage asks variantText for the whole variants
 * of each side and derives the damaged or altered states from them. A state is its index in
 * States, so the order of the pushes, the enum in the header and the names in stateName must
 * change together. findState goes the other way, from bytes to index.
 */
#include "content.h"

#include <string>

namespace {

struct asset {
  const char* Os;
  const char* Arch;
};
constexpr asset kTargets[] = {{"linux", "x86_64"},
                              {"linux", "aarch64"},
                              {"darwin", "x86_64"},
                              {"darwin", "aarch64"},
                              {"windows", "x86_64"}};

// For v = 3, "go" gives "go1.3" on both sides; another package gives "1.3.0" on side 0 and
// "v1.3.0" on side 1.
std::string version(const std::string& pkg, int side, int v) {
  const std::string n = "1." + std::to_string(v) + ".0";
  if (pkg == "go") return "go1." + std::to_string(v);
  return side == 0 ? n : "v" + n;
}

// One release object, on one line.
std::string release(const std::string& name, const std::string& ver,
                    const char* os, const char* arch, const char* libc,
                    const char* ext, const char* channel) {
  // The values go in unescaped, so none may hold a quote or a backslash.
  return std::string("    {\"name\": \"") + name + "\", \"version\": \"" + ver +
         "\", \"channel\": \"" + channel + "\", \"os\": \"" + os +
         "\", \"arch\": \"" + arch + "\", \"libc\": \"" + libc +
         "\", \"ext\": \"" + ext + "\", \"download\": \"https://example.com/" +
         name + "\"}";
}

// Variant `variant` of the file of `pkg` on `side`. Each has its own number
// of versions and its own differences from the other side, so that every
// pair of variants gives its own report; `parts` copies of each asset make
// a large file.
std::string variantText(const std::string& pkg, int side, int variant,
                        int parts) {
  std::string out = "{\n  \"releases\": [\n";
  bool first = true;
  // Side 0 gets 3, 4 or 5 versions and side 1 gets 2, 3 or 4, so with equal variants side 0 has
  // one version more.
  const int versions = 2 + variant + (side == 0 ? 1 : 0);
  for (int v = 0; v < versions; ++v) {
    const std::string ver = version(pkg, side, v);
    for (const asset& t : kTargets) {
      const bool linux = std::string(t.Os) == "linux";
      const bool windows = std::string(t.Os) == "windows";
      const char* ext = windows && side == 0 && variant == 2 ? "zip" : "tar.gz";
      const char* libc = linux ? "gnu" : "";
      if (side == 1 && variant == 2 && linux) libc = "";
      const char* channel =
          side == 1 && variant == 1 && !linux ? "beta" : "stable";
      for (int part = 0; part < parts; ++part) {
        std::string name = pkg + "-" + ver + "-" + t.Os + "-" + t.Arch;
        if (parts > 1) name += "-part" + std::to_string(part);
        name += windows ? ".zip" : ".tar.gz";
        if (!first) out += ",\n";
        first = false;
        out += release(name, ver, t.Os, t.Arch, libc, ext, channel);
        // The musl name carries no part number, so it is added for the first part only; otherwise
        // each further part would repeat it.
        if (side == 1 && variant == 2 && linux && part == 0) {
          out +=
              ",\n" + release(pkg + "-" + ver + "-" + t.Arch + "-musl.tar.gz",
                              ver, t.Os, t.Arch, "musl", "tar.gz", "stable");
        }
      }
    }
  }
  out += "\n  ]\n}\n";
  return out;
}

// Its version, system, architecture, libc and channel occur in no variant, so a report that shows
// them has read this file.
std::string decoyText(const std::string& pkg) {
  return "{\"releases\": [" +
         release(pkg + "-decoy.tar.gz", "9.9.9-decoy", "plan9", "mips", "decoy",
                 "tar.gz", "decoy") +
         "]}\n";
}

packageFiles makePackage(const std::string& name, int parts) {
  packageFiles p;
  p.Name = name;
  for (int side = 0; side < kSides; ++side) {
    std::vector<std::string>& s = p.States[side];
    for (int v = 0; v < kVariants; ++v) {
      s.push_back(variantText(name, side, v, parts));
    }
    s.push_back(s[0] + "\n \t\n");
    s.push_back(s[0] + "{}\n");
    // Cut before the closing brackets, so the JSON is incomplete.
    s.push_back(s[1].substr(0, s[1].size() / 2));
    s.push_back("");
    std::string twin = s[0];
    for (std::size_t at = 0;
         (at = twin.find("\"stable\"", at)) != std::string::npos; at += 8) {
      // Both strings are 8 bytes long, so the twin has exactly the size of variant 0 and the
      // search can go on 8 bytes later.
      twin.replace(at, 8, "\"stabl3\"");
    }
    s.push_back(twin);
    p.Decoy[side] = decoyText(name);
  }
  return p;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

const char* sideRoot(int side) { return side == 0 ? "live" : "go"; }

std::vector<packageFiles> soakPackages() {
  // "go" has a version normaliser of its own; "heavy" is read in several
  // chunks and takes its writers long enough to be caught part way.
  std::vector<packageFiles> out;
  for (const char* name : {"alpha", "bravo", "go", "lonely", "zulu"}) {
    out.push_back(makePackage(name, 1));
  }
  // Index 3 lies between "go" and "lonely", which keeps the list sorted by name. With 300 parts,
  // variant 0 on side 0 has 3 versions by 5 targets by 300, or 4500 releases.
  out.insert(out.begin() + 3, makePackage("heavy", 300));
  return out;
}

std::string stateName(int state) {
  static const char* const kNames[] = {"v0",      "v1",   "v2",    "v0+blank",
                                       "v0+junk", "v1/2", "empty", "v0'"};
  if (state == kAbsent) return "absent";
  if (state == kMissing) return "missing";
  if (state >= 0 && state < kContentStates) return kNames[state];
  return "?";
}

int findState(const packageFiles& p, int side, std::string_view bytes) {
  const std::vector<std::string>& s = p.States[side];
  // Exact matches are tried over all states first. Trimmed, variant 0 and its blank-appended form
  // are equal, so only this pass can return kAppendedBlank.
  for (int i = 0; i < kContentStates; ++i) {
    if (bytes == s[i]) return i;
  }
  std::string_view trimmed = bytes;
  while (!trimmed.empty() && isBlank(trimmed.back())) trimmed.remove_suffix(1);
  for (int i = 0; i < kContentStates; ++i) {
    std::string_view t = s[i];
    while (!t.empty() && isBlank(t.back())) t.remove_suffix(1);
    // Variant 0 with some other run of blanks after it gives 0, the first state equal to it. Bytes
    // that are all blanks match nothing here, since the empty state is passed over, and give
    // kAbsent.
    if (!t.empty() && trimmed == t) return i;
  }
  return kAbsent;
}
