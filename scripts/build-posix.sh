#!/usr/bin/env bash
# Builds kerfit and its unit tests against POSIX 2008 alone, and runs them,
# the golden cases and the splits at several sizes: -std=c++20 (no GNU
# dialect), _POSIX_C_SOURCE=200809L, and _GNU_SOURCE taken away, so that a
# call or flag that only glibc or Linux offers (O_TMPFILE, pipe2,
# memfd_create...) fails to compile. Where a flag is missing the code takes
# its portable path, which these tests then cover.
#   KERFIT_BUILD_DIR   build directory (default build-posix)
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/ensure-packages.sh cmake make g++ libgtest-dev
build=${KERFIT_BUILD_DIR:-build-posix}
flags="-U_GNU_SOURCE -D_POSIX_C_SOURCE=200809L -include $PWD/scripts/posix-only-prelude.h"
cmake -S . -B "$build" -DKERFIT_WERROR=ON -DCMAKE_CXX_EXTENSIONS=OFF \
  -DCMAKE_CXX_FLAGS="$flags" >/dev/null
if grep -q -- '-std=gnu' "$build/compile_commands.json"; then
  echo "posix: a file is compiled in a GNU dialect" >&2
  exit 1
fi
# The fault tests drive Linux itself (mounts, users, descriptor ranges): they
# are left to the usual build. kerfit_sized runs the same splits at small read
# blocks and held-line memories, so the portable spill file is used there.
cmake --build "$build" -j2 --target kerfit kerfit_tests kerfit_allocation_tests kerfit_sized
ctest --test-dir "$build" --output-on-failure -j2 -LE 'faults|realcode' -E '_NOT_BUILT$'
