#!/usr/bin/env bash
# Builds kerfit and splits the bundled examples into build-release/example/
# (replaced on every run, ignored by git).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

bash scripts/ensure-packages.sh cmake make g++
# The build takes a minute or so on a small machine: its progress shows, so
# nobody watches a silent minute.
echo "== building kerfit (release, in build-release/): about a minute"
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DKERFIT_TESTS=OFF >/dev/null
cmake --build build-release -j2 --target kerfit
echo
kerfit=$root/build-release/kerfit

example=$root/build-release/example
rm -rf "$example"
mkdir -p "$example/fixed" "$example/free"
# Every word that begins with "/" is an option to kerfit, so inputs are
# named by relative paths.
echo "== kerfit examples/library.f (fixed form), in $example/fixed"
(cd "$example/fixed" && "$kerfit" ../../../examples/library.f)
echo
echo "== kerfit -nologo -free examples/geometry.f90 (free form), in $example/free"
(cd "$example/free" && "$kerfit" -nologo -free ../../../examples/geometry.f90)
echo
echo "== files made"
(cd "$example" && ls -l fixed free)
