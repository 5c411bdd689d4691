#!/bin/bash
# Checks that every repository path HACKING.md names exists, so that the
# source map cannot name a file that has been moved or removed.
#
# Usage: check_paths.bash SOURCE_DIR
#
# The rules, kept simple on purpose:
# - Only text outside fenced code blocks is read; there, each inline code
#   span (`...`) and each link target (](...)) is split into words at
#   white space.
# - A word is a path when it contains "/" or ends in a lower-case extension
#   or ".*" after a name (`run.cc`, `utf8.*`). A bare extension (`.cc`)
#   is not a name.
# - Not checked: words with "$", "=", "(", "::" or "://", words starting
#   with "-" or "../", the build trees under build/, and the names in
#   `placeholders` below, which stand for a pattern rather than a file.
# - A path holds when it is a repository path, or the tail of one taken
#   whole components at a time (`gen/` is bench/gen/, `ascii.h` is
#   internal/text/ascii.h); a path ending in "/" must be a directory, and
#   "*" matches any text (at least one path must match).
# Prints each missing path and fails when there is one, or when no path was
# found at all (then the reading above has broken).

set -u
root=${1:?usage: check_paths.bash SOURCE_DIR}
doc=$root/HACKING.md
[ -r "$doc" ] || { echo "cannot read $doc" >&2; exit 1; }

placeholders=(x.cc x_test.cc releasediff_VERSION_ARCH.deb)

# Every repository path, files and directories, directories with a
# trailing "/", outside the build trees and .git.
mapfile -t paths < <(cd "$root" && find . \( -path ./build -o -path ./.git \) \
  -prune -o \( -type d -printf '%P/\n' -o -printf '%P\n' \) | grep -v '^/$')

# The words of every code span and link target outside fenced blocks.
# shellcheck disable=SC2016 # the backticks are the text looked for
words() {
  awk '/^[ \t]*```/ { fenced = !fenced; next } !fenced' "$doc" |
    grep -o -e '`[^`]*`' -e '](\([^)]*\))' |
    sed -e 's/^`//; s/`$//; s/^](//; s/)$//; s/#.*//' |
    tr -s '[:blank:]' '\n'
}

is_path() {
  local w=$1 p
  [[ -z $w || $w == *'$'* || $w == *=* || $w == *'('* || $w == *::* ||
     $w == *://* || $w == -* || $w == ../* || $w == build/* ]] && return 1
  for p in "${placeholders[@]}"; do [[ $w == "$p" ]] && return 1; done
  [[ $w == */* ]] && return 0
  [[ $w =~ [^.]\.([a-z0-9]+|\*)$ ]]
}

# True when `w` is some repository path, or the tail of one.
exists() {
  local w=$1 p pattern
  if [[ $w != *'*'* && -e $root/$w ]]; then
    [[ $w != */ || -d $root/$w ]] && return 0
  fi
  # Only the stars of the word are wild; every other byte stands for itself.
  pattern=$(printf '%s' "$w" | sed 's/[][?\\]/\\&/g')
  for p in "${paths[@]}"; do
    # shellcheck disable=SC2053 # the pattern is meant to match
    [[ $p == $pattern || $p == */$pattern ]] && return 0
    # A word without a trailing "/" may still name a directory.
    [[ $w != */ && ($p == $pattern/ || $p == */$pattern/) ]] && return 0
  done
  return 1
}

checked=0
missing=0
while IFS= read -r w; do
  is_path "$w" || continue
  checked=$((checked + 1))
  if ! exists "$w"; then
    echo "HACKING.md names $w, which does not exist"
    missing=$((missing + 1))
  fi
done < <(words | sort -u)

if ((checked == 0)); then
  echo "no paths found in $doc: the reading rules have broken"
  exit 1
fi
echo "$checked paths checked, $missing missing"
((missing == 0))
