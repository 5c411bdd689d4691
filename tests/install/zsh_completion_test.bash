#!/usr/bin/env bash
# Checks the zsh completion's package names against the fixture tree: the
# LIVE root it reads from the words on the line, and the newest month
# directory it picks there. Exits 77 (skipped) when zsh is not installed.
#
# Usage: zsh_completion_test.bash path/to/_releasediff
set -u

if ! command -v zsh >/dev/null; then
  echo 'zsh not found: the zsh completion test is skipped'
  exit 77
fi
script=$(realpath "$1") || exit 1
source "$(dirname "$0")/fixture.bash" || exit 1
use_utf8_locale
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
work=$tmp/work
make_fixture "$work" || exit 1
cd "$work" || exit 1

HOME=$work NEWEST=$newest_packages zsh -f /dev/stdin "$script" <<'ZSH'
emulate zsh
compdef() { : }
source $1 || exit 1
integer failures=0

# expect NAME WANT WORD...: the package names for the last WORD after
# "releasediff", sorted byte-wise and joined by "|".
expect() {
  local name=$1 want=$2
  shift 2
  local -a words reply
  words=(releasediff "$@")
  local CURRENT=$#words
  _releasediff_package_names
  local LC_ALL=C
  local got=${(j:|:)${(o)reply}}
  if [[ $got != $want ]]; then
    print -r -- "FAIL $name"$'\n'"  got:  [$got]"$'\n'"  want: [$want]"
    (( failures++ ))
  fi
}

expect 'the default root' 'default' ''
expect 'a quoted root' $NEWEST -live '"LIVE with space"' ''
expect 'a backslashed --live= root' $NEWEST '--live=LIVE\ with\ space' ''
expect 'a root under ~' $NEWEST -live '~/LIVE\ with\ space' ''
expect 'the last -live wins' $NEWEST \
  --live LIVE_cache -live "'LIVE with space'" ''
expect '-go takes -live as its value' 'default' \
  -go -live '"LIVE with space"' ''
expect 'after -- -live is a package' 'default' -- -live '"LIVE with space"' ''
expect 'a root without month directories' '' -live no-months ''
expect 'an empty root' '' -live= ''
expect 'month names count bytes' 'b' -live bytes ''

if [[ -e pwned ]]; then
  print 'FAIL a package name was run as a command'
  (( failures++ ))
fi
(( failures )) && { print "$failures failed"; exit 1 }
print 'all zsh completion cases passed'
ZSH
