#!/usr/bin/env bash
# Checks that the cross-built binary, run through its emulator, prints the
# same reports with the same exit statuses as the native binary, in every
# mode, on examples/ and on a cache pair the benchmark's generator makes
# (built natively here from bench/).
#
# Usage: compare_native.bash NATIVE_BUILD CROSS_BINARY SOURCE_DIR WORK_DIR
#          EMULATOR [ARG...]
set -u

if [ $# -lt 5 ]; then
  echo "usage: compare_native.bash NATIVE_BUILD CROSS_BINARY SOURCE_DIR" \
    "WORK_DIR EMULATOR [ARG...]" >&2
  exit 2
fi
# Every run starts in its own directory, so the paths must not be relative.
absolute() { [[ $1 == /* ]] && echo "$1" || echo "$PWD/$1"; }
native=$(absolute "$1/releasediff") cross=$(absolute "$2")
source=$(absolute "$3") work=$(absolute "$4")
emulator=("${@:5}")
shape=S

if [ ! -x "$native" ]; then
  echo "FAIL: no native binary at $native; build it first" \
    "(cmake --workflow --preset release) or set RELEASEDIFF_NATIVE_BUILD"
  exit 1
fi
if ! "$native" -h >/dev/null 2>&1; then
  echo "FAIL: $native does not run here; RELEASEDIFF_NATIVE_BUILD must" \
    "name a native build"
  exit 1
fi

# The generator is a host program: configured apart, with the host's own
# compiler, whatever the cross build uses.
mkdir -p "$work"
if ! { cmake -S "$source/bench" -B "$work/bench" -G Ninja \
  -DCMAKE_BUILD_TYPE=Release && cmake --build "$work/bench" --target gen; } \
  >"$work/gen-build.log" 2>&1; then
  echo "FAIL: cannot build the native generator:"
  tail -n 30 "$work/gen-build.log"
  exit 1
fi
rm -rf "${work:?}/$shape"
if ! "$work/bench/gen" "$shape" "$work/$shape" >"$work/gen.log" 2>&1; then
  echo "FAIL: the generator failed on $shape:"
  cat "$work/gen.log"
  exit 1
fi

modes=("-summary" "" "-latest" "-windowed" "-latest -summary" "-diffs"
  "-windowed -summary" "-windowed -diffs" "-latest -diffs")
runs=0 failures=0
# compare DIR MODE: runs both binaries in DIR with the options MODE.
compare() {
  local dir=$1 mode=$2 want=0 got=0 args
  read -ra args <<<"$mode"
  (cd "$dir" && exec "$native" "${args[@]}") >"$work/native.out" \
    2>/dev/null </dev/null || want=$?
  (cd "$dir" && exec "${emulator[@]}" "$cross" "${args[@]}") \
    >"$work/cross.out" 2>/dev/null </dev/null || got=$?
  ((++runs))
  if [ "$want" != "$got" ] || ! cmp -s "$work/native.out" "$work/cross.out"; then
    echo "FAIL: $dir, mode '$mode': exit status $got, native $want;" \
      "first differing lines:"
    diff "$work/native.out" "$work/cross.out" | head -n 10 | sed 's/^/  /'
    ((++failures))
  else
    echo "ok: $dir, mode '$mode' (exit status $got," \
      "$(wc -c <"$work/native.out") bytes)"
  fi
}
for dir in "$source/examples" "$work/$shape"; do
  for mode in "${modes[@]}"; do compare "$dir" "$mode"; done
done
# And the failure path: no caches at all.
mkdir -p "$work/empty"
compare "$work/empty" ""
rm -f "$work/native.out" "$work/cross.out"
if ((failures)); then
  echo "$failures of $runs runs differ from the native binary's"
  exit 1
fi
echo "all $runs runs print what the native binary prints"
