#!/usr/bin/env bash
# Runs the example commands that a Markdown file shows and checks that each
# prints what the file says it prints, so that no example goes stale.
#
# An example is a fenced block opened by the line ```console whose first
# line is "$ ../build/release/releasediff ARG..." and whose other lines are
# the standard output of that command run in the examples directory. A
# trailing "2>&1" takes standard error in too. Arguments are plain words:
# no quotes and no other shell syntax. A line that is exactly "..." stands
# for any number of output lines, so a block can show an excerpt; every
# other line must match an output line exactly, in order, and the block
# covers the output from its first line to its last. Empty lines at the end
# of a block or an output do not count.
#
# Usage: check_readme.bash BINARY MARKDOWN EXAMPLES_DIR [EMULATOR ARG...]
#
# A cross build names the emulator (qemu-user) that runs BINARY, with its
# arguments; its -0 option gives BINARY the program name the example shows.
set -u

if [ $# -lt 3 ]; then
  echo "usage: check_readme.bash BINARY MARKDOWN EXAMPLES_DIR [EMULATOR ARG...]" >&2
  exit 2
fi
binary=$1 markdown=$2 examples=$3
emulator=("${@:4}")
program=../build/release/releasediff
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# matches WANT_FILE GOT_FILE: whether the output GOT matches the block WANT,
# "..." lines matching any run of lines. Literal runs are found leftmost
# first, which is enough when the only wildcard matches any run.
matches() {
  local -a want got
  mapfile -t want <"$1"
  mapfile -t got <"$2"
  while ((${#want[@]})) && [ -z "${want[-1]}" ]; do unset 'want[-1]'; done
  while ((${#got[@]})) && [ -z "${got[-1]}" ]; do unset 'got[-1]'; done
  local w=0 g=0 nw=${#want[@]} ng=${#got[@]} floating=0 start i k run
  while ((w < nw)); do
    if [ "${want[w]}" == "..." ]; then
      floating=1
      ((++w))
      continue
    fi
    # The literal run want[w..w+run-1].
    run=0
    while ((w + run < nw)) && [ "${want[w + run]}" != "..." ]; do ((++run)); done
    if ((w + run == nw && floating)); then
      # The last run ends the output.
      start=$((ng - run))
      ((start >= g)) || return 1
    else
      start=-1
      for ((i = g; i + run <= ng; i++)); do
        for ((k = 0; k < run; k++)); do
          [ "${want[w + k]}" == "${got[i + k]}" ] || break
        done
        if ((k == run)); then
          start=$i
          break
        fi
        ((floating)) || break
      done
      ((start >= 0)) || return 1
    fi
    for ((k = 0; k < run; k++)); do
      [ "${want[w + k]}" == "${got[start + k]}" ] || return 1
    done
    g=$((start + run))
    w=$((w + run))
    floating=0
  done
  ((floating || g == ng))
}

# runExample ARG...: runs the binary as $program in the examples directory.
runExample() {
  if ((${#emulator[@]})); then
    (cd "$examples" && exec "${emulator[@]}" -0 "$program" "$binary" "$@")
  else
    (cd "$examples" && exec -a "$program" "$binary" "$@")
  fi
}

blocks=0 failures=0
inBlock=0 lineNo=0 blockLine=0 command=''
# check: runs the block just read and compares.
check() {
  local words word merge=0
  ((++blocks))
  if [[ $command != "\$ $program" && $command != "\$ $program "* ]]; then
    echo "$markdown:$blockLine: a console block must start with" \
      "'\$ $program', not '$command'"
    ((++failures))
    return
  fi
  read -ra words <<<"${command#"\$ $program"}"
  if ((${#words[@]})) && [ "${words[-1]}" == "2>&1" ]; then
    merge=1
    unset 'words[-1]'
  fi
  for word in "${words[@]}"; do
    if [[ $word =~ [^-A-Za-z0-9_=./,:+] ]]; then
      echo "$markdown:$blockLine: '$word' is not a plain word; examples" \
        "take no quotes, pipes or redirections but a final 2>&1"
      ((++failures))
      return
    fi
  done
  local status=0
  if ((merge)); then
    runExample "${words[@]}" >"$tmp/got" 2>&1 </dev/null || status=$?
  else
    runExample "${words[@]}" >"$tmp/got" 2>/dev/null </dev/null || status=$?
  fi
  if ! matches "$tmp/want" "$tmp/got"; then
    echo "$markdown:$blockLine: '${command#\$ }' (exit status $status)" \
      "prints something else; wanted (... is any lines), then got:"
    diff "$tmp/want" "$tmp/got" | sed 's/^/  /'
    ((++failures))
  fi
}

while IFS= read -r line || [ -n "$line" ]; do
  ((++lineNo))
  if ((inBlock == 0)); then
    if [ "$line" == '```console' ]; then
      inBlock=1 blockLine=$lineNo command=''
      : >"$tmp/want"
    fi
  elif [ "$line" == '```' ]; then
    inBlock=0
    check
  elif ((inBlock == 1)); then
    command=$line
    inBlock=2
  else
    printf '%s\n' "$line" >>"$tmp/want"
  fi
done <"$markdown"

if ((inBlock)); then
  echo "$markdown:$blockLine: the console block is not closed"
  ((++failures))
fi
if ((blocks == 0)); then
  echo "$markdown: no console block to check"
  exit 1
fi
if ((failures)); then
  echo "$failures of $blocks examples in $markdown are wrong"
  exit 1
fi
echo "all $blocks examples in $markdown print what they show"
