#!/bin/bash
# Checks that the build refuses an include that runs back up a layer. A
# scratch copy of the tree is configured, and for each case one source file
# of a room gets an include of a header from a room it does not link; the
# object of that file must then fail to build, for want of that header. The
# unchanged objects must build first, so that a failure means the walls.
# Also no include may climb out of its folder ("../"), which no wall sees.
#
# Usage: check_walls.bash SOURCE_DIR SCRATCH_DIR
set -u
src=${1:?usage: check_walls.bash SOURCE_DIR SCRATCH_DIR}
scratch=${2:?usage: check_walls.bash SOURCE_DIR SCRATCH_DIR}

climbing=$(cd "$src" && grep -rn --include='*.cc' --include='*.h' \
  '^#include "\.\./' cmd internal bench fuzz 2>/dev/null)
if [ -n "$climbing" ]; then
  echo "includes that climb out of their folder:"
  echo "$climbing"
  exit 1
fi

rm -rf "$scratch"
mkdir -p "$scratch/src"
(cd "$src" && tar -cf - --exclude=./build --exclude=./.git \
  --exclude=./bench/data .) | (cd "$scratch/src" && tar -xf -) || exit 1
build=$scratch/build
if ! cmake -S "$scratch/src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DRELEASEDIFF_BUILD_TESTS=OFF >"$scratch/configure.log" 2>&1; then
  echo "cannot configure the scratch copy:"
  cat "$scratch/configure.log"
  exit 1
fi

# The object file of SOURCE (a path under the tree) as the build names it.
objectOf() {
  ninja -C "$build" -t targets all | sed -n "s#^\(.*/${1##*/}\.o\): .*#\1#p" |
    grep -F "$(dirname "$1" | sed 's#.*/##')" | head -n 1
}

# A file of each room, and an include of a room above it or beside it.
cases=(
  "cmd/releasediff/store/month.cc compare/compare.h"
  "cmd/releasediff/store/read_file.cc reader/json_reader.h"
  "cmd/releasediff/reader/json_reader.cc compare/result.h"
  "cmd/releasediff/reader/json_entry.cc store/read_file.h"
  "cmd/releasediff/compare/compare.cc report/report.h"
  "cmd/releasediff/report/report.cc cli/run.h"
  "cmd/releasediff/cli/run.cc testing/testutil.h"
  "internal/text/utf8.cc internal/hash/hash.h"
  "internal/memory/padded_buffer.cc internal/text/ascii.h"
  "internal/lexver/lexver.cc internal/hash/hash.h"
  "internal/classify/classify.cc internal/lexver/lexver.h"
)

failed=0
for c in "${cases[@]}"; do
  read -r file header <<<"$c"
  object=$(objectOf "$file")
  if [ -z "$object" ]; then
    echo "no object file for $file"
    failed=1
    continue
  fi
  if ! ninja -C "$build" "$object" >"$scratch/build.log" 2>&1; then
    echo "$file does not build unchanged:"
    tail -n 20 "$scratch/build.log"
    failed=1
    continue
  fi
  cp "$scratch/src/$file" "$scratch/saved"
  printf '#include "%s"\n' "$header" >>"$scratch/src/$file"
  if ninja -C "$build" "$object" >"$scratch/build.log" 2>&1; then
    echo "FAIL: $file built with #include \"$header\""
    failed=1
  elif ! grep -q "$header: No such file or directory" "$scratch/build.log"; then
    echo "FAIL: $file with #include \"$header\" failed for another reason:"
    tail -n 20 "$scratch/build.log"
    failed=1
  else
    echo "refused: $file including $header"
  fi
  cp "$scratch/saved" "$scratch/src/$file"
done
[ "$failed" -eq 0 ] && rm -rf "$scratch"
exit "$failed"
