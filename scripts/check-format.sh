#!/usr/bin/env bash
# Checks that every C++ file in the repository is laid out as .clang-format
# says, and names the files that are not. With --fix it rewrites them in
# place instead. The layout is that of Debian's clang-format (version 14 on
# Debian 12); another version may lay out a few lines differently.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/ensure-packages.sh clang-format
mapfile -t files < <(git ls-files -- '*.cpp' '*.h')

if [ "${1:-}" = --fix ]; then
  clang-format -i "${files[@]}"
  exit 0
fi

unformatted=()
for f in "${files[@]}"; do
  clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || unformatted+=("$f")
done
if [ ${#unformatted[@]} -ne 0 ]; then
  echo "format: ${#unformatted[@]} of ${#files[@]} files differ from .clang-format:" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  echo "format: see what differs with clang-format --dry-run FILE; fix with bash scripts/check-format.sh --fix" >&2
  exit 1
fi
echo "format: ${#files[@]} files laid out as .clang-format says"
