#!/bin/sh
# Import Picture of the benchmark's 4000 x 3000 PNG and JPEG against
# ImageMagick's convert of the same files to BMP, interleaved: each round
# runs the import benchmark once for a file (its mean of 10 imports) and
# then times convert once on that file. The medians of the rounds and the
# peer's time over ours are printed per file.
#
# Usage: app/bench/picture_import_vs_peer.sh [benchmark] [rounds]
# CONVERT names the peer's program (default: convert on the PATH).
set -eu
convert=${CONVERT:-convert}
bench=${1:-build/bench/bench/app_bench_picture_import_bench}
rounds=${2:-5}
command -v "$convert" >/dev/null || { echo "ImageMagick's convert is not installed (scripts/bootstrap)" >&2; exit 1; }
[ -x "$bench" ] || { echo "no benchmark at $bench (build the Release benchmarks)" >&2; exit 1; }
dir=$(mktemp -d /tmp/plexa-picture-peer-XXXXXX)
trap 'rm -rf "$dir"' EXIT
export PLEXA_PICTURE_BENCH_DIR="$dir"

ours() {  # the mean import time in ms of the benchmark of the name
    "$bench" --benchmark_filter="$1" --benchmark_format=csv 2>/dev/null |
        awk -F, -v n="\"$1/iterations:10/manual_time\"" '$1 == n { print $3 }'
}
peer() {  # convert's wall time in ms on the file
    start=$(date +%s%N)
    "$convert" "$1" "$dir/peer.bmp"
    end=$(date +%s%N)
    echo $(( (end - start) / 1000000 ))
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

ours BM_ImportPng4000x3000 >/dev/null  # writes the pictures
for kind in Png:png Jpeg:jpg; do
    name=${kind%%:*} ext=${kind##*:}
    : >"$dir/ours" ; : >"$dir/peer"
    i=0
    while [ $i -lt "$rounds" ]; do
        ours "BM_Import${name}4000x3000" >>"$dir/ours"
        peer "$dir/photo.$ext" >>"$dir/peer"
        i=$((i + 1))
    done
    o=$(median <"$dir/ours") p=$(median <"$dir/peer")
    echo "$name 4000x3000: ours ${o} ms, convert ${p} ms, convert / ours $(awk -v o="$o" -v p="$p" 'BEGIN { printf "%.2f", p / o }')"
done
