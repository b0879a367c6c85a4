#!/bin/sh
# The long fuzzing run: builds the libFuzzer targets (the fuzz preset) and runs
# each one for a while (600 s by default, one after the other), starting
# from its seed corpus in tests/fuzz/corpus/<name>/ and the game's own files
# that it reads (the build's seeds-<name>, from build/Resources), with an
# input size limit that fits the largest of them. The decoders the sound and
# picture targets reach are built with the fuzzer's instrumentation first
# (tools/fuzz-deps.sh). New inputs go to a scratch
# corpus under the build folder, so the checked-in seeds stay small; a crash is
# written there as crash-<hash> and the script exits non-zero at the end.
#
#   tools/fuzz-long.sh [SECONDS] [TARGET...]      e.g. tools/fuzz-long.sh 600 settings script
#   FUZZ_BUILD_DIR=...  build folder (default build-fuzz, the preset's)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
[ $# -gt 0 ] && shift
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}

deps=$("$root/tools/fuzz-deps.sh" || true)
if [ "$build" = "$root/build-fuzz" ]; then
    cmake --preset fuzz -S "$root" -DPLOVARIN_FUZZ_DEPS="$deps" >/dev/null
else
    CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DPLOVARIN_FUZZ=ON -DPLOVARIN_RESOURCES=OFF -DPLOVARIN_BENCH=OFF -DPLOVARIN_FUZZ_DEPS="$deps" >/dev/null
fi

if [ $# -gt 0 ]; then
    targets="$*"
else
    targets=$(cd "$root/tests/fuzz" && ls fuzz_*.cpp | sed 's/^fuzz_//; s/\.cpp$//')
fi
for t in $targets; do
    cmake --build "$build" --target "fuzz_$t" -j4
done

failed=""
for t in $targets; do
    work="$build/fuzz-long/$t"
    mkdir -p "$work/corpus"
    echo "== fuzz_$t for ${seconds}s, output in $work"
    # A checked-in crash-* reproducer would stop the run at once; those are
    # replayed by the bounded ctest run instead.
    seeds="$work/seeds"
    rm -rf "$seeds" && mkdir -p "$seeds"
    find "$root/tests/fuzz/corpus/$t" -maxdepth 1 -type f ! -name 'crash-*' -exec cp {} "$seeds/" \;
    [ -d "$build/tests/fuzz/seeds-$t" ] && find "$build/tests/fuzz/seeds-$t" -maxdepth 1 -type f -exec cp {} "$seeds/" \;
    limit=$(cat "$build/tests/fuzz/max-len-$t" 2>/dev/null || echo 65536)
    if "$build/tests/fuzz/fuzz_$t" -max_total_time="$seconds" -max_len="$limit" -print_final_stats=1 \
            -artifact_prefix="$work/" "$work/corpus" "$seeds" > "$work/run.log" 2>&1; then
        runs=$(awk '/stat::number_of_executed_units/ {print $2}' "$work/run.log")
        echo "   no crash; ${runs:-?} inputs run"
    else
        echo "   FAILED: see $work/run.log and $work/crash-*"
        failed="$failed $t"
    fi
done
[ -z "$failed" ] || { echo "crashes in:$failed"; exit 1; }
