#!/usr/bin/env bash
# Checks the C++ against the project's style: clang-format over every C++
# file, then clang-tidy (.clang-tidy) over src/ with the compile commands of
# a build (build/ unless given). Fails on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
if [ ! -f "$build/compile_commands.json" ]; then
  echo "no $build/compile_commands.json: build first (tools/build.sh)" >&2
  exit 1
fi

mapfile -t all_files < <(git ls-files '*.cpp' '*.h' | grep -v '^ui/')
echo "== clang-format: ${#all_files[@]} files"
clang-format --dry-run --Werror "${all_files[@]}"

# Only the sources the build compiles; headers are checked through them.
mapfile -t sources < <(git ls-files 'src/*.cpp' | while read -r f; do
  if grep -q "\"file\": \"$PWD/$f\"" "$build/compile_commands.json"; then echo "$f"; fi
done)
echo "== clang-tidy: ${#sources[@]} sources"
# The release build compiles with GCC, whose warning options clang does not
# all know. Its count of the warnings it kept to itself (in headers outside
# src/) is left out.
printf '%s\n' "${sources[@]}" |
  xargs -P "$(nproc)" -n 2 clang-tidy -p "$build" --quiet --extra-arg=-Wno-unknown-warning-option \
    2> >(grep -v ' warnings\? generated\.$' >&2)
echo "== native style: no findings"
