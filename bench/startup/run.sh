#!/usr/bin/env bash
# Start-up time until the first screen is drawn (the program's start desk)
# against a minimal WebKitGTK window drawing a one-line page (median of
# several runs under Xvfb), and the program's resident memory by then; then
# the program's first start with empty caches (no compiled shaders kept).
#   bash bench/startup/run.sh [RUNS] [BUILD] [OTHER_BUILD]   (or VELLOQUINE_BUILD=BUILD; default build)
# BUILD is the build directory holding bench/. With OTHER_BUILD (the code
# before a change, say) its program runs in turn with BUILD's, and the two
# are printed side by side.
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=${1:-15}
build=${2:-${VELLOQUINE_BUILD:-build}}
build=${build%/}
other=${3:-}
other=${other%/}
probe=$build/bench/velloquine-startup-probe
other_probe=${other:+$other/bench/velloquine-startup-probe}
minimal=$build/bench/minimal-webview
[ -x "$probe" ] && [ -x "$minimal" ] || { echo "build first: bash tools/build.sh (no $probe)"; exit 1; }
[ -z "$other" ] || [ -x "$other_probe" ] || { echo "no $other_probe"; exit 1; }

source bench/headless_display.sh

measure() {  # prints "milliseconds rss_self_kb rss_children_kb"
  local start end line
  start=$(date +%s%N)
  line=$("$1" | grep '^drawn ')
  end=$(echo "$line" | cut -d' ' -f2)
  echo "$(( (end - start) / 1000000 )) $(echo "$line" | cut -d' ' -f3) $(echo "$line" | cut -d' ' -f4)"
}
median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

# A first start: caches (the compiled shaders among them) in a new folder.
cold() { XDG_CACHE_HOME=$(mktemp -d -p "$home") measure "$1"; }

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
# One warm-up run of each, so all find the system's caches alike.
measure "$minimal" >/dev/null; measure "$probe" >/dev/null
[ -z "$other" ] || measure "$other_probe" >/dev/null
: >"$home/minimal"; : >"$home/probe"; : >"$home/other"; : >"$home/cold"; : >"$home/other_cold"
for _ in $(seq "$runs"); do
  measure "$minimal" >>"$home/minimal"
  measure "$probe" >>"$home/probe"
  [ -z "$other" ] || measure "$other_probe" >>"$home/other"
done
for _ in $(seq "$runs"); do
  cold "$probe" >>"$home/cold"
  [ -z "$other" ] || cold "$other_probe" >>"$home/other_cold"
done
m=$(cut -d' ' -f1 "$home/minimal" | median)
p=$(cut -d' ' -f1 "$home/probe" | median)
c=$(cut -d' ' -f1 "$home/cold" | median)
rss_self=$(cut -d' ' -f2 "$home/probe" | median)
rss_children=$(cut -d' ' -f3 "$home/probe" | median)
ratio() { awk "BEGIN {printf \"%.2f\", $1 / $2}"; }
echo "start-up to the first screen drawn, median of $runs: program ${p} ms, minimal window ${m} ms, ratio $(ratio "$p" "$m")x (goal: at most 1.10x)"
echo "resident memory with the first screen drawn: program ${rss_self} kB + web view processes ${rss_children} kB"
echo "first start with empty caches, median of $runs: program ${c} ms (goal: at most 2000 ms)"
if [ -n "$other" ]; then
  o=$(cut -d' ' -f1 "$home/other" | median)
  oc=$(cut -d' ' -f1 "$home/other_cold" | median)
  echo "other build ($other): ${o} ms, ratio to the minimal window $(ratio "$o" "$m")x; first start with empty caches ${oc} ms; this build / other: $(ratio "$p" "$o")x, first start $(ratio "$c" "$oc")x"
fi
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
