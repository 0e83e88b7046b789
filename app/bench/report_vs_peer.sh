#!/bin/sh
# The shape report of 10,000 shapes against the sqlite3 shell on the same
# rows, interleaved: each round runs the report benchmark once (its mean of
# 10 reports) and then times one sqlite3 run that imports the rows' CSV,
# sorts them the same way (Vendor ascending, Cost descending), totals the
# identical ones and writes the result as CSV. The medians of the rounds
# and the peer's time over ours are printed.
#
# Usage: app/bench/report_vs_peer.sh [benchmark] [rounds]
# SQLITE3 names the peer's program (default: sqlite3 on the PATH).
set -eu
sqlite=${SQLITE3:-sqlite3}
bench=${1:-build/bench/bench/app_bench_report_bench}
rounds=${2:-5}
command -v "$sqlite" >/dev/null || { echo "the sqlite3 shell is not installed (scripts/bootstrap)" >&2; exit 1; }
[ -x "$bench" ] || { echo "no benchmark at $bench (build the Release benchmarks)" >&2; exit 1; }
dir=$(mktemp -d /tmp/plexa-report-peer-XXXXXX)
trap 'rm -rf "$dir"' EXIT
export PLEXA_REPORT_BENCH_DIR="$dir"

cat >"$dir/report.sql" <<EOF
.mode csv
.import $dir/rows.csv t
.headers on
.output $dir/peer.csv
SELECT count(*) AS Qty, ID, Master, Name, Width, Height, Vendor, Cost, Part, Weight, Colour FROM t
 GROUP BY ID, Master, Name, Width, Height, Vendor, Cost, Part, Weight, Colour
 ORDER BY Vendor COLLATE NOCASE ASC, CAST(Cost AS REAL) DESC;
.output stdout
EOF

ours() {  # the mean report time in ms
    "$bench" --benchmark_filter=BM_ShapeReport10000 --benchmark_format=csv 2>/dev/null |
        awk -F, '$1 ~ /^"BM_ShapeReport10000/ { print $3 }'
}
peer() {  # sqlite3's wall time in ms
    start=$(date +%s%N)
    "$sqlite" :memory: <"$dir/report.sql"
    end=$(date +%s%N)
    echo $(( (end - start) / 1000000 ))
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

: >"$dir/ours"; : >"$dir/peer"
i=0
while [ $i -lt "$rounds" ]; do
    ours >>"$dir/ours"
    peer >>"$dir/peer"
    i=$((i + 1))
done
o=$(median <"$dir/ours") p=$(median <"$dir/peer")
rows=$(($(wc -l <"$dir/peer.csv") - 1))
echo "report of 10000 shapes: ours ${o} ms, sqlite3 ${p} ms (${rows} rows), sqlite3 / ours $(awk -v o="$o" -v p="$p" 'BEGIN { printf "%.2f", p / o }')"
