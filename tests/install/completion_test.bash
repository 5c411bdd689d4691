#!/usr/bin/env bash
# Drives the bash completion function as bash does, through COMP_WORDS and
# COMP_CWORD, against a fixture tree, and checks COMPREPLY.
#
# Usage: completion_test.bash path/to/releasediff.bash
set -u

script=$(realpath "$1") || exit 1
source "$(dirname "$0")/fixture.bash" || exit 1
use_utf8_locale
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
work=$tmp/work
make_fixture "$work" || exit 1

cd "$work" || exit 1
export HOME=$work
# shellcheck source=/dev/null
source "$script" || exit 1

failures=0

# expect NAME WANT WORD...: completes the last WORD after "releasediff"
# (COMP_LINE unset); WANT is the sorted candidates joined by "|".
expect() {
  local name=$1 want=$2
  shift 2
  COMP_WORDS=(releasediff "$@")
  COMP_CWORD=$#
  unset COMP_LINE COMP_POINT
  compare "$name" "$want"
}

# expect_line NAME WANT LINE WORD...: the same with COMP_LINE set to LINE.
expect_line() {
  local name=$1 want=$2
  COMP_LINE=$3
  shift 3
  COMP_WORDS=(releasediff "$@")
  COMP_CWORD=$#
  COMP_POINT=${#COMP_LINE}
  compare "$name" "$want"
}

# compare NAME WANT: runs the completion for the words set up by the caller,
# once as it is and once under "set -eu", and checks both candidate lists.
compare() {
  local got strict
  COMPREPLY=()
  _releasediff
  got=$(joined)
  strict=$(
    set -eu
    _releasediff
    joined
  )
  # Not "|| ...": that would switch errexit off inside the substitution.
  (($? == 0)) || strict='(aborted)'
  if [[ $got != "$2" || $strict != "$2" ]]; then
    printf 'FAIL %s\n  got:  [%s]\n  strict: [%s]\n  want: [%s]\n' \
      "$1" "$got" "$strict" "$2"
    ((++failures))
  fi
}

joined() {
  printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd '|'
}

all_options='--diffs|--go|--latest|--live|--sample|--summary|--windowed'
all_options+='|-diffs|-go|-latest|-live|-sample|-summary|-windowed'
newest=$newest_packages
cwd_dirs='LIVE with space|LIVE_cache|bytes|decoys|no-months|r:oot'

# Options.
expect 'a hyphen offers every option' "$all_options" -
expect 'two hyphens narrow to the long forms' '--latest|--live' --l
expect 'options follow a boolean option' '-windowed' -summary -w
expect 'an integer value gets no candidates' '' -sample ''
expect 'the = form of -sample gets none' '' -sample=

# Directories after -live and -go.
expect 'after -live' 'LIVE with space|LIVE_cache' -live L
expect 'after --go' 'LIVE with space|LIVE_cache' --go L
expect 'after a split -live=' 'LIVE with space|LIVE_cache' -live = L
expect 'right after a split -live=' "$cwd_dirs" -live =
expect 'an unsplit -live=' '-live=LIVE with space|-live=LIVE_cache' -live=L
expect 'inside double quotes' 'LIVE with space' -live '"LIVE w'
expect 'after backslashed spaces' 'LIVE with space' -live 'LIVE\ w'

# Package names from the newest month directory of the LIVE root.
expect 'the default root' 'default' ''
expect 'a quoted root' "$newest" -live '"LIVE with space"' ''
expect 'a backslashed root and a prefix' 'git|go' -live 'LIVE\ with\ space' g
expect 'a split --live= root' "$newest" --live = "'LIVE with space'" ''
expect 'an unsplit --live= root' "$newest" '--live="LIVE with space"' ''
expect 'a root under ~' 'git|go' -live '~/LIVE\ with\ space' g
expect 'a root with a leading backslash' 'default' -live '\LIVE_cache' ''
expect 'the last -live wins' 'git|go' \
  -live LIVE_cache -live '"LIVE with space"' g
expect '-go takes -live as its value' 'default' -go -live ''
expect 'after -- a hyphen is a package' '-dash' -live '"LIVE with space"' -- -
expect 'after a package a hyphen is one' '-dash' -live '"LIVE with space"' go -
expect 'a root without month directories' '' -live no-months ''
expect 'an empty root' '' -live= ''
expect 'month names count bytes' 'b' -live bytes ''
expect 'a root split at its colon' 'p:kg' -live r : oot p
expect 'a package split at its colon' 'kg' -live r : oot p :
expect_line 'blanks after -go= end its value' 'git|go' \
  'releasediff -go= -live "LIVE with space" g' \
  -go = -live '"LIVE with space"' g

# The user's case-insensitive globbing and matching change nothing, and stay.
shopt -s nocaseglob nocasematch
expect 'case-insensitive globbing' '' -live '"LIVE with space"' b
expect 'case-insensitive matching' '' -L
shopt -q nocasematch || {
  echo 'FAIL nocasematch was not restored'
  ((++failures))
}
shopt -u nocaseglob nocasematch

if [[ -e $work/pwned ]]; then
  echo 'FAIL a package name was run as a command'
  ((++failures))
fi

if ((failures)); then
  echo "$failures failed"
  exit 1
fi
echo 'all completion cases passed'
