#!/usr/bin/env bash
# Builds the Debian package from a configured and built release tree and
# checks it: the files it holds and their modes, its control fields, the
# compressed manual page and changelog, that the binary it ships writes the
# same reports as the build tree's binary, and lintian.
#
# Usage: check_deb.bash BUILD_DIR   (needs cpack, dpkg-deb, dpkg-shlibdeps,
# file and lintian)
set -euo pipefail

src=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:?usage: check_deb.bash BUILD_DIR}" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
arch=$(dpkg --print-architecture)
[ -n "$version" ] || {
  echo "no project version in $build/CMakeCache.txt" >&2
  exit 1
}

rm -f "$build"/releasediff_*.deb
if ! (cd "$build" && cpack -G DEB) >"$tmp/cpack.log" 2>&1; then
  cat "$tmp/cpack.log" >&2
  echo "cpack -G DEB failed in $build" >&2
  exit 1
fi
deb=$build/releasediff_${version}_${arch}.deb
if [ ! -f "$deb" ]; then
  ls "$build"/*.deb >&2 || true
  echo "cpack made no $deb" >&2
  exit 1
fi
echo "built $deb"

# Every file, with its mode and owner; every directory 0755 and root's.
dpkg-deb -c "$deb" >"$tmp/contents"
got=$(awk '$1 !~ /^d/ { print $1, $2, $6 }' "$tmp/contents")
want="-rwxr-xr-x root/root ./usr/bin/releasediff
-rw-r--r-- root/root ./usr/share/bash-completion/completions/releasediff
-rw-r--r-- root/root ./usr/share/doc/releasediff/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/releasediff/copyright
-rw-r--r-- root/root ./usr/share/man/man1/releasediff.1.gz
-rw-r--r-- root/root ./usr/share/zsh/vendor-completions/_releasediff"
[ "$got" == "$want" ] || fail "package files:
$got
expected:
$want"
odd_dirs=$(awk '$1 ~ /^d/ && ($1 != "drwxr-xr-x" || $2 != "root/root")' \
  "$tmp/contents")
[ -z "$odd_dirs" ] || fail "directories not 0755 root/root:
$odd_dirs"

# field NAME: the value of one control field.
field() { dpkg-deb -f "$deb" "$1"; }
for pair in Package=releasediff "Version=$version" "Architecture=$arch" \
  Section=utils Priority=optional; do
  name=${pair%%=*} value=${pair#*=}
  [ "$(field "$name")" == "$value" ] ||
    fail "control field $name is '$(field "$name")', expected '$value'"
done
[[ $(field Maintainer) =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] ||
  fail "Maintainer '$(field Maintainer)' is not 'Name <address>'"
depends=$(field Depends)
for lib in libc6 'libstdc\+\+6' libicu; do
  [[ $depends =~ (^|, )$lib ]] || fail "Depends lacks $lib: $depends"
done
# The bash completion does nothing without the scripts that load it.
[ "$(field Recommends)" == bash-completion ] ||
  fail "Recommends is '$(field Recommends)', expected 'bash-completion'"
description=$(field Description)
[ "$(wc -l <<<"$description")" -ge 2 ] ||
  fail "Description has no long part: $description"

root=$tmp/root
dpkg-deb -x "$deb" "$root"

cmp -s "$root/usr/share/bash-completion/completions/releasediff" \
  "$src/completion/releasediff.bash" || fail "bash completion differs"
cmp -s "$root/usr/share/zsh/vendor-completions/_releasediff" \
  "$src/completion/_releasediff" || fail "zsh completion differs"

# gzip -9n: no file name (flag bit 3) and a zero time stamp in the header,
# and the content unchanged.
for pair in "usr/share/man/man1/releasediff.1.gz=docs/releasediff.1" \
  "usr/share/doc/releasediff/changelog.gz=packaging/debian/changelog"; do
  gz=$root/${pair%%=*} plain=$src/${pair#*=}
  header=$(od -An -tx1 -N8 "$gz" | tr -d ' \n')
  [[ $header =~ ^1f8b08([0-9a-f]{2})00000000$ ]] &&
    (((0x${BASH_REMATCH[1]} & 8) == 0)) ||
    fail "${pair%%=*} has a name or time stamp in its gzip header: $header"
  gzip -dc "$gz" | cmp -s - "$plain" || fail "${pair%%=*} is not $plain"
done
head -1 "$src/packaging/debian/changelog" |
  grep -q "^releasediff ($version) " ||
  fail "packaging/debian/changelog does not start with version $version"
head -1 "$root/usr/share/doc/releasediff/copyright" |
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "copyright is not in the machine-readable format"

if command -v man >/dev/null; then
  man -l -P cat "$root/usr/share/man/man1/releasediff.1.gz" 2>/dev/null |
    grep -q '^NAME' || fail "man cannot read the packaged manual page"
fi

file "$root/usr/bin/releasediff" | grep -q ', stripped' ||
  fail "the packaged binary is not stripped"

# The packaged binary writes the same reports, byte for byte, and ends with
# the same status, as the build tree's binary.
# report BINARY OUT ARGS...: stdout of a run in examples/ to OUT, its exit
# status to OUT.status.
report() {
  local binary=$1 out=$2 status=0
  shift 2
  (cd "$src/examples" && exec "$binary" "$@") >"$out" 2>/dev/null || status=$?
  echo "$status" >"$out.status"
}
cases=("-summary" "" "-diffs" "-latest" "-windowed" "-latest -summary"
  "-diffs go git" "-live no-such-root")
for args in "${cases[@]}"; do
  # shellcheck disable=SC2086  # each case is a list of words
  report "$build/releasediff" "$tmp/want" $args
  # shellcheck disable=SC2086
  report "$root/usr/bin/releasediff" "$tmp/got" $args
  cmp -s "$tmp/want" "$tmp/got" ||
    fail "releasediff $args: the packaged binary's report differs"
  cmp -s "$tmp/want.status" "$tmp/got.status" ||
    fail "releasediff $args: exit status $(cat "$tmp/got.status")," \
      "expected $(cat "$tmp/want.status")"
done

# Errors fail; warnings and notes are shown for whoever reads the log.
if lintian --fail-on error --display-info "$deb" >"$tmp/lintian" 2>&1; then
  echo "lintian: no errors"
else
  fail "lintian reports errors"
fi
grep -E '^[EWIP]: ' "$tmp/lintian" || true

if ((failures)); then
  echo "$failures package check(s) failed" >&2
  exit 1
fi
echo "package checks passed"
