#!/usr/bin/env bash
# Builds kerfit with warnings as errors and runs every test: unit tests,
# golden end-to-end runs and the real-code compile check.
#   KERFIT_BUILD_DIR   build directory (default build-test)
#   KERFIT_CMAKE_ARGS  further CMake arguments, e.g. -DKERFIT_SANITIZE=ON
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/ensure-packages.sh cmake make g++ libgtest-dev python3 gfortran binutils fypp
build=${KERFIT_BUILD_DIR:-build-test}
# shellcheck disable=SC2086
cmake -S . -B "$build" -DKERFIT_WERROR=ON ${KERFIT_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -j2
ctest --test-dir "$build" --output-on-failure -j2
