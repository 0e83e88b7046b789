// Convert to Group of a metafile picture of 10,000 records (rectangles,
// ellipses, polylines, MoveTo/LineTo pairs and short texts under several
// pens, brushes and fonts: the picture benchmark's metafile) into a group
// of shapes, in the started program (headless, its progress dialog too):
// each run is one conversion, the group deleted again outside the timing.
// In the same run, as reference, libwmf scans the same bytes and plays them
// into its SVG device (written to /dev/null). Also at 3,000 records; the
// shapes counted are the group's, through its nested member lists.
// PLEXA_BENCH_TRACE set: a failure shows the error trace.
//
// Run: build/bench/bench/app_bench_metafile_convert_bench
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <libwmf/svg.h>

#include "addonhost/bench/busy_metafile.h"
#include "addonhost/bench/libwmf_peer.h"
#include "addonhost/grouping/group_placement.h"
#include "addonhost/metafile/metafile_conversion.h"
#include "addonhost/pictures/picture_placement.h"
#include "app/bench/scripted_session.h"
#include "model/structure/sheet_structure.h"
#include "platform/kernel/paths.h"
#include "shell/actions/action_context.h"
#include "shell/actions/handler_chain.h"
#include "shell/internal_messages.h"
#include "sheet/section_map.h"
#include "sheet/sheet_record.h"
#include "sheet/sheet_cursor.h"

namespace {

const std::vector<BYTE>& Picture(int records = 10000) {
    static std::vector<BYTE> bytes;
    static int made = 0;
    if (made != records) {
        bytes = picture_bench::BusyPlaceableMetafile(records);
        made = records;
    }
    return bytes;
}

size_t MemberCount(BlockRef* store, WORD sheet) {
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    std::vector<MemberRow> rows;
    size_t n = 0;
    if (ReadMemberRows(&c, sheet, &rows) == 0)
        for (const MemberRow& m : rows) n += m.type == kSheetPage ? MemberCount(store, m.sheet) : 1;
    ReleaseSheetCursor(&c);
    ClearErrorTrace();
    return n;
}

void BM_ConvertToGroup(benchmark::State& state) {
    StartedProgram program;
    if (!program.Start("convert.pxd")) return state.SkipWithError("the program did not start");
    HWND window = program.doc->firstWindow ? program.doc->firstWindow->window : 0;
    ActionContext context{};
    context.document = program.doc;
    context.commandWindow = window;
    SendObjectMessage(window, kMsgGetTargetRecord, context.targetRecord);
    const std::string path = program.root + "/busy.wmf";
    const std::vector<BYTE>& file = Picture(static_cast<int>(state.range(0)));
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    }
    std::string win;
    HostPathToWin(path.c_str(), &win);
    WORD picture = 0xFFFF;
    if (PlaceMetafile(&context, win.c_str(), nullptr, &picture) != 0) {
        program.Stop();
        return state.SkipWithError("the picture was not placed");
    }
    TransferTarget target;
    GetPageTarget(&context, &target);
    BlockRef* store = target.object;
    size_t shapes = 0;
    for (auto _ : state) {
        SheetCursor c;
        InitSheetCursor(&c, store, 0);
        WORD group = 0xFFFF;
        const ErrorCode e = ConvertMetafileToGroup(&context, &c, picture, &group);
        ReleaseSheetCursor(&c);
        state.PauseTiming();
        if (e) {
            state.ResumeTiming();
            program.Stop();
            char trace[512] = {};
            if (std::getenv("PLEXA_BENCH_TRACE")) FormatErrorTrace(trace, sizeof trace);
            const std::string why = "the conversion failed with " + std::to_string(e) + " " + trace;
            return state.SkipWithError(why.c_str());
        }
        shapes = MemberCount(store, group);
        DeleteShape(store, group, nullptr);
        StartedProgram::Pump();
        state.ResumeTiming();
    }
    state.counters["records"] = static_cast<double>(state.range(0));
    state.counters["shapes"] = static_cast<double>(shapes);
    program.Stop();
}
BENCHMARK(BM_ConvertToGroup)->Arg(10000)->Arg(3000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The reference: libwmf's scan and its play into the SVG device.
void BM_LibwmfScanAndPlaySvg(benchmark::State& state) {
    const std::vector<BYTE>& file = Picture(static_cast<int>(state.range(0)));
    FILE* sink = std::fopen("/dev/null", "wb");
    for (auto _ : state) {
        const bool played = picture_bench::PlayThroughLibwmf(
            file, wmf_svg_function, [sink](wmfAPI* api, const wmfD_Rect& bbox) {
                wmf_svg_t* svg = WMF_SVG_GetData(api);
                svg->out = wmf_stream_create(api, sink);
                svg->width = 1024;
                svg->height = 768;
                svg->bbox = bbox;
            });
        if (!played) return state.SkipWithError("libwmf did not play the picture");
    }
    std::fclose(sink);
}
BENCHMARK(BM_LibwmfScanAndPlaySvg)->Arg(10000)->Arg(3000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
