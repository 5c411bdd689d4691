// The Go side of the cache generator: how the Go writer's entry for an
// asset differs from the LIVE writer's, harmlessly or not.
#ifndef BENCH_GEN_GO_SIDE_H_
#define BENCH_GEN_GO_SIDE_H_

#include <string>

#include "bench/gen/json_writer.h"
#include "bench/gen/plan.h"
#include "bench/gen/rng.h"

namespace gen {

// Rewrites g's fields in the package's Go spellings.
void ApplyDialect(const Dialect& d, Entry& g);

// Gives one of g's os, arch or ext values another spelling that means the
// same, judged by the LIVE entry's value.
void RespellField(const Entry& live, Entry& g, Rng& rng);

// A C-library value that disagrees with libc.
std::string DisagreeingLibc(const std::string& libc, Rng& rng);

// One of e's os, arch, libc or ext fields at random, or null when that one
// is already empty.
std::string* FieldToBlank(Entry& e, Rng& rng);

// A name for an asset only Go lists: e's name with a build variant before
// its extension.
std::string ExtraName(const Entry& e, Rng& rng);

}  // namespace gen

#endif  // BENCH_GEN_GO_SIDE_H_
