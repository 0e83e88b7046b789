// Arbitrary bytes read as an ABC FlowCharter chart and converted against a
// canvas that records and counts its calls: every record is read within the
// file, nothing is allocated past it, the tile grid stays within what a
// printable size of an inch allows, and the calls stay within what the
// records and the tiles can ask for.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "addons/flowconv/abc/abc_converter.h"
#include "addons/flowconv/tests/abc_recording_canvas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    abc_test::RecordingCanvas canvas;
    canvas.keepCalls = false;
    canvas.bound = 50'000'000;
    canvas.stencilMasters = {"Process"};
    AbcConverter converter(&canvas, nullptr);
    converter.templatePath = "PLXCNV.PXT";
    converter.lookup = [](const std::string& library, const std::string&, std::string* stencil, std::string* master) {
        if (library.empty() || library[0] != 'F') return false;
        *stencil = "flowchrt.pxs";
        *master = "Process";
        return true;
    };
    ConvertAbcBytes(converter, data, size);
    const AbcChart& chart = converter.chart;
    // Chart coordinates are 16-bit: at least an inch a tile leaves at most
    // 103 tiles a side.
    const uint64_t tiles = static_cast<uint64_t>(chart.tileColumns) * static_cast<uint64_t>(chart.tileRows);
    if (chart.tileColumns < 1 || chart.tileRows < 1 || chart.tileColumns > 103 || chart.tileRows > 103) std::abort();
    // Each record asks for a bounded number of calls; an item repeated on
    // the tiles for a few more on each.
    uint64_t objects = chart.objects.size(), labels = 0;
    for (const auto& o : chart.objects)
        if (auto* line = dynamic_cast<const AbcLine*>(o.get())) labels += line->children.size();
    const uint64_t records = size / 3 + 1;
    const uint64_t bound = 200 + 40 * records + 8 * chart.masters.size() + (objects + labels) * (120 + 3 * tiles);
    if (canvas.overrun || canvas.count > bound) std::abort();
    if (converter.buffer.size() > size) std::abort();
    return 0;
}
