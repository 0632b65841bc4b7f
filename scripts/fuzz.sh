#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs each for a bounded time, starting from
# the seed corpus in fuzz/corpus. A crash, a sanitizer report, a broken
# property or a run that hangs fails the script; the input that did it is
# kept under <build>/artifacts.
#   KERFIT_FUZZ_SECONDS    seconds per target (default 40)
#   KERFIT_FUZZ_BUILD_DIR  build directory (default build-fuzz)
#   KERFIT_FUZZ_TARGETS    targets to run (default: all)
#
# To replay a kept input: <build>/fuzz/<target> <input>
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

bash scripts/ensure-packages.sh cmake make clang libclang-rt-dev
build=${KERFIT_FUZZ_BUILD_DIR:-build-fuzz}
seconds=${KERFIT_FUZZ_SECONDS:-40}
targets=${KERFIT_FUZZ_TARGETS:-classify_fixed classify_free line_input command_line split}

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKERFIT_FUZZ=ON -DKERFIT_TESTS=OFF -DKERFIT_WERROR=ON >/dev/null
cmake --build "$build" -j2
build=$(cd "$build" && pwd)  # the split target changes directory: absolute paths only

# The split target makes and removes files on every run: a RAM file system
# where there is one.
scratch=$(mktemp -d "$( [ -w /dev/shm ] && echo /dev/shm || echo "${TMPDIR:-/tmp}")/kerfit-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# The longest input worth trying: a few statement fields for a line, a few
# dozen lines for a file. The split target stays under 1000 units per input,
# so it never runs out of generated names.
max_len_of() {
  case $1 in
    classify_*) echo 400 ;;
    command_line) echo 400 ;;
    line_input) echo 4096 ;;
    split) echo 2048 ;;
  esac
}

mkdir -p "$build/artifacts"
passed=0
failed=0
summary=""
for t in $targets; do
  corpus=$build/corpus/$t
  log=$build/$t.log
  mkdir -p "$corpus"
  echo "== fuzz $t: $seconds s"
  status=0
  TMPDIR=$scratch "$build/fuzz/${t}_fuzz" "$corpus" "$root/fuzz/corpus/$t" \
    -max_total_time="$seconds" -max_len="$(max_len_of "$t")" -timeout=20 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/artifacts/$t-" >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^Done \([0-9]*\) runs in \([0-9]*\) second.*/\1 runs in \2 s/p' "$log")
  if [ "$status" -eq 0 ] && [ -n "$runs" ]; then
    passed=$((passed + 1))
    summary+=$(printf '%-16s passed  %s, corpus %s inputs' "$t" "$runs" "$(ls "$corpus" | wc -l)")$'\n'
  else
    failed=$((failed + 1))
    summary+=$(printf '%-16s FAILED  (status %s), log %s' "$t" "$status" "$log")$'\n'
    { grep -E -A6 'property broken|runtime error|ERROR: ' "$log" | grep -v '^    #' | head -20
      grep 'Test unit written' "$log"; } >&2 || true
  fi
done

echo
echo "== fuzz summary"
printf '%s' "$summary"
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
