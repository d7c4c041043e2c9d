#!/usr/bin/env bash
# Sets up, builds and runs every test: the native tests in the release build,
# then again under AddressSanitizer and UndefinedBehaviorSanitizer together
# with short runs of the fuzz targets.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
bash tools/build.sh

werror=OFF
if [ -n "${CI:-}" ]; then werror=ON; fi
CC=clang CXX=clang++ cmake -S . -B build-check -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DVELLOQUINE_FUZZ=ON -DVELLOQUINE_WERROR="$werror" >/dev/null
cmake --build build-check

jobs=$(nproc)
echo "== sanitizer build: native tests and fuzz smoke runs"
(cd build-check && ctest --output-on-failure -j"$jobs")
echo "== release build: native tests"
(cd build && ctest --output-on-failure -j"$jobs")
