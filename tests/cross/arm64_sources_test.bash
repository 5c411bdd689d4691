#!/usr/bin/env bash
# Runs tools/arm64-sysroot-sources.awk on apt source files of both formats
# and checks the arm64 sources it makes of them: which entries are kept
# (enabled binary sources of the release bookworm), that each keeps its
# address, components, keys and options, and that only the architecture
# changes.
#
# Usage: arm64_sources_test.bash SOURCE_DIR
set -u

awkFile=$(cd "${1:?usage: arm64_sources_test.bash SOURCE_DIR}" && pwd)/tools/arm64-sysroot-sources.awk || exit 1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0

# check NAME COUNT WANT_LIST WANT_SOURCES FILE...: converts the FILEs
# (written under $tmp/in) and compares the count and both outputs.
check() {
  local name=$1 count=$2 wantList=$3 wantSources=$4 got
  shift 4
  got=$(cd "$tmp/in" && awk -v release=bookworm -v list="$tmp/out.list" \
    -v sources="$tmp/out.sources" -f "$awkFile" "$@") || {
    echo "FAIL: $name: awk exited $?" >&2
    failures=$((failures + 1))
    return
  }
  if [ "$got" != "$count" ]; then
    echo "FAIL: $name: counted $got sources, expected $count" >&2
    failures=$((failures + 1))
  fi
  if [ "$(cat "$tmp/out.list")" != "$wantList" ]; then
    printf 'FAIL: %s: one-line sources\n%s\nexpected\n%s\n' "$name" \
      "$(cat "$tmp/out.list")" "$wantList" >&2
    failures=$((failures + 1))
  fi
  if [ "$(cat "$tmp/out.sources")" != "$wantSources" ]; then
    printf 'FAIL: %s: deb822 sources\n%s\nexpected\n%s\n' "$name" \
      "$(cat "$tmp/out.sources")" "$wantSources" >&2
    failures=$((failures + 1))
  fi
  rm -rf "$tmp/in"
}
write() {
  mkdir -p "$tmp/in"
  cat >"$tmp/in/$1"
}

# Debian 12's own file: two stanzas, comments inside them.
write debian.sources <<'EOF'
Types: deb
# http://snapshot.example/archive/debian/20250520T000000Z
URIs: http://mirror.example/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: http://mirror.example/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
check "two stanzas" 2 "" "Types: deb
Suites: bookworm bookworm-updates
Architectures: arm64
URIs: http://mirror.example/debian
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
Suites: bookworm-security
Architectures: arm64
URIs: http://mirror.example/debian-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg" debian.sources

# What is left out: a disabled stanza, source packages alone, another
# release, a third-party suite; "deb deb-src" keeps "deb", the machine's
# architectures give way to arm64, an embedded key and other fields stay,
# field names in any case, several blank lines between stanzas.
write mixed.sources <<'EOF'
Types: deb
URIs: http://off.example/debian
Suites: bookworm
Components: main
Enabled: no

Types: deb-src
URIs: http://src.example/debian
Suites: bookworm
Components: main

types: deb deb-src
uris: http://a.example/debian http://b.example/debian
suites: trixie
  bookworm-backports
Components: main contrib
Architectures: amd64 i386
Check-Valid-Until: no
Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 mDMEZ
 -----END PGP PUBLIC KEY BLOCK-----


Types: deb
URIs: https://vendor.example/node
Suites: nodistro
Components: main
EOF
check "left out and kept" 1 "" "Types: deb
Suites: bookworm-backports
Architectures: arm64
uris: http://a.example/debian http://b.example/debian
Components: main contrib
Check-Valid-Until: no
Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 mDMEZ
 -----END PGP PUBLIC KEY BLOCK-----" mixed.sources

# One-line entries, in sources.list and a .list file: options with and
# without spaces inside the brackets, arch= replaced, comments, deb-src
# and other releases left out; a stanza file read after them.
write sources.list <<'EOF'
# deb http://commented.example/debian bookworm main
deb http://plain.example/debian bookworm main non-free-firmware  # mirror
deb-src http://plain.example/debian bookworm main
deb [arch=amd64 signed-by=/etc/k.gpg] http://opt.example/debian bookworm-updates main
  deb [ arch+=i386 trusted=yes ] http://spaced.example/debian bookworm-security main
deb http://old.example/debian bullseye main
EOF
write extra.list <<'EOF'
deb [signed-by=/k.gpg] https://vendor.example/apt cloud-sdk-bookworm main
deb http://bp.example/debian bookworm-backports main
EOF
write last.sources <<'EOF'
Types: deb
URIs: http://last.example/debian
Suites: bookworm
Components: main
EOF
check "one-line" 5 "deb [arch=arm64] http://plain.example/debian bookworm main non-free-firmware
deb [arch=arm64 signed-by=/etc/k.gpg] http://opt.example/debian bookworm-updates main
deb [arch=arm64 trusted=yes] http://spaced.example/debian bookworm-security main
deb [arch=arm64] http://bp.example/debian bookworm-backports main" "Types: deb
Suites: bookworm
Architectures: arm64
URIs: http://last.example/debian
Components: main" sources.list extra.list last.sources

# Nothing of the release: nothing is written, and the count says so.
write other.sources <<'EOF'
Types: deb
URIs: http://old.example/debian
Suites: bullseye bullseye-updates
Components: main
EOF
check "none of the release" 0 "" "" other.sources

if ((failures)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "arm64 sources: 4 cases passed"
