// `Cell.ResultIU` read of a shape's Width, and `Cell.Formula` written, by
// IDispatch::Invoke with the id looked up once, in the started program
// (headless) with the sample drawing open: the whole road each time (the
// member, the object's session and the add-on host's callback, the request
// table, the cell command run as an action on the session's selection,
// which holds the shape). The read's value must be the shape's Width as the
// sheet holds it; the write alternates two formulas, so every call changes
// the cell and is undoable.
//
// Run: build/bench/bench/automation_bench_cell_bench
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <string>

#include "app/bench/started_program.h"
#include "automation/shapes/cell_object.h"
#include "automation/road/document_walks.h"
#include "automation/base/model_objects.h"
#include "automation/road/request_context.h"
#include "core/store/object_store.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "core/base/errors.h"
#include "core/text/text_helpers.h"
#include "model/shapes/shape_cell_setters.h"
#include "platform/oleaut/bstr.h"
#include "sheet/sheet_cursor.h"

namespace {

constexpr BYTE kSingleRows = 1;

// The id of the first page block of the document's page list.
WORD FirstPageId(DocumentRecord* d) {
    WORD id = 0xFFFF;
    BlockRef* child = nullptr;
    for (WORD e = OpenBlockStep(d->pageList, &child, 0, kStepFirst); !e && child && id == 0xFFFF;
         e = StepBlockRef(child, kStepNext))
        if (child->type == kPageType) id = child->id;
    if (child) ReleaseBlock(&child, nullptr, 0);
    ClearErrorTrace();
    return id;
}

struct CellSession {
    StartedProgram program;
    IDispatch* cell = nullptr;
    double width = 0;  // as the sheet holds it
    std::string failure;

    bool Start(const char* fileName) {
        if (!program.Start(fileName)) return Fail("the sample did not open");
        InstallCellObjectFactories();
        const WORD page = FirstPageId(program.doc);
        BlockRef* sheet = nullptr;
        if (page == 0xFFFF || OpenRefSheet(program.doc, 3, page, &sheet)) return Fail("no first page");
        const WORD shape = ShapeIdAtPosition(sheet, 0);
        SheetCursor c{};
        InitSheetCursor(&c, sheet, 0);
        bool found = false;
        if (shape != 0xFFFF && SeekSheet(&c, shape) == 0)
            width = ReadCellNumber(&c, kSingleRows, kTransformRow, kCellWidth, &found);
        ReleaseSheetCursor(&c);
        ReleaseSheet(&sheet);
        ClearErrorTrace();
        if (!found) return Fail("the first page has no shape with a Width");
        ObjectReference r = PartReference(DocumentRefOf(program.doc), 3, page);
        r.shapeId = shape;
        if (MakeCellDispatch(r, kSingleRows, kTransformRow, kCellWidth, &cell)) return Fail("no Cell object");
        return true;
    }
    bool Fail(const char* why) {
        failure = why;
        return false;
    }
    void Stop() {
        if (cell) cell->Release();
        cell = nullptr;
        program.Stop();
    }
    DISPID Id(const char* name) {
        std::wstring wide(name, name + std::strlen(name));
        std::basic_string<OLECHAR> text(wide.begin(), wide.end());
        LPOLESTR names[] = {text.data()};
        DISPID id = -1;
        cell->GetIDsOfNames(GUID_NULL, names, 1, 0, &id);
        return id;
    }
};

void BM_ResultIUOfWidth(benchmark::State& state) {
    CellSession s;
    if (!s.Start("cell_read.pxd")) {
        state.SkipWithError(s.failure.c_str());
        s.Stop();
        return;
    }
    const DISPID id = s.Id("ResultIU");
    DISPPARAMS none{};
    VARIANT result;
    EXCEPINFO info{};
    bool right = true;
    auto call = [&] {
        VariantInit(&result);
        const HRESULT hr = s.cell->Invoke(id, GUID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, &info, nullptr);
        right = right && hr == S_OK && result.vt == VT_R8 && std::fabs(result.dblVal - s.width) < 1e-9;
    };
    call();
    if (!right) state.SkipWithError("ResultIU is not the shape's Width");
    for (auto _ : state) {
        call();
        benchmark::DoNotOptimize(result);
    }
    if (!right) state.SkipWithError("ResultIU is not the shape's Width");
    state.counters["calls"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    s.Stop();
}
BENCHMARK(BM_ResultIUOfWidth);

void BM_FormulaPutOfWidth(benchmark::State& state) {
    CellSession s;
    if (!s.Start("cell_write.pxd")) {
        state.SkipWithError(s.failure.c_str());
        s.Stop();
        return;
    }
    const DISPID id = s.Id("Formula");
    BSTR formulas[2] = {AnsiToBstrCopy("1.5 in"), AnsiToBstrCopy("2.5 in")};
    VARIANT arg;
    VariantInit(&arg);
    arg.vt = VT_BSTR;
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS params{&arg, &put, 1, 1};
    EXCEPINFO info{};
    bool right = true;
    long n = 0;
    for (auto _ : state) {
        arg.bstrVal = formulas[n++ & 1];
        right = right && s.cell->Invoke(id, GUID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, &info, nullptr) == S_OK;
    }
    if (!right) state.SkipWithError("Formula put failed");
    state.counters["calls"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    SysFreeString(formulas[0]);
    SysFreeString(formulas[1]);
    s.Stop();
}
BENCHMARK(BM_FormulaPutOfWidth);

}  // namespace

BENCHMARK_MAIN();
