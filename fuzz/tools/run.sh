#!/bin/bash
# run.sh <clang ASan build folder> <target> <jobs> <executions> <work folder> [libFuzzer flags...]
#
# Fuzzes one target until it has run the given number of inputs in all, split over <jobs>
# processes that share one corpus (<work folder>/<target>/corpus, new inputs only; the seeds, the
# kept regression inputs and any older corpus in <work folder>/<target>/old are read, never
# written). The seeds are made once, in <work folder>/seeds. Logs go to <work folder>/<target>/,
# faults to <work folder>/<target>/faults/. At a low priority, for a machine that builds meanwhile.
set -eu
build=$(cd "$1" && pwd) target=$2 jobs=$3 executions=$4
root=$(mkdir -p "$5" && cd "$5" && pwd)
shift 5
work=$root/$target
source=$(cd "$(dirname "$0")/.." && pwd)
binary="$build/fuzz/fuzz_$target"
max_len=$(awk -v t="$target" '$1 == t { print $2 }' "$build/fuzz/max_len.txt")
[ -x "$binary" ] && [ -n "$max_len" ] || { echo "no fuzz_$target in $build" >&2; exit 2; }

[ -d "$root/seeds" ] || "$build/fuzz/qv_fuzz_seeds" "$root/seeds" >/dev/null
mkdir -p "$work/corpus" "$work/faults" "$work/old"
cd "$work"
per_job=$(( (executions + jobs - 1) / jobs ))
exec nice -n 15 "$binary" -jobs="$jobs" -workers="$jobs" -runs="$per_job" -max_len="$max_len" -timeout=60 \
    -rss_limit_mb=3072 -print_final_stats=1 -artifact_prefix="$work/faults/" "$@" \
    corpus "$root/seeds/$target" "$source/regressions/$target" old
