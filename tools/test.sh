#!/usr/bin/env bash
# Sets up, type-checks and lints the scripts and the page, builds, checks
# the C++ style and runs every test: the native tests under AddressSanitizer
# and UndefinedBehaviorSanitizer with short runs of the fuzz targets, then
# the release build's native tests, the page's unit tests and the end-to-end
# tests in the real window (under Xvfb, through WebKitWebDriver).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh

# The end-to-end, benchmark and tool scripts, type-checked from their JSDoc
# and Node's types; any finding fails the run.
echo "== type checks: e2e/, bench/ and tools/ scripts"
ui/node_modules/.bin/tsc -p jsconfig.json
# The page's lint: typescript-eslint and the React hooks rules, no finding
# allowed.
echo "== lint: the page"
(cd ui && npm run --silent lint)

bash tools/build.sh
# The style check reads the release build's compile commands.
bash tools/check_native_style.sh build

werror=OFF
if [ -n "${CI:-}" ]; then werror=ON; fi
CC=clang CXX=clang++ cmake -S . -B build-check -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DVELLOQUINE_FUZZ=ON -DVELLOQUINE_WINDOW=OFF -DVELLOQUINE_WERROR="$werror" >/dev/null
cmake --build build-check

jobs=$(nproc)
echo "== sanitizer build: native tests and fuzz smoke runs"
(cd build-check && ctest --output-on-failure -j"$jobs")
echo "== release build: native, page and end-to-end tests"
(cd build && ctest --output-on-failure -j"$jobs")
