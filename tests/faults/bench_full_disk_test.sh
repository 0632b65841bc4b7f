#!/usr/bin/env bash
# The bench on a disk that fills up under kerfit: the run fails, and the
# bench must say so and end with status 1, with its own files (timings,
# captured standard error) kept elsewhere and removed.
#
#     bench_full_disk_test.sh REPO BUILD_DIR
#
# Needs root, for a tmpfs in a mount namespace of its own; exits 77 (skipped)
# without it. BUILD_DIR is where the bench builds its Release kerfit (kept
# from one run of the test to the next).
set -euo pipefail

repo=$1
build=$2
if [[ $(id -u) != 0 ]] || ! unshare --mount --propagation private true 2>/dev/null; then
  echo "skipped: needs root and mount namespaces"
  exit 77
fi

base=$(mktemp -d "${TMPDIR:-/tmp}/kerfit-bench-test.XXXXXX")
trap 'rm -rf "$base"' EXIT
mkdir "$base/data" "$base/scratch"

status=0
# shellcheck disable=SC2016
unshare --mount --propagation private bash -c '
  set -euo pipefail
  repo=$1 build=$2 base=$3
  mount -t tmpfs -o size=2m tmpfs "$base/data"
  export KERFIT_BENCH_BUILD=$build KERFIT_BENCH_DATA=$base/data
  export KERFIT_BENCH_SCRATCH=$base/scratch KERFIT_BENCH_SCALE=0.001
  export KERFIT_BENCH_RUNS=1 KERFIT_BENCH_INPUTS=real-fixed
  # A first bench of cat alone builds kerfit and makes the inputs.
  KERFIT_BENCH_TOOLS=cat bash "$repo/bench/run" >/dev/null 2>&1
  # Then the disk is filled up, but for 16 kB: less than the split needs.
  avail=$(df --output=avail -k "$base/data" | tail -n 1)
  dd if=/dev/zero of="$base/data/filler" bs=1k count=$((avail - 16)) 2>/dev/null
  KERFIT_BENCH_TOOLS=kerfit bash "$repo/bench/run" >"$base/out" 2>"$base/err"
' bench "$repo" "$build" "$base" || status=$?

fail() {
  echo "FAIL: $*"
  echo "--- standard output"
  cat "$base/out" 2>/dev/null || true
  echo "--- standard error"
  cat "$base/err" 2>/dev/null || true
  exit 1
}
((status == 1)) || fail "the bench ended with status $status, not 1"
grep -q "kerfit on real-fixed FAILED: exit status 1" "$base/err" || fail "no line names the failed run"
# kerfit's own message, captured off the full disk, is shown.
grep -q '\*\*\* Error writing line' "$base/err" || fail "kerfit's standard error was lost"
[[ -z $(ls -A "$base/scratch") ]] || fail "the bench left its scratch files: $(ls -A "$base/scratch")"
echo "ok: the bench failed loudly"
