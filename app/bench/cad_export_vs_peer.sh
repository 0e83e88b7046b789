#!/bin/sh
# Export to AutoCAD of the 10,000-shape page against python3-ezdxf building
# and saving the same drawing as release 12 (a quarter each of two-vertex
# polylines, closed four-vertex polylines, blocks of a closed polyline and a
# text with their inserts, and blocks with three attribute definitions and
# a text with inserts carrying three attributes), interleaved: each round
# runs the export benchmark once (its mean of 5 exports) and then times one
# ezdxf run in its own process. The medians of the rounds and the peer's
# time over ours are printed.
#
# Usage: app/bench/cad_export_vs_peer.sh [benchmark] [rounds]
# PYTHON3 names the Python that has the Debian package (default /usr/bin/python3).
set -eu
python=${PYTHON3:-/usr/bin/python3}
bench=${1:-build/bench/bench/app_bench_cad_export_bench}
rounds=${2:-3}
"$python" -c 'import ezdxf' 2>/dev/null || { echo "python3-ezdxf is not installed (scripts/bootstrap)" >&2; exit 1; }
[ -x "$bench" ] || { echo "no benchmark at $bench (build the Release benchmarks)" >&2; exit 1; }
dir=$(mktemp -d /tmp/plexa-cad-peer-XXXXXX)
trap 'rm -rf "$dir"' EXIT
export PLEXA_CAD_BENCH_DIR="$dir"

cat >"$dir/peer.py" <<'EOF'
import sys
import time
import ezdxf

start = time.perf_counter()
doc = ezdxf.new("R12")
msp = doc.modelspace()
for i in range(10000):
    x, y = 0.2 + 0.3 * (i % 100), 0.2 + 0.3 * (i // 100)
    kind = i % 4
    square = [(x - 0.1, y - 0.1), (x + 0.1, y - 0.1), (x + 0.1, y + 0.1), (x - 0.1, y + 0.1)]
    if kind == 0:
        msp.add_polyline2d([(x, y), (x + 0.2, y + 0.1)])
    elif kind == 1:
        msp.add_polyline2d(square, close=True)
    else:
        block = doc.blocks.new(name="SHEET_%d" % i, base_point=(x, y))
        block.add_polyline2d(square, close=True)
        block.add_text("P-12", dxfattribs={"height": 0.075}).set_placement((x, y))
        if kind == 3:
            for n, tag in enumerate(("Cost", "Vendor", "Part")):
                block.add_attdef(tag, (x, y + 0.5 - 0.55 * n), dxfattribs={"height": 0.25, "flags": 1})
            insert = msp.add_blockref(block.name, (x, y))
            insert.add_auto_attribs({"Cost": "1.25", "Vendor": "Vendor 3", "Part": "P-7"})
        else:
            msp.add_blockref(block.name, (x, y))
doc.saveas(sys.argv[1])
print(int((time.perf_counter() - start) * 1000))
EOF

ours() {  # the mean export time in ms
    "$bench" --benchmark_filter=BM_ExportToAutoCad --benchmark_format=csv 2>/dev/null |
        awk -F, '$1 ~ /^"BM_ExportToAutoCad/ { print $3 }'
}
peer() { "$python" "$dir/peer.py" "$dir/peer.dxf"; }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

: >"$dir/ours"; : >"$dir/peer"
i=0
while [ $i -lt "$rounds" ]; do
    ours >>"$dir/ours"
    peer >>"$dir/peer"
    i=$((i + 1))
done
o=$(median <"$dir/ours") p=$(median <"$dir/peer")
echo "export of 10000 shapes: ours ${o} ms, ezdxf ${p} ms, ezdxf / ours $(awk -v o="$o" -v p="$p" 'BEGIN { printf "%.2f", p / o }')"
