#!/bin/bash
# The page benchmark and the peer drawing the same grid of 10,000 boxes and
# 9,900 lines into a PNG of the same size, run interleaved. Prints each run's
# figures and the ratio of the peer's whole-process time to ours (the time
# from the page in memory to the file written; freeing the caches after it is
# shown apart), and both peak resident sizes.
#
# Usage: render/bench/page_bench_vs_peer.sh [bench executable]
#   bench executable  default build/release/bench/render_bench_page_bench, the
#                     optimised release as it ships (link-time and profile-guided
#                     optimisation): scripts/build-release --target render_bench_page_bench
#   RUNS=n            interleaved runs of each (default 3)
#   SHARED=dir        the shared folder holding bench/gen_anchor_docs.py
#                     (default: beside the checkout, or beside its folder)
# Needs, as benchmark tools only (not the program's packages): the peer,
# Debian package dia (apt-get install dia), /usr/bin/time (package time), bc
# and python3.
set -euo pipefail
bench=${1:-build/release/bench/render_bench_page_bench}
runs=${RUNS:-3}
# The shared folder sits beside the checkout (or beside the folder of worktrees).
checkout=$(cd "$(dirname "$0")/../.." && pwd)
shared=${SHARED:-$checkout/../shared}
[ -d "$shared" ] || shared=$checkout/../../shared
command -v dia > /dev/null || { echo "the peer is not installed (Debian package dia)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is needed (Debian package time)" >&2; exit 2; }
[ -x "$bench" ] || { echo "no benchmark at $bench (scripts/build-release --target render_bench_page_bench)" >&2; exit 2; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
python3 "$shared/bench/gen_anchor_docs.py" 10000 "$dir" > /dev/null
ours_total=0 peer_total=0
for i in $(seq "$runs"); do
  TMPDIR=$dir /usr/bin/time -f "%e %M" -o "$dir/ours.time" "$bench" --benchmark_format=csv \
    --benchmark_filter=PageOfBoxes > "$dir/ours.csv" 2> /dev/null
  # name,iterations,real_time,...,"peak_rss_mb","shapes","teardown_ms": columns found by name
  field() { awk -F, -v want="$1" 'NR == 1 { for (i = 1; i <= NF; ++i) { gsub(/"/, "", $i); if ($i == want) c = i } }
                                  /PageOfBoxes/ { print $c }' "$dir/ours.csv"; }
  ms=$(field real_time)
  rss=$(field peak_rss_mb)
  teardown=$(field teardown_ms)
  /usr/bin/time -f "%e %M" -o "$dir/peer.time" dia -n -e "$dir/peer.png" -t png "$dir/grid10000.dia" \
    > /dev/null 2>&1
  read -r peer_s peer_kb < "$dir/peer.time"
  printf 'run %d: ours %.0f ms (then %.0f ms freeing the caches), peak %.0f MB; peer %.2f s, peak %.0f MB; ratio %.1f\n' \
    "$i" "$ms" "$teardown" "$rss" "$peer_s" "$(echo "$peer_kb / 1024" | bc -l)" "$(echo "$peer_s * 1000 / $ms" | bc -l)"
  ours_total=$(echo "$ours_total + $ms / 1000" | bc -l)
  peer_total=$(echo "$peer_total + $peer_s" | bc -l)
done
printf 'peer / ours: %.1f\n' "$(echo "$peer_total / $ours_total" | bc -l)"
