/*
 * Names the kinds of trouble a run can meet and turns a chosen name into environment settings.
 * allClasses builds the list from the calls the binary imports, chooseClasses filters that list by
 * patterns, and classSettings takes one name apart again. The names are the only link between the
 * steps: a fault is written "call:error", and a name without a colon has a branch of its own.
 */
#include "classes.h"

#include <fnmatch.h>
#include <stdio.h>

#include <map>
#include <set>
#include <sstream>

namespace {

// The calls the injector can fail, and the symbols a binary reaches each
// through.
const std::map<std::string, std::vector<std::string>> kCalls = {
    {"open", {"open", "open64"}},
    {"openat", {"openat", "openat64"}},
    {"read", {"read"}},
    {"fstat", {"fstat", "fstat64"}},
    {"fstatat", {"fstatat", "fstatat64"}},
    {"statx", {"statx"}},
    {"readdir", {"readdir", "readdir64"}},
    {"close", {"close"}},
    {"mmap", {"mmap", "mmap64"}},
};
// "short" is not here because the injector applies it to read alone; allClasses adds that one
// class by hand.
const char* const kErrors[] = {"EINTR",  "EAGAIN", "EIO",   "EACCES",
                               "EMFILE", "ENFILE", "ENOMEM"};

// The symbols `binary` takes from shared libraries, by name alone.
std::set<std::string> imports(const std::string& binary, bool& known) {
  std::set<std::string> names;
  const std::string command =
      "nm -D --undefined-only '" + binary + "' 2>/dev/null";
  FILE* p = popen(command.c_str(), "r");
  if (!p) return names;
  char line[512];
  while (fgets(line, sizeof line, p)) {
    std::istringstream in(line);
    std::string kind, name;
    in >> kind >> name;
    names.insert(name.substr(0, name.find('@')));
  }
  // Stays as the caller set it when popen fails, so the caller must start it at false. A failed nm
  // and an empty list both count as unknown.
  known = pclose(p) == 0 && !names.empty();
  return names;
}

}  // namespace

std::vector<std::string> allClasses(const std::string& binary,
                                    std::vector<std::string>& notes) {
  bool known = false;
  const std::set<std::string> used = imports(binary, known);
  if (!known)
    notes.push_back("cannot read the binary's imports; every call kept");
  for (const char* old : {"__fxstat", "__fxstat64", "__fxstatat", "__xstat"}) {
    if (used.count(old)) {
      notes.push_back(std::string("the binary calls ") + old +
                      ", which the injector does not fail");
    }
  }
  std::vector<std::string> out{"none"};
  for (const auto& [call, symbols] : kCalls) {
    // Starts true when the imports are unknown, which keeps the call whatever the lookup finds.
    bool imported = !known;
    for (const std::string& s : symbols) imported |= used.count(s) > 0;
    if (!imported) {
      notes.push_back("the binary does not call " + call + "; not injected");
      continue;
    }
    // With every call kept, 9 calls by 7 errors make 63 classes; "none", "read:short" and the
    // three added last bring the list to 68.
    for (const char* e : kErrors) out.push_back(call + ":" + e);
    if (call == "read") out.push_back("read:short");
  }
  out.insert(out.end(), {"coarse-times", "unknown-types", "growth"});
  return out;
}

std::vector<std::string> chooseClasses(const std::vector<std::string>& all,
                                       const std::string& patterns) {
  std::vector<std::string> words;
  std::string w;
  // The added space ends the last word, which would otherwise never be pushed.
  for (char c : patterns + " ") {
    if (c == ',' || c == ' ' || c == '\n' || c == '\t') {
      if (!w.empty()) words.push_back(w);
      w.clear();
    } else {
      w += c;
    }
  }
  std::vector<std::string> out;
  for (const std::string& cls : all) {
    for (const std::string& pattern : words) {
      if (pattern == "all" || fnmatch(pattern.c_str(), cls.c_str(), 0) == 0) {
        out.push_back(cls);
        // One match is enough: a class that fits several patterns is listed once, and the result
        // keeps the order of `all`. "read:*" picks "read:EIO" but not "readdir:EIO", while "read*"
        // picks both.
        break;
      }
    }
  }
  return out;
}

bool needsShim(const std::string& cls) { return cls != "none"; }

std::vector<std::string> classSettings(const std::string& cls,
                                       std::uint64_t seed, double rate) {
  if (cls == "none") return {};
  if (cls == "coarse-times") return {"SOAK_COARSE_TIMES=1"};
  if (cls == "unknown-types") return {"SOAK_UNKNOWN_TYPES=1"};
  // One descriptor may yield its file's first size and the tool's margin;
  // 4 MiB more is a file read anew at a size it grew to.
  if (cls == "growth") return {"SOAK_OVERREAD=4194304"};
  // From here the name must hold a colon: "read:EIO" splits at 4 into the call "read" and the
  // error "EIO".
  const std::size_t colon = cls.find(':');
  std::vector<std::string> out;
  // Only entries listed without a type are looked at by name.
  if (cls.compare(0, colon, "fstatat") == 0)
    out.push_back("SOAK_UNKNOWN_TYPES=1");
  out.insert(out.end(), {"SOAK_FAULT_SEED=" + std::to_string(seed),
                         "SOAK_FAULT_RATE=" + std::to_string(rate),
                         "SOAK_FAULT_CALLS=" + cls.substr(0, colon),
                         "SOAK_FAULT_ERRORS=" + cls.substr(colon + 1)});
  return out;
}
