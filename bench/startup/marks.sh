#!/usr/bin/env bash
# Where the start-up time goes: runs the program's start-up probe and the
# minimal WebKitGTK window with --marks in turn, and prints each step's
# median time since the process was started (in ms), in order. The busy
# stretches of either main loop differ from run to run and are left out
# here; run a probe with --marks by hand to see them.
#   bash bench/startup/marks.sh [RUNS] [BUILD]   (default 7 runs, build)
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=${1:-7}
build=${2:-${VELLOQUINE_BUILD:-build}}
build=${build%/}
probe=$build/bench/velloquine-startup-probe
minimal=$build/bench/minimal-webview
[ -x "$probe" ] && [ -x "$minimal" ] || { echo "build first: bash tools/build.sh (no $probe)"; exit 1; }

source bench/headless_display.sh

# One run's marks as "name<TAB>ms since start".
run() {
  local start
  start=$(date +%s%N)
  "$1" --marks | awk -v start="$start" '
    $1 == "mark" && !/busy/ { name = $2; for (i = 3; i < NF; i++) name = name " " $i; printf "%s\t%.1f\n", name, ($NF - start) / 1e6 }
    $1 == "drawn" { printf "drawn (reported)\t%.1f\n", ($2 - start) / 1e6 }'
}

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
run "$minimal" >/dev/null; run "$probe" >/dev/null
: >"$home/minimal"; : >"$home/probe"
for _ in $(seq "$runs"); do
  run "$minimal" >>"$home/minimal"
  run "$probe" >>"$home/probe"
done
report() {  # median of each mark over the runs, in order of the median
  awk -F'\t' '{ v[$1] = v[$1] " " $2 } END { for (k in v) print k "\t" v[k] }' "$1" |
    while IFS=$'\t' read -r name values; do
      printf '%s\t%s\n' "$(echo $values | tr ' ' '\n' | sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}')" "$name"
    done | sort -n | awk -F'\t' '{ printf "  %8.1f ms  %s\n", $1, $2 }'
}
echo "minimal window, median of $runs:"; report "$home/minimal"
echo "program, median of $runs:"; report "$home/probe"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
