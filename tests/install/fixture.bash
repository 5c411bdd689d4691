# Builds the completion tests' tree under $1: a default LIVE_cache, a LIVE
# root whose name holds spaces, decoy month directories, and a few roots for
# the corner cases. Sourced by the completion tests.

make_fixture() {
  local work=$1 live="$1/LIVE with space" name
  mkdir -p "$work/LIVE_cache/2025-01" "$live/2026-02" \
    "$live/2026-03/sub.json" "$live/2026-3" "$live/2026_99" "$work/decoys" \
    "$work/no-months/latest" "$work/bytes/2026-03" "$work/bytes/2026-é" \
    "$work/r:oot/2026-01" || return 1
  touch "$work/LIVE_cache/2025-01/default.json" "$work/file.txt" \
    "$live/2026-02/old.json" "$live/2026-3/short.json" \
    "$live/2026_99/underscore.json" "$live/2028-01" \
    "$work/decoys/decoy.json" "$work/bytes/2026-03/a.json" \
    "$work/bytes/2026-é/b.json" "$work/r:oot/2026-01/p:kg.json" || return 1
  for name in go git 'has space' '$(touch pwned)' -dash 'star*'; do
    touch "$live/2026-03/$name.json" || return 1
  done
  touch "$live/2026-03/.json" "$live/2026-03/bun.JSON" \
    "$live/2026-03/notes.updated.txt" "$live/2026-03/lf.json.bak" &&
    ln -s ../decoys "$live/2027-01"
}

# The package names the newest month of "LIVE with space" yields, sorted
# byte-wise and joined by "|".
newest_packages='$(touch pwned)|-dash|git|go|has space|star*|sub'

# Month names are counted in bytes; a UTF-8 locale shows whether they are.
use_utf8_locale() {
  if locale -a 2>/dev/null | grep -qix 'c\.utf-\?8'; then
    export LC_ALL=C.UTF-8
  fi
}
