#!/usr/bin/env bash
# Start-up time until the first screen is drawn (the program's start desk)
# against a minimal WebKitGTK window drawing a one-line page (median of
# several runs under Xvfb), and the program's resident memory by then.
#   bash bench/startup/run.sh [RUNS] [BUILD]   (or VELLOQUINE_BUILD=BUILD; default build)
# BUILD is the build directory holding bench/.
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=${1:-15}
build=${2:-${VELLOQUINE_BUILD:-build}}
build=${build%/}
probe=$build/bench/velloquine-startup-probe
minimal=$build/bench/minimal-webview
[ -x "$probe" ] && [ -x "$minimal" ] || { echo "build first: bash tools/build.sh (no $probe)"; exit 1; }

display=:$((200 + RANDOM % 200))
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
sleep 1
home=$(mktemp -d)
export DISPLAY=$display HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1

measure() {  # prints "milliseconds rss_self_kb rss_children_kb"
  local start end line
  start=$(date +%s%N)
  line=$("$1" | grep '^drawn ')
  end=$(echo "$line" | cut -d' ' -f2)
  echo "$(( (end - start) / 1000000 )) $(echo "$line" | cut -d' ' -f3) $(echo "$line" | cut -d' ' -f4)"
}
median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

# One warm-up run of each, so both find the system's caches alike.
measure "$minimal" >/dev/null; measure "$probe" >/dev/null
: >"$home/minimal"; : >"$home/probe"
for _ in $(seq "$runs"); do
  measure "$minimal" >>"$home/minimal"
  measure "$probe" >>"$home/probe"
done
m=$(cut -d' ' -f1 "$home/minimal" | median)
p=$(cut -d' ' -f1 "$home/probe" | median)
rss_self=$(cut -d' ' -f2 "$home/probe" | median)
rss_children=$(cut -d' ' -f3 "$home/probe" | median)
echo "start-up to the first screen drawn, median of $runs: program ${p} ms, minimal window ${m} ms, ratio $(awk "BEGIN {printf \"%.2f\", $p / $m}")x"
echo "resident memory with the first screen drawn: program ${rss_self} kB + web view processes ${rss_children} kB"
rm -rf "$home"
