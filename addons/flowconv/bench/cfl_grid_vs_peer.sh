#!/bin/bash
# The CorelFLOW grid benchmark and the peer loading and saving the same grid
# of 2,500 boxes and 2,450 lines, run interleaved. Prints each run's figures:
# ours, the conversion (FileOpen "/Q" in the started program); the peer's
# load and save, whole and past its start-up (the same run on a grid of one
# box); and the ratio of ours to the peer past its start-up.
#
# Usage: addons/flowconv/bench/cfl_grid_vs_peer.sh [bench executable]
#   bench executable  default build/bench/bench/addons_flowconv_bench_cfl_grid_bench
#   RUNS=n            interleaved runs of each (default 3)
#   SHARED=dir        the shared folder holding bench/gen_anchor_docs.py
# Needs, as benchmark tools only: the peer (Debian package dia), /usr/bin/time
# (package time), bc and python3.
set -euo pipefail
bench=${1:-build/bench/bench/addons_flowconv_bench_cfl_grid_bench}
runs=${RUNS:-3}
checkout=$(cd "$(dirname "$0")/../../.." && pwd)
shared=${SHARED:-$checkout/../shared}
[ -d "$shared" ] || shared=$checkout/../../shared
command -v dia > /dev/null || { echo "the peer is not installed (Debian package dia)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is needed (Debian package time)" >&2; exit 2; }
[ -x "$bench" ] || { echo "no benchmark at $bench" >&2; exit 2; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
python3 "$shared/bench/gen_anchor_docs.py" 2500 "$dir" > /dev/null
python3 "$shared/bench/gen_anchor_docs.py" 1 "$dir" > /dev/null
ours_total=0 peer_total=0
for i in $(seq "$runs"); do
  "$bench" --benchmark_format=csv --benchmark_filter='BM_CflGridFileOpen/2500' > "$dir/ours.csv" 2> /dev/null
  field() { awk -F, -v want="$1" 'NR == 1 { for (i = 1; i <= NF; ++i) { gsub(/"/, "", $i); if ($i == want) c = i } }
                                  /BM_CflGridFileOpen/ { print $c }' "$dir/ours.csv"; }
  ms=$(field real_time)
  /usr/bin/time -f "%e" -o "$dir/peer.time" dia -n -t dia -e "$dir/out.dia" "$dir/grid2500.dia" > /dev/null 2>&1
  /usr/bin/time -f "%e" -o "$dir/start.time" dia -n -t dia -e "$dir/out1.dia" "$dir/grid1.dia" > /dev/null 2>&1
  peer_s=$(cat "$dir/peer.time")
  start_s=$(cat "$dir/start.time")
  past=$(echo "$peer_s - $start_s" | bc -l)
  printf 'run %d: ours %.0f ms (read %s, pre-processing %s, objects %s ms); peer %.2f s, %.2f s past its start-up; ours / peer past start-up %.2f\n' \
    "$i" "$ms" "$(field read_ms)" "$(field preprocess_ms)" "$(field objects_ms)" "$peer_s" "$past" "$(echo "$ms / 1000 / $past" | bc -l)"
  ours_total=$(echo "$ours_total + $ms / 1000" | bc -l)
  peer_total=$(echo "$peer_total + $past" | bc -l)
done
printf 'ours / peer past its start-up: %.2f (target at most 0.7)\n' "$(echo "$ours_total / $peer_total" | bc -l)"
