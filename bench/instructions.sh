#!/usr/bin/env bash
# Instruction counts of single measurements under callgrind: steadier than times while the
# machine is busy. Needs valgrind. Each key runs once in a process of its own, one after
# the other (some write to the file); only the measured body is counted (KmBench_Measured),
# divided by the runs the measurement made (cheap ones make more than asked).
#
#   bench/instructions.sh BUILD_DIR ITEMS DIR KEY...
#   bench/instructions.sh build 100000 /tmp/kmb raw.select raw.view km.load mw.startup
set -euo pipefail
if [ $# -lt 4 ]; then
  echo "usage: $0 BUILD_DIR ITEMS DIR KEY..." >&2
  exit 2
fi
bin="$1/bench/km_bench"
items="$2"
dir="$3"
shift 3
export QT_QPA_PLATFORM=offscreen

# The fiscal year is generated once, natively, and reused by every counted run.
"$bin" --items "$items" --dir "$dir" --only raw.select --runs 1 >/dev/null 2>&1

# 1234567 -> 1,234,567
group() { echo "$1" | sed -e ':a' -e 's/\B[0-9]\{3\}\>/,&/' -e 'ta'; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '| key | instructions per run |\n|---|--:|\n'
for key in "$@"; do
  if valgrind --tool=callgrind --toggle-collect=KmBench_Measured --callgrind-out-file="$work/$key.out" \
    "$bin" --items "$items" --dir "$dir" --only "$key" --runs 1 >"$work/$key.log" 2>&1; then
    ir=$(sed -n 's/^summary: //p' "$work/$key.out" | head -1)
    runs=$(awk -v k="$key" '$1 == k { gsub(/\(/, "", $4); print $4; exit }' "$work/$key.log")
    printf '| %s | %s |\n' "$key" "$(group $((ir / ${runs:-1})))"
  else
    printf '| %s | failed: %s |\n' "$key" "$(grep -m1 'km_bench:' "$work/$key.log" || echo 'see valgrind')"
  fi
done
