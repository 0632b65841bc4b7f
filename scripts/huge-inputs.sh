#!/usr/bin/env bash
# Splits huge inputs with a Release kerfit and checks, for each, that the
# files in creation order give back the input byte for byte and that the peak
# resident size stays flat (within KERFIT_HUGE_RSS_MARGIN_MB of a run on a
# tiny input). Not part of the normal tests: it writes a few GB and takes a
# few minutes.
#   KERFIT_HUGE_DIR            scratch directory (default: a new one in $TMPDIR)
#   KERFIT_HUGE_CASES          cases to run (default: all, in this order)
#   KERFIT_HUGE_RSS_MARGIN_MB  allowed growth of the peak resident size (default 16)
#
# Cases:
#   gigabyte        1 GB of ordinary fixed-form units (1024 units of 1 MB)
#   long-lines      a 200 MB line inside a unit, a 200 MB comment line held before the next
#   short-lines     10 million short lines, in 10 units
#   many-units      100,000 units
#   comment-tail    a 50 MB comment block after the last END
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

bash scripts/ensure-packages.sh cmake make g++ python3 time
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DKERFIT_TESTS=OFF >/dev/null
cmake --build build-release -j2 --target kerfit >/dev/null
kerfit=$root/build-release/kerfit

cases=${KERFIT_HUGE_CASES:-gigabyte long-lines short-lines many-units comment-tail}
margin_mb=${KERFIT_HUGE_RSS_MARGIN_MB:-16}
if [ -n "${KERFIT_HUGE_DIR:-}" ]; then
  scratch=$KERFIT_HUGE_DIR
  mkdir -p "$scratch"
else
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/kerfit-huge.XXXXXX")
  trap 'rm -rf "$scratch"' EXIT
fi
free_kb=$(df -Pk "$scratch" | awk 'NR == 2 { print $4 }')
if [ "$free_kb" -lt $((3 * 1024 * 1024)) ]; then
  echo "huge-inputs: needs 3 GB free in $scratch, has $((free_kb / 1024)) MB" >&2
  exit 1
fi

# Writes case $1's input to $2.
generate() {
  python3 - "$1" "$2" <<'EOF'
import sys

case, path = sys.argv[1], sys.argv[2]
MB = 1 << 20

def subroutine(name, body=b""):
    return b"      SUBROUTINE " + name + b"(X, Y, N)\n" + body + b"      END\n"

with open(path, "wb", buffering=MB) as f:
    if case == "gigabyte":
        line = b"      X(I) = Y(I) * 2.0D0 + X(I)      ! an ordinary statement\n"
        body = b"C     the loop\n" + line * (MB // len(line))
        for u in range(1024):
            f.write(subroutine(b"S%04d" % u, body))
    elif case == "long-lines":
        f.write(b"C     a unit with one very long statement\n")
        f.write(b"      SUBROUTINE A\n      X = 1")
        for _ in range(200):
            f.write(b" + 1" * (MB // 4))
        f.write(b"\n      END\n")
        f.write(b"C")
        for _ in range(200):
            f.write(b"-" * MB)
        f.write(b"\n" + subroutine(b"B"))
    elif case == "short-lines":
        body = b"      X=1\n" * 999_997  # with a comment, SUBROUTINE and END: 1,000,000 lines
        for u in range(10):
            f.write(b"C\n" + subroutine(b"T%d" % u, body))
    elif case == "many-units":
        for u in range(100_000):
            f.write(b"C     unit %d\n      SUBROUTINE U%06d\n      END\n" % (u, u))
    elif case == "comment-tail":
        for u in range(10):
            f.write(subroutine(b"C%d" % u, b"      X = 1\n" * 1000))
        line = b"C     a comment after the last END, in a block of 50 MB\n"
        f.write(line * (50 * MB // len(line)))
    else:
        sys.exit("unknown case " + case)
EOF
}

# The output files named by the notices in $1, one a line, in creation order.
created_files() {
  sed -n 's/^  \([^ ]*\.for\)\( (prog_unit .*)\)\{0,1\}$/\1/p' "$1"
}

# Runs kerfit on $1 (a name relative to $2: a word that begins with "/" is
# an option) in directory $2 under /usr/bin/time; prints "seconds kB".
measure() {
  (cd "$2" && /usr/bin/time -v -o time.txt "$kerfit" -nologo "$1" </dev/null >notices.txt 2>errors.txt) || {
    cat "$2/errors.txt" >&2
    return 1
  }
  awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, t, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + t[i] }
              /Maximum resident set size/ { kb = $2 }
              END { print s, kb }' "$2/time.txt"
}

baseline_dir=$scratch/baseline
mkdir -p "$baseline_dir"
printf '      SUBROUTINE TINY\n      END\n' >"$scratch/tiny.f"
read -r _ baseline_kb < <(measure ../tiny.f "$baseline_dir")
rm -rf "$baseline_dir" "$scratch/tiny.f"
echo "== baseline: peak resident size $((baseline_kb / 1024)) MB on a two-line input"

failed=0
printf '%-14s %10s %8s %8s %10s  %s\n' case input_MB files seconds peak_MB "round trip"
for c in $cases; do
  input=$scratch/$c.f
  out=$scratch/$c
  generate "$c" "$input"
  mkdir -p "$out"
  read -r seconds peak_kb < <(measure "../$c.f" "$out")
  files=$(created_files "$out/notices.txt" | wc -l)
  if [ -s "$out/errors.txt" ]; then
    cat "$out/errors.txt" >&2
    failed=1
  fi
  if (cd "$out" && created_files notices.txt | xargs cat | cmp -s - "$input"); then
    trip=exact
  else
    trip=DIFFERS
    failed=1
  fi
  if [ "$peak_kb" -gt $((baseline_kb + margin_mb * 1024)) ]; then
    trip="$trip, peak NOT FLAT"
    failed=1
  fi
  awk -v c="$c" -v size="$(stat -c %s "$input")" -v files="$files" -v s="$seconds" \
    -v kb="$peak_kb" -v trip="$trip" \
    'BEGIN { printf "%-14s %10d %8d %8.2f %10.1f  %s\n", c, size / 1048576, files, s, kb / 1024, trip }'
  rm -rf "$input" "$out"
done
exit "$failed"
