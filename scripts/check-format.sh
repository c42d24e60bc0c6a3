#!/usr/bin/env bash
# Fails when a tracked C++ file differs from the repository's .clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if ! clang-format --dry-run --Werror "${files[@]}" 2>/tmp/km-format.$$; then
  grep -E '^[^ ].*: (error|warning):' /tmp/km-format.$$ | cut -d: -f1 | sort -u | sed 's/^/not formatted: /'
  rm -f /tmp/km-format.$$
  echo "Run: clang-format -i on the files above" >&2
  exit 1
fi
rm -f /tmp/km-format.$$
