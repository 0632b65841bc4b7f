#!/usr/bin/env bash
# Builds kerfit and splits the bundled examples into a scratch directory.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

bash scripts/ensure-packages.sh cmake make g++
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DKERFIT_TESTS=OFF >/dev/null
cmake --build build-release -j2 --target kerfit >/dev/null
kerfit=$root/build-release/kerfit

scratch=$(mktemp -d "${TMPDIR:-/tmp}/kerfit-example.XXXXXX")
mkdir "$scratch/fixed" "$scratch/free"
# Every word that begins with "/" is an option to kerfit, so inputs are
# named by relative paths.
echo "== kerfit examples/library.f (fixed form), in $scratch/fixed"
(cd "$scratch/fixed" && "$kerfit" "$(realpath --relative-to=. "$root/examples/library.f")")
echo
echo "== kerfit -nologo -free examples/geometry.f90 (free form), in $scratch/free"
(cd "$scratch/free" && "$kerfit" -nologo -free "$(realpath --relative-to=. "$root/examples/geometry.f90")")
echo
echo "== files made"
(cd "$scratch" && ls -l fixed free)
