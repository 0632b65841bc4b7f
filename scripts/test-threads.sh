#!/usr/bin/env bash
# Builds kerfit under ThreadSanitizer and runs the tests that drive the
# read-ahead's second thread: the line reader and its lane, the worker
# thread, the read-ahead's classifying against the split's, the split
# itself, and the same output at every read block (tests/sizes). A data race
# between the threads, or a hand-over out of order, fails the test it shows in.
#   KERFIT_BUILD_DIR   build directory (default build-tsan)
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/ensure-packages.sh cmake make g++ libgtest-dev python3
build=${KERFIT_BUILD_DIR:-build-tsan}
cmake -S . -B "$build" -DKERFIT_WERROR=ON -DKERFIT_TSAN=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  >/dev/null
cmake --build "$build" -j2 --target kerfit kerfit_tests kerfit_sized
tests='^(BothModes/LineReader\.|LineReaderModes\.|LineReaderReadError\.|LineEndMask\.'
tests+='|ReadAheadAgreement\.|WorkerThread\.|Split\.|LongLines\.|StatementField\.|sizes\.)'
TSAN_OPTIONS="halt_on_error=1 ${TSAN_OPTIONS:-}" \
  ctest --test-dir "$build" --output-on-failure -j2 -R "$tests"
