#!/bin/sh
# What each fuzz target sees: the coverage (libFuzzer's "cov", edges; "ft",
# features) over its seeds alone and after SECONDS of fuzzing from them, with
# the seed count and the input size limit. Runs four targets at a time.
#   tools/fuzz-coverage.sh BUILD_DIR [SECONDS] [TARGET...]
#   SEED_DIRS="dir..."   seeds for target T: each dir/T (default: the checked-in
#                        corpus and BUILD_DIR/tests/fuzz/seeds-T)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$1
seconds=${2:-30}
[ $# -gt 1 ] && shift 2 || shift 1
targets=${*:-$(cd "$root/tests/fuzz" && ls fuzz_*.cpp | sed 's/^fuzz_//; s/\.cpp$//')}
out=$(mktemp -d)
one() {
    t=$1
    work="$out/$t"
    mkdir -p "$work/corpus" "$work/seeds"
    for d in ${SEED_DIRS:-"$root/tests/fuzz/corpus" "$build/tests/fuzz/seeds"}; do
        [ -d "$d/$t" ] && find "$d/$t" -maxdepth 1 -type f ! -name 'crash-*' -exec cp {} "$work/seeds/" \;
        [ -d "$d-$t" ] && find "$d-$t" -maxdepth 1 -type f -exec cp {} "$work/seeds/" \;
    done
    limit=$(cat "$build/tests/fuzz/max-len-$t" 2>/dev/null || echo 65536)
    bin="$build/tests/fuzz/fuzz_$t"
    "$bin" -runs=0 -max_len="$limit" "$work/seeds" > "$work/start.log" 2>&1 || true
    "$bin" -seed=1 -max_total_time="$seconds" -max_len="$limit" -rss_limit_mb=2048 "$work/corpus" "$work/seeds" \
        > "$work/run.log" 2>&1 || true
    start=$(grep -E "INITED|DONE" "$work/start.log" | tail -1 | grep -oE "cov: [0-9]+ ft: [0-9]+")
    end=$(grep -E "#[0-9]+" "$work/run.log" | tail -1 | grep -oE "cov: [0-9]+ ft: [0-9]+")
    printf "%-15s seeds %3d (largest %7d B), max_len %7s: seeds alone %-20s after %ss %s\n" "$t" \
        "$(ls "$work/seeds" | wc -l)" "$(ls -S -l "$work/seeds" 2>/dev/null | awk 'NR==2 {print $5}')" "$limit" \
        "${start:-?}" "$seconds" "${end:-?}" > "$work/line"
}
running=0
for t in $targets; do
    one "$t" &
    running=$((running + 1))
    if [ $running -ge 4 ]; then wait; running=0; fi
done
wait
for t in $targets; do cat "$out/$t/line"; done
rm -rf "$out"
