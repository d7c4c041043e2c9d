#!/usr/bin/env bash
# Builds the look preview page and draws it with WebKitGTK into
# BUILD/look-preview.png: the top bar, notices, the feedback dialog, the card
# menu and the open binder in each binder style.
#   tools/preview_look.sh [BUILD]   (or VELLOQUINE_BUILD=BUILD; default build)
# BUILD is the build directory holding page-snapshot.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-${VELLOQUINE_BUILD:-build}}
build=${build%/}
case $build in
  /*) ;;
  *) build=$PWD/$build ;;
esac
if [ ! -x "$build/page-snapshot" ]; then
  echo "preview_look.sh: no $build/page-snapshot; build that directory first" >&2
  exit 1
fi
out=$build/look-preview
(cd ui && node scripts/font-faces.mjs >/dev/null && npx vite build --config vite.preview.config.ts --outDir "$out" --logLevel warn)
port=$((20000 + RANDOM % 20000))
setsid bash -c "cd ui && exec npx vite preview --config vite.preview.config.ts --outDir '$out' --port $port --strictPort" >/dev/null 2>&1 &
server=$!
display=:$((300 + RANDOM % 200))
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill -- -$server $xvfb 2>/dev/null' EXIT
for _ in $(seq 50); do
  node -e "fetch('http://127.0.0.1:$port/preview.html').then(r => process.exit(r.ok ? 0 : 1), () => process.exit(1))" && break
  sleep 0.2
done
DISPLAY=$display GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1 "$build/page-snapshot" "http://127.0.0.1:$port/preview.html" "$build/look-preview.png" 1400 900
echo "$build/look-preview.png"
