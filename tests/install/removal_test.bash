#!/usr/bin/env bash
# Installs the build tree as README.md says, then removes the install as it
# says, and checks that the tree around the prefix is as it was before: the
# files and the directories the install made are gone, and whatever was
# there before (empty directories and other files included) or was added
# since stays. Between the two, the tree is installed into another prefix,
# which rewrites the build tree's own install_manifest.txt: the removal
# must not depend on it.
#
# Usage: removal_test.bash BUILD_DIR
set -u

build=$(cd "${1:?usage: removal_test.bash BUILD_DIR}" && pwd) || exit 1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0

# The tree under $1: one line a path, with its type, sorted.
listing() { (cd "$1" && find . -mindepth 1 -printf '%y %p\n' | LC_ALL=C sort); }

install_into() {
  cmake --install "$build" --prefix "$1" >"$tmp/install.log" 2>&1 || {
    cat "$tmp/install.log" >&2
    return 1
  }
}

# add FILE: creates FILE and the directories above it; "-" adds nothing.
add() {
  [ "$1" = - ] || { mkdir -p "$(dirname "$1")" && touch "$1"; }
}

# Each case: its name, the prefix under the case's directory, the set-up
# made before the install, the number of installs, and a file added into
# one of the install's directories after it ("-": none), which the removal
# keeps with the directories above it.
cases=(
  "fresh|opt/tool prefix|true|1|-"
  "populated|p|mkdir -p p/bin p/share/man p/share/zsh/site-functions && touch p/bin/other p/share/zsh/site-functions/_other|1|-"
  "reinstalled|p|true|2|-"
  "added since|p|mkdir -p p/share|1|p/share/zsh/site-functions/_mine"
)
for c in "${cases[@]}"; do
  IFS='|' read -r name prefix setup installs added <<<"$c"
  dir=$tmp/case expected=$tmp/expected
  rm -rf "$dir" "$expected" "$tmp/other"
  mkdir -p "$dir" "$expected"
  # The tree the removal must leave: the set-up and the added file alone.
  if ! (cd "$expected" && eval "$setup" && add "$added") ||
    ! (cd "$dir" && eval "$setup"); then
    echo "FAIL: $name: set-up failed" >&2
    failures=$((failures + 1))
    continue
  fi
  for ((i = 0; i < installs; i++)); do install_into "$dir/$prefix" || break; done
  (cd "$dir" && add "$added")
  install_into "$tmp/other"
  record="$dir/$prefix/share/releasediff/install_manifest.txt"
  if ! [ -f "$record" ]; then
    echo "FAIL: $name: the install wrote no $record" >&2
    failures=$((failures + 1))
    continue
  fi
  # The removal, as README.md gives it; rm reports a directory it leaves
  # because something was added to it.
  status=0
  xargs -d '\n' rm -d -- <"$record" 2>"$tmp/removal.log" || status=$?
  if [ "$added" = - ] && ((status != 0)); then
    echo "FAIL: $name: the removal exited $status:" >&2
    cat "$tmp/removal.log" >&2
    failures=$((failures + 1))
  fi
  got=$(listing "$dir") want=$(listing "$expected")
  if [ "$got" != "$want" ]; then
    echo "FAIL: $name: after the removal the tree is" >&2
    echo "$got" >&2
    echo "expected" >&2
    echo "$want" >&2
    failures=$((failures + 1))
  fi
done

if ((failures)); then
  echo "$failures removal case(s) failed" >&2
  exit 1
fi
echo "removal: ${#cases[@]} cases passed"
