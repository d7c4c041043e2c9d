#!/usr/bin/env bash
# The page's main script, which the start document loads before the start
# desk can be drawn: its minified size, the sizes of the chunks loaded on
# demand beside it, and the time from the program's start to the drawn start
# desk (median of several runs under Xvfb). Given a second build (of other
# code, in another folder), both are started in turn, run by run, and the
# ratio of the medians is printed.
#   bash bench/page/start_script.sh [RUNS] [BUILD] [OTHER_BUILD]
# Each BUILD is a build directory holding ui-dist/ and bench/ (bash tools/build.sh).
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=${1:-9}
builds=("${2:-build}")
[ -n "${3:-}" ] && builds+=("$3")

for build in "${builds[@]}"; do
  [ -x "$build/bench/velloquine-startup-probe" ] && [ -d "$build/ui-dist/assets" ] ||
    { echo "build first: bash tools/build.sh (no $build/bench/velloquine-startup-probe)"; exit 1; }
done

scripts() {  # "name bytes" for each script of the page, the main one first
  local dist=$1/ui-dist
  local main
  main=$(grep -o 'src="/assets/[^"]*\.js"' "$dist/index.html" | head -1 | sed 's/^src="\/assets\///; s/"$//')
  echo "main $(stat -c %s "$dist/assets/$main")"
  for file in "$dist"/assets/*.js; do
    [ "$(basename "$file")" = "$main" ] && continue
    echo "$(basename "$file" | sed 's/-[A-Za-z0-9_-]\{8\}\.js$//') $(stat -c %s "$file")"
  done | sort -k2 -n -r
}

for build in "${builds[@]}"; do
  echo "$build: main script $(scripts "$build" | head -1 | cut -d' ' -f2) bytes; chunks: $(scripts "$build" | tail -n +2 | tr '\n' ' ' | sed 's/ \([0-9]*\) / \1, /g; s/, $//')"
done

source bench/headless_display.sh

drawn() {  # milliseconds from the start to the drawn start desk
  local start end
  start=$(date +%s%N)
  end=$("$1/bench/velloquine-startup-probe" | grep '^drawn ' | cut -d' ' -f2)
  echo $(( (end - start) / 1000000 ))
}
median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

# One warm-up run of each, so all find the system's caches alike.
for build in "${builds[@]}"; do drawn "$build" >/dev/null; done
for i in "${!builds[@]}"; do : >"$home/times$i"; done
for _ in $(seq "$runs"); do
  for i in "${!builds[@]}"; do drawn "${builds[$i]}" >>"$home/times$i"; done
done
medians=()
for i in "${!builds[@]}"; do
  medians+=("$(median <"$home/times$i")")
  echo "${builds[$i]}: start desk drawn after ${medians[$i]} ms (median of $runs; runs: $(sort -n "$home/times$i" | tr '\n' ' '))"
done
if [ "${#builds[@]}" = 2 ]; then
  echo "ratio ${builds[0]} / ${builds[1]}: $(awk "BEGIN {printf \"%.2f\", ${medians[0]} / ${medians[1]}}")x, load average $(cut -d' ' -f1-3 /proc/loadavg)"
else
  echo "load average $(cut -d' ' -f1-3 /proc/loadavg)"
fi
