// Export to AutoCAD (silent) in the started program (headless) of a page of
// 10,000 shapes, until the file is closed, then Append to AutoCAD of the
// page to a copy of that file. The add-on runs through the host and the
// proxies as a user's run does. The page, in member lists of a hundred as a
// large page keeps them, is by CAD_EXPORT_KIND: "mix" (the default, a
// quarter of each kind), "lines", "boxes" (rectangles), "labels" (boxes
// with a text: a block and its insert each) or "props" (boxes with three
// custom properties and a text: blocks with attribute definitions, inserts
// with attributes).
//
// The exported file is kept in PLEXA_CAD_BENCH_DIR (else a temporary
// folder) as ours.dxf, for cad_export_vs_peer.sh.
//
// Run: build/bench/bench/app_bench_cad_export_bench
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/bench/scripted_session.h"
#include "addonhost/addon_manager.h"
#include "automation/proxy/proxy_object.h"
#include "core/base/app_control_block.h"
#include "formula/recalc/cell_text.h"
#include "model/structure/group_members.h"
#include "model/structure/section_row_ops.h"
#include "model/structure/sheet_structure.h"
#include "platform/kernel/paths.h"
#include "sheet/row_defaults.h"
#include "text/units.h"
#include "tools/common/drawing_shapes.h"
#include "tools/common/tool_engine.h"
#include "addonhost/properties/custom_property_records.h"
#include "core/store/array_block.h"

namespace {

namespace fs = std::filesystem;
constexpr int kShapes = 10000;

struct Page {
    scripted::StartedSession session;
    IApplicationProxy* app = nullptr;
    fs::path dir;
    std::string exported, failure;
};

void SetProperty(SheetCursor* c, WORD shape, const char* name, const std::string& value) {
    ToolCheck(AddSectionRows(c, kSectionProp, kCustomPropertyRowType, kLastRow, name, nullptr), "Prop row");
    SetRowDefaults(c, kNoPreviousRowType, nullptr);
    const WORD row = c->row;
    WORD p = 0, q = 0;
    ToolCheck(SetCellFormulaText(c, CellRef{shape, row, kSectionProp, kPropValue}, kUnitNone, kUnitNone,
                                 value.c_str(), true, false, &p, &q, nullptr),
              "Prop value");
}

BSTR Wide(const std::string& s) {
    std::u16string w(s.begin(), s.end());
    return SysAllocStringLen(reinterpret_cast<const WCHAR*>(w.data()), static_cast<UINT>(w.size()));
}

HRESULT RunAddon(IApplicationProxy* app, const char* name, const std::string& arguments) {
    IAddonsProxy* addons = nullptr;
    if (FAILED(app->Addons(&addons)) || !addons) return E_FAIL;
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = Wide(name);
    IAddonProxy* addon = nullptr;
    HRESULT hr = addons->Item(v, &addon);
    VariantClear(&v);
    addons->Release();
    if (FAILED(hr) || !addon) return E_FAIL;
    BSTR b = Wide(arguments);
    hr = addon->Run(b);
    SysFreeString(b);
    addon->Release();
    StartedProgram::Pump();
    return hr;
}

std::string Win(const fs::path& p) {
    std::string w;
    HostPathToWin(p.c_str(), &w);
    return w;
}

Page* Open() {
    static Page* page = [] {
        auto* p = new Page;
        if (!p->session.Start("cad_export.pxd")) {
            p->failure = p->session.failure;
            return p;
        }
        const char* kind = std::getenv("CAD_EXPORT_KIND");
        const std::string k = kind && *kind ? kind : "mix";
        BlockRef* store = p->session.view->shownSheetRef;
        const WORD pageSheet = p->session.view->shownSheetId;
        SheetCursor c{};
        InitSheetCursor(&c, store, 0);
        WORD list = 0;
        for (int i = 0; i < kShapes; ++i) {
            if (i % 100 == 0) {
                ToolCheck(CreateSheet(&c, kSheetPage, nullptr), "member list");
                list = c.sheet;
                ToolCheck(AddSheetToGroup(store, pageSheet, list, kAtEnd, nullptr), "member list of the page");
            }
            const double x = 0.2 + 0.3 * (i % 100), y = 0.2 + 0.3 * (i / 100);
            const int which = k == "lines" ? 0 : k == "boxes" ? 1 : k == "labels" ? 2 : k == "props" ? 3 : i % 4;
            if (which == 0) {
                AddLine(&c, list, x, y, x + 0.2, y + 0.1);
                continue;
            }
            const WORD box = AddLabelledBox(&c, list, x, y, 0.2, 0.2, which == 1 ? "" : "P-12", 0.1, 1);
            if (which == 3) {
                ToolCheck(SeekSheet(&c, box), "box");
                SetProperty(&c, box, "Cost", std::to_string(1.25 * (i % 97)));
                SetProperty(&c, box, "Vendor", "\"Vendor " + std::to_string(i % 13) + "\"");
                SetProperty(&c, box, "Part", "\"P-" + std::to_string(i % 500) + "\"");
            }
        }
        FlushAllChanges();
        ClearErrorTrace();
        ReleaseSheetCursor(&c);
        if (GetApplicationProxy(1, reinterpret_cast<TypedProxyInterface**>(&p->app)) != S_OK || !p->app) {
            p->failure = "no Application";
            return p;
        }
        // The converter found in the program folder's add-on folder.
        static std::string folder = Win(fs::path(PLEXA_PROGRAM_DIR) / "add-ons");
        rsvd_appcb.AddonsPath = folder.data();
        ScanAddonFolders(rsvd_appcb.AddonsPath, 0, true);
        const char* dir = std::getenv("PLEXA_CAD_BENCH_DIR");
        p->dir = dir && *dir ? fs::path(dir) : fs::temp_directory_path() / "plexa-cad-bench";
        fs::create_directories(p->dir);
        p->exported = (p->dir / "ours.dxf").string();
        return p;
    }();
    return page;
}

void BM_ExportToAutoCad(benchmark::State& state) {
    Page* p = Open();
    if (!p->failure.empty()) return state.SkipWithError(p->failure.c_str());
    for (auto _ : state) {
        fs::remove(p->exported);
        if (RunAddon(p->app, "Export to AutoCAD", "/s " + Win(p->exported)) != S_OK || !fs::exists(p->exported))
            return state.SkipWithError("the export failed");
    }
    state.counters["shapes"] = kShapes;
    state.counters["bytes"] = static_cast<double>(fs::file_size(p->exported));
}
BENCHMARK(BM_ExportToAutoCad)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_AppendToAutoCad(benchmark::State& state) {
    Page* p = Open();
    if (!p->failure.empty()) return state.SkipWithError(p->failure.c_str());
    if (!fs::exists(p->exported)) RunAddon(p->app, "Export to AutoCAD", "/s " + Win(p->exported));
    const fs::path target = p->dir / "appended.dxf";
    for (auto _ : state) {
        state.PauseTiming();
        fs::copy_file(p->exported, target, fs::copy_options::overwrite_existing);
        state.ResumeTiming();
        if (RunAddon(p->app, "Append to AutoCAD", "/s " + Win(target)) != S_OK)
            return state.SkipWithError("the append failed");
    }
    state.counters["bytes"] = static_cast<double>(fs::file_size(target));
}
BENCHMARK(BM_AppendToAutoCad)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    return scripted::RunBenchmarksThenStop(argc, argv, [] {
        if (Page* p = Open(); p->failure.empty()) {
            p->app->Release();
            p->session.program.Stop();
        }
    });
}
