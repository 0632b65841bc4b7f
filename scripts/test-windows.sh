#!/usr/bin/env bash
# Cross-builds kerfit.exe for 64-bit Windows with MinGW-w64 (warnings as
# errors) and runs its tests under wine: the unit tests, the golden cases, the
# real-code check and the check that kerfit.exe imports system DLLs only.
#   KERFIT_BUILD_DIR   build directory (default build-windows); the wine
#                      prefix is made inside it
#   KERFIT_CMAKE_ARGS  further CMake arguments
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS=0

bash scripts/ensure-packages.sh cmake make python3 gfortran binutils fypp googletest \
  g++-mingw-w64-x86-64-posix wine wine64
build=${KERFIT_BUILD_DIR:-build-windows}
case $build in /*) ;; *) build=$PWD/$build ;; esac
# No debug information: nothing reads it under wine, and it slows the build
# and its links. -O2, not Release's -O3: GCC 12 reports a false
# -Wrestrict inside libstdc++'s string concatenation at -O3.
# shellcheck disable=SC2086
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DKERFIT_WERROR=ON \
  -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" ${KERFIT_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -j2

# The tests start this build's wineserver and leave it to linger a while for
# the next run; a script that ends here stops it now instead.
stop_wineserver() {
  WINEPREFIX=$build/wineprefix wineserver -k 2>/dev/null || true
  echo "kerfit: Windows build and tests took ${SECONDS} s" >&2
}
trap stop_wineserver EXIT
ctest --test-dir "$build" --output-on-failure -j2
