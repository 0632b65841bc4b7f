#!/usr/bin/env bash
# Runs clang-tidy, with the checks .clang-tidy names, over every C++ file of
# the POSIX build (program, unit tests, whole-program tests) and the headers
# they include; any finding fails. Only configures, builds nothing: the
# compile commands come from CMake.
#   KERFIT_BUILD_DIR   build directory for the compile commands (default build-tidy)
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/ensure-packages.sh cmake clang clang-tidy libgtest-dev
build=${KERFIT_BUILD_DIR:-build-tidy}
# clang's own driver, so that clang-tidy reads every flag as the compiler does.
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ >/dev/null
root=$(pwd)
started=$(date +%s)
run-clang-tidy -p "$build" -quiet -j 2 "^$root/(f90_split|getargnt|jackets|tests)/|^$root/main\.cpp$" \
  >"$build/tidy.log" 2>&1 || {
  grep -E 'warning:|error:' "$build/tidy.log" | sort -u >&2 || cat "$build/tidy.log" >&2
  echo "tidy: findings above (whole output in $build/tidy.log)" >&2
  exit 1
}
echo "tidy: $(grep -c '"file"' "$build/compile_commands.json") files clean in $(($(date +%s) - started)) s"
