#!/usr/bin/env bash
# Checks check_readme.bash itself on small Markdown files: that it passes
# true examples and excerpts, and fails stale ones, excerpts out of order,
# commands it cannot run as written, and files with nothing to check.
#
# Usage: check_readme_test.bash BINARY EXAMPLES_DIR [EMULATOR ARG...]
set -u

binary=$1 examples=$2
emulator=("${@:3}")
checker=$(dirname "$0")/check_readme.bash
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0

# expect NAME STATUS: runs the checker on the Markdown text read from
# standard input and wants exit status STATUS.
expect() {
  local name=$1 want=$2 status=0
  cat >"$tmp/$name.md"
  bash "$checker" "$binary" "$tmp/$name.md" "$examples" "${emulator[@]}" \
    >"$tmp/$name.log" 2>&1 || status=$?
  if [ "$status" != "$want" ]; then
    echo "FAIL $name: exit status $status, want $want"
    sed 's/^/  /' "$tmp/$name.log"
    ((++failures))
  fi
}

fence='```'

expect whole_output 0 <<EOF
Text before is not checked.
${fence}console
\$ ../build/release/releasediff jq
=== jq ===
  Categories: match
  Live: 14 assets, 2 versions  |  Go: 14 assets, 2 versions
${fence}
${fence}sh
not a console block, never run
${fence}
EOF

expect stale_line 1 <<EOF
${fence}console
\$ ../build/release/releasediff jq
=== jq ===
  Categories: match
  Live: 14 assets, 3 versions  |  Go: 14 assets, 2 versions
${fence}
EOF

expect part_without_ellipsis 1 <<EOF
${fence}console
\$ ../build/release/releasediff jq
=== jq ===
${fence}
EOF

expect excerpt_in_order 0 <<EOF
${fence}console
\$ ../build/release/releasediff -summary
=== COMPARISON SUMMARY ===
Total packages: 10
...
jq                        match
...
zig                       go-missing
${fence}
${fence}console
\$ ../build/release/releasediff -summary
...
=== PER-PACKAGE CATEGORIES ===
...
${fence}
EOF

expect excerpt_out_of_order 1 <<EOF
${fence}console
\$ ../build/release/releasediff -summary
...
zig                       go-missing
...
jq                        match
...
${fence}
EOF

expect excerpt_last_line_not_last 1 <<EOF
${fence}console
\$ ../build/release/releasediff -summary
...
jq                        match
${fence}
EOF

expect stderr_merged_on_request 0 <<EOF
${fence}console
\$ ../build/release/releasediff -h 2>&1
Usage of ../build/release/releasediff:
  -diffs
...
${fence}
EOF

expect stderr_left_out 1 <<EOF
${fence}console
\$ ../build/release/releasediff -h
Usage of ../build/release/releasediff:
...
${fence}
EOF

expect one_bad_of_two 1 <<EOF
${fence}console
\$ ../build/release/releasediff -summary
...
${fence}
${fence}console
\$ ../build/release/releasediff zig
=== zig ===
${fence}
EOF

expect other_program 1 <<EOF
${fence}console
\$ releasediff -summary
...
${fence}
EOF

expect shell_syntax 1 <<EOF
${fence}console
\$ ../build/release/releasediff -summary | head -1
=== COMPARISON SUMMARY ===
${fence}
EOF

expect nothing_to_check 1 <<EOF
No console block here.
EOF

expect unclosed_block 1 <<EOF
${fence}console
\$ ../build/release/releasediff -summary
...
EOF

if ((failures)); then
  echo "$failures checker case(s) failed"
  exit 1
fi
echo "all checker cases passed"
