# Measuring helpers of bench/run and bench/interleave: one run of a command
# under /usr/bin/time -v, and the medians of a label's runs.
# Sourced, not run. BENCH_CPU=N pins every measured run to processor N.

if ! [ -x /usr/bin/time ]; then
  echo "bench: /usr/bin/time is needed for the peak memory" >&2
  exit 1
fi
pin=()
if [ -n "${BENCH_CPU:-}" ]; then
  if ! [[ $BENCH_CPU =~ ^[0-9]+$ ]] || ! command -v taskset >/dev/null; then
    echo "bench: BENCH_CPU needs taskset and a processor number" >&2
    exit 2
  fi
  pin=(taskset -c "$BENCH_CPU")
fi

median() {
  sort -g | awk '{ v[NR] = $1 }
    END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

timefile=$(mktemp)
trap 'rm -f "$timefile"' EXIT

declare -A failed med spread med_user med_sys med_faults rss_mb

# Forgets the runs of the given labels.
reset_runs() {
  local label
  for label in "$@"; do
    eval "wall_$label=(); user_$label=(); sys_$label=()"
    eval "faults_$label=(); rss_$label=()"
    unset "failed[$label]"
  done
}

# Runs one measured command, output thrown away; appends its wall, user and
# system seconds, its page faults and its peak RSS (kB) to the label's
# arrays and records a failing exit status.
measure() {
  local label=$1
  shift
  local start end status=0 user sys faults rss
  start=${EPOCHREALTIME/./}
  "${pin[@]}" /usr/bin/time -v -o "$timefile" "$@" >/dev/null 2>/dev/null ||
    status=$?
  end=${EPOCHREALTIME/./}
  read -r user sys faults rss < <(awk -F': ' '
    /User time/ { u = $2 } /System time/ { s = $2 }
    /page faults/ { f += $2 } /Maximum resident set size/ { r = $2 }
    END { print u + 0, s + 0, f + 0, r + 0 }' "$timefile")
  eval "wall_$label+=($(awk -v d=$((end - start)) 'BEGIN { printf "%.6f", d / 1e6 }'))"
  eval "user_$label+=($user); sys_$label+=($sys)"
  eval "faults_$label+=($faults); rss_$label+=($rss)"
  ((status == 0)) || failed[$label]=$status
}

# The measurements of one kind (wall, user, sys, faults, rss) of a label,
# one a line.
values() {
  eval "printf '%s\\n' \"\${$1_$2[@]}\""
}

# Sets med, med_user, med_sys, med_faults (medians), spread (of the wall
# times, max - min over the median, in percent) and rss_mb (the worst run)
# of each label; na where a label has no runs.
summarise() {
  local label n
  for label in "$@"; do
    eval "n=\${#wall_$label[@]}"
    if ((n == 0)); then
      med[$label]=na
      rss_mb[$label]=na
      continue
    fi
    med[$label]=$(values wall "$label" | median)
    spread[$label]=$(values wall "$label" | awk -v m="${med[$label]}" '
      NR == 1 || $1 < lo { lo = $1 } NR == 1 || $1 > hi { hi = $1 }
      END { printf "%.0f", (m > 0) ? (hi - lo) / m * 100 : 0 }')
    med_user[$label]=$(values user "$label" | median)
    med_sys[$label]=$(values sys "$label" | median)
    med_faults[$label]=$(values faults "$label" | median)
    rss_mb[$label]=$(values rss "$label" |
      awk '$1 > m { m = $1 } END { printf "%.0f", m * 1024 / 1e6 }')
  done
}

# The wall time of label $1 over that of label $2: the median of the
# ratios of runs made one after the other, which a drift in the machine's
# speed moves less than it moves either median.
ratio() {
  if [ "${med[$2]:-na}" = na ] || [ "${med[$1]:-na}" = na ]; then
    echo na
  else
    paste <(values wall "$1") <(values wall "$2") |
      awk '$2 > 0 { print $1 / $2 }' | median | awk '{ printf "%.2f", $1 }'
  fi
}

# print_table BYTES BASE LABEL...: one line of medians per label that has
# runs, with its input rate and its ratio to BASE; then a warning for each
# run that failed. NAME_OF_<label> may give the name to show.
print_table() {
  local bytes=$1 base=$2 label name
  shift 2
  eval "name=\${NAME_OF_$base:-$base}"
  printf '%-16s %8s %7s %8s %8s %8s %8s %9s %12s\n' run wall_s spread \
    MB/s "x_$name" user_s sys_s faults peak_rss_MB
  for label in "$@"; do
    [ "${med[$label]}" != na ] || continue
    eval "name=\${NAME_OF_$label:-$label}"
    printf '%-16s %8.3f %6s%% %8.1f %8s %8.2f %8.2f %9.0f %12s\n' "$name" \
      "${med[$label]}" "${spread[$label]}" \
      "$(awk -v b="$bytes" -v t="${med[$label]}" 'BEGIN { if (t > 0) printf "%.1f", b / 1e6 / t; else print 0 }')" \
      "$(ratio "$label" "$base")" "${med_user[$label]}" \
      "${med_sys[$label]}" "${med_faults[$label]}" "${rss_mb[$label]}"
  done
  for label in "$@"; do
    [ -z "${failed[$label]:-}" ] ||
      echo "   warning: the $label run exited with status ${failed[$label]}"
  done
}

# The month the command reads: the greatest 7-byte directory name with "-"
# fifth, by the entry's own type.
newest_month() {
  local best= entry name
  for entry in "$1"/*; do
    name=${entry##*/}
    [ -d "$entry" ] && [ ! -L "$entry" ] || continue
    [ ${#name} -eq 7 ] && [ "${name:4:1}" = - ] || continue
    [[ $name > $best ]] && best=$name
  done
  echo "$best"
}

# The bytes of the .json files of the newest months of the given roots.
input_bytes() {
  local root month total=0 n
  for root in "$@"; do
    month=$(newest_month "$root")
    [ -n "$month" ] || continue
    n=$(find "$root/$month" -maxdepth 1 -name '*.json' -printf '%s\n' |
      awk '{ s += $1 } END { printf "%d", s }')
    total=$((total + n))
  done
  echo "$total"
}
