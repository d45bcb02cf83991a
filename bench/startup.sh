#!/usr/bin/env bash
# Start-up benchmark: time and peak memory of kv5208 from start to its first shown main window,
# against a plain Qt program of the same shape (bench/startup_minimal.cpp). Runs alternate between
# the two programs; prints the medians, the fastest runs (least disturbed by other load) and the
# ratios. The peak memory is the median of the maximum resident set sizes.
#
#   bench/startup.sh [BUILD_DIR] [RUNS]      (default build/release, 15 runs each)
#
# The programs run on $QT_QPA_PLATFORM (default offscreen); under a display server use for example
# `xvfb-run -a env QT_QPA_PLATFORM=xcb bench/startup.sh`.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
runs=${2:-15}
if [ ! -x "$build/bin/kv5208" ] || [ ! -x "$build/bin/startup_minimal" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKV_BUILD_TESTS=OFF >/dev/null
    cmake --build "$build" -j 2 --target kv5208 kvlang startup_minimal >/dev/null
fi
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export KV5208_QUIT_AFTER_SHOW=1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
cp "$build"/bin/*.Ini "$home"/ 2>/dev/null || true
export KV5208_HOME=$home

# One run: prints "milliseconds kilobytes".
measure() {
    local out start end
    out=$(mktemp)
    start=$(date +%s%N)
    /usr/bin/time -f "%M" -o "$out" "$1" >/dev/null 2>&1
    end=$(date +%s%N)
    echo "$(( (end - start) / 1000 )) $(cat "$out")"
    rm -f "$out"
}

median() { sort -n | awk '{v[NR]=$1} END {if (NR % 2) print v[(NR+1)/2]; else print (v[NR/2]+v[NR/2+1])/2}'; }
minimum() { sort -n | head -1; }

# Warm the file cache for both.
measure "$build/bin/kv5208" >/dev/null
measure "$build/bin/startup_minimal" >/dev/null

kv_t=() kv_m=() ref_t=() ref_m=()
for ((i = 0; i < runs; i++)); do
    read -r t m < <(measure "$build/bin/kv5208"); kv_t+=("$t"); kv_m+=("$m")
    read -r t m < <(measure "$build/bin/startup_minimal"); ref_t+=("$t"); ref_m+=("$m")
done

kt=$(printf '%s\n' "${kv_t[@]}" | median)
rt=$(printf '%s\n' "${ref_t[@]}" | median)
km=$(printf '%s\n' "${kv_m[@]}" | median)
kmin=$(printf '%s\n' "${kv_t[@]}" | minimum)
rmin=$(printf '%s\n' "${ref_t[@]}" | minimum)
rm_=$(printf '%s\n' "${ref_m[@]}" | median)
awk -v kt="$kt" -v rt="$rt" -v kmin="$kmin" -v rmin="$rmin" -v km="$km" -v rm="$rm_" -v n="$runs" -v p="$QT_QPA_PLATFORM" 'BEGIN {
    printf "start-up to first shown main window (%d runs each, platform %s)\n", n, p
    printf "%-18s %12s %12s %16s\n", "program", "median ms", "fastest ms", "peak RSS MiB"
    printf "%-18s %12.1f %12.1f %16.1f\n", "kv5208", kt / 1000, kmin / 1000, km / 1024
    printf "%-18s %12.1f %12.1f %16.1f\n", "startup_minimal", rt / 1000, rmin / 1000, rm / 1024
    printf "%-18s %11.2fx %11.2fx %15.2fx\n", "ratio", kt / rt, kmin / rmin, km / rm
}'
