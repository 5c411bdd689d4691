// The classes of trouble a run can be put through, one per run: a call of
// the fault injector failing with one error, short reads, coarse file
// times, untyped listings, a watch on reads past a file's first size, or
// none; the patterns that choose among them, and the environment each
// needs.
#ifndef TOOLS_SOAK_CLASSES_H_
#define TOOLS_SOAK_CLASSES_H_

#include <cstdint>
#include <string>
#include <vector>

// Every class, such as "none", "fstat:EINTR" or "coarse-times". Classes
// of calls that `binary` does not import are left out, with a note in
// `notes`.
std::vector<std::string> allClasses(const std::string& binary,
                                    std::vector<std::string>& notes);

// The classes of `all` that one of `patterns` (comma or space separated,
// each a name with shell wildcards, or "all") matches.
std::vector<std::string> chooseClasses(const std::vector<std::string>& all,
                                       const std::string& patterns);

// Whether the class runs the binary with the fault injector loaded.
bool needsShim(const std::string& cls);

// The SOAK_* settings of a run of class `cls`.
std::vector<std::string> classSettings(const std::string& cls,
                                       std::uint64_t seed, double rate);

#endif  // TOOLS_SOAK_CLASSES_H_
