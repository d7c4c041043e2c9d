#!/usr/bin/env bash
# Builds the program, the headless tool and the native tests into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
werror=OFF
if [ -n "${CI:-}" ]; then werror=ON; fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELLOQUINE_WERROR="$werror" >/dev/null
cmake --build build
