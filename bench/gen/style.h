// The naming styles of the packages the cache generator writes: each fixes
// how versions are spelled and which assets a release carries.
#ifndef BENCH_GEN_STYLE_H_
#define BENCH_GEN_STYLE_H_

namespace gen {

enum class Style {
  kGo,
  kGit,
  kLf,
  kBun,
  kWatchexec,
  kNode,
  kZig,
  kDeno,
  kRust,       // name-version-target-triple.ext
  kGoRelease,  // name_version_os_arch.ext
  kPlain,      // name-vversion-os-arch.ext
  kDated,      // versions are dates
  kJq,
  kFish,
  kOllama,
};

}  // namespace gen

#endif  // BENCH_GEN_STYLE_H_
