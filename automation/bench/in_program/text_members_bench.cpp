// The text, glue and layer members of the drawing model by IDispatch::Invoke
// with ids looked up once, in the started program (headless) with the
// sample drawing open, on shapes built into its first page: the whole road
// each time (the member, the object's session and the add-on host's
// callback, the request table, the text command run as an action).
//  - `Characters.Text` of a box whose text is 1,000 characters with 10 date
//    fields among them;
//  - `CharProps`(2, 1) put on a 10-character range (style bits, alternating
//    1 and 0 so every call changes the text and is undoable);
//  - 100 connectors whose begins are glued to one box: each connector's
//    `Connects` made (by the factory Shape.Connects calls) and every
//    Connect's `FromSheet` read (one iteration is all 100 connectors);
//  - `Layers.Item` by name on a page of 100 layers, the names in turn.
//
// Run: build/bench/bench/automation_bench_text_members_bench
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/bench/started_program.h"
#include "automation/application/automation_session.h"
#include "automation/shapes/chars_object.h"
#include "automation/shapes/connects_object.h"
#include "automation/road/document_walks.h"
#include "automation/shapes/layer_objects.h"
#include "automation/base/model_objects.h"
#include "automation/road/request_context.h"
#include "automation/shapes/shape_object.h"
#include "core/base/errors.h"
#include "core/store/object_store.h"
#include "core/text/text_helpers.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "formula/compile/standard_formulas.h"
#include "formula/recalc/store_formula.h"
#include "formula/values/tokens.h"
#include "model/glue/shape_ends.h"
#include "model/shapes/layers.h"
#include "model/structure/change_notices.h"
#include "model/structure/sheet_structure.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/shapes/shape_text.h"
#include "platform/oleaut/bstr.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "tools/common/drawing_shapes.h"

namespace {

constexpr int kConnectors = 100, kLayers = 100, kDateFields = 10, kTextChars = 1000;
constexpr int kDateChars = 18;  // as the creation-date field of the sample shows it
constexpr WORD kKindPar = 46;  // the standard formula PAR(PNT(x, y)) of glue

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

DISPID IdOf(IDispatch* d, const char* name) {
    std::basic_string<OLECHAR> text(name, name + std::strlen(name));
    LPOLESTR names[] = {text.data()};
    DISPID id = -1;
    d->GetIDsOfNames(GUID_NULL, names, 1, 0, &id);
    return id;
}

VARIANT Short(SHORT s) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I2;
    v.iVal = s;
    return v;
}

// A get with no arguments, or with the one argument given.
HRESULT Get(IDispatch* d, DISPID id, VARIANT* result, VARIANT* arg = nullptr) {
    DISPPARAMS params{arg, nullptr, arg ? 1u : 0u, 0};
    EXCEPINFO info{};
    VariantInit(result);
    const HRESULT hr = d->Invoke(id, GUID_NULL, 0, DISPATCH_PROPERTYGET, &params, result, &info, nullptr);
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrDescription);
    return hr;
}

constexpr WORD kPointMapRow = 5;  // the single row glue's point formulas read

// The shape's single row the glue formulas read, made when it has none.
bool AddPointMapRow(SheetCursor* c, WORD sheet) {
    WORD position = 0, entry = 0;
    const WORD type = LocateRowBlock(nullptr, kSectionSingleRows, kPointMapRow, &position, &entry);
    return SeekSheet(c, sheet) == 0 && InsertRows(c, kSectionSingleRows, type, position, entry, nullptr, nullptr) == 0 &&
           SeekSheet(c, sheet) == 0;
}

// The program with the first page holding what the benchmarks read.
struct MembersSession {
    StartedProgram program;
    WORD page = 0xFFFF;
    WORD textBox = 0, glueBox = 0;
    std::vector<WORD> connectors;
    std::vector<std::string> layerNames;
    std::string failure;

    bool Fail(const char* why) {
        failure = why;
        return false;
    }
    ObjectReference Shape(WORD sheet) const {
        ObjectReference r = PartReference(DocumentRefOf(program.doc), 3, page);
        r.shapeId = sheet;
        return r;
    }
    bool Start(const char* fileName) {
        if (!program.Start(fileName)) return Fail("the sample did not open");
        if (EnsureAutomationSession(false, kActiveKeep)) return Fail("no Automation session");
        InstallShapeObjectFactories();
        InstallCharsObjectFactories();
        InstallConnectsObjectFactories();
        InstallLayerObjectFactories();
        page = FirstPageId(program.doc);
        BlockRef* sheet = nullptr;
        if (page == 0xFFFF || OpenRefSheet(program.doc, 3, page, &sheet)) return Fail("no first page");
        const bool built = Build(sheet);
        ReleaseSheet(&sheet);
        ClearErrorTrace();
        FlushAllChanges();
        StartedProgram::Pump();
        return built;
    }
    bool Build(BlockRef* sheet) {
        SheetCursor c{};
        InitSheetCursor(&c, sheet, 0);
        // 1,000 shown characters: 10 date fields (creation date, short
        // form) spread through plain text; the text keeps its closing NUL.
        textBox = AddLabelledBox(&c, 0, 2, 2, 3, 2, "", 0.1, 1);
        char sample[64];
        std::snprintf(sample, sizeof sample, "\x1e%c%c%c", 32 + 1, 32 + 0, 32 + 0);
        const std::string field(sample, 4);
        std::string text;
        for (int f = 0; f < kDateFields; ++f) {
            text += std::string(kTextChars / kDateFields - kDateChars, static_cast<char>('a' + f));
            text += field;
        }
        text.push_back('\0');
        if (SeekSheet(&c, textBox) ||
            ReplaceTextRange(&c, 0, kTextEnd, reinterpret_cast<const BYTE*>(text.data()),
                             static_cast<WORD>(text.size()), nullptr)) {
            ReleaseSheetCursor(&c);
            return Fail("the text was not set");
        }
        bool ok = true;
        // A box with a connection point, the begins of 100 connectors glued to it.
        glueBox = AddLabelledBox(&c, 0, 6, 6, 1, 1, "", 0.1, 1);
        WORD point = 0;
        ok = AddPointMapRow(&c, glueBox) && AddConnectionPointAt(&c, glueBox, &point, 0.5, 0.5, nullptr) == 0;
        StandardFormula par{};
        par.kind = kKindPar;
        par.sheet = kNoSheetId;
        par.ref1 = CellRef{glueBox, point, kSectionConnections, 0};
        par.ref2 = CellRef{glueBox, point, kSectionConnections, 1};
        BYTE formula[kMaxFormulaLength];
        if (!ok) {
            ReleaseSheetCursor(&c);
            return Fail("no connection point");
        }
        ok = BuildStandardFormula(formula, sizeof formula, par) == 0;
        for (int i = 0; ok && i < kConnectors; ++i) {
            const WORD line = AddLine(&c, 0, 1 + 0.05 * i, 1, 1 + 0.05 * i, 0.5);
            ok = AddPointMapRow(&c, line) &&
                 SetCellFormula(&c, kSectionSingleRows, kEndpointsRow, kCellBeginX, formula, nullptr) == 0 &&
                 SetCellFormula(&c, kSectionSingleRows, kEndpointsRow, kCellBeginY, formula, nullptr) == 0;
            connectors.push_back(line);
        }
        ReleaseSheetCursor(&c);
        if (!ok) return Fail("the connectors were not glued");
        // 100 layers on the page.
        for (int i = 0; i < kLayers; ++i) {
            layerNames.push_back("Layer " + std::to_string(i + 1));
            WORD row = 0;
            if (AddLayerToPage(sheet, layerNames.back().c_str(), &row, nullptr)) return Fail("a layer was not added");
        }
        return true;
    }
    void Stop() {
        DestroyAutomationSession();
        program.Stop();
    }
};

// The program is started once for all the benchmarks (and their repeated
// runs) and stopped after them: a start per run leaves the objects of the
// runs before it live in the program.
MembersSession* g_session = nullptr;
bool g_started = false;

MembersSession* TheSession(benchmark::State& state) {
    if (!g_session) {
        g_session = new MembersSession;
        g_started = g_session->Start("text_members.pxd");
    }
    if (!g_started) state.SkipWithError(g_session->failure.c_str());
    return g_started ? g_session : nullptr;
}

IDispatch* ShapeObject(MembersSession& s, WORD sheet) {
    IDispatch* d = nullptr;
    const WORD e = CreateShapeObject(s.Shape(sheet), IID_IDispatch, nullptr, reinterpret_cast<void**>(&d));
    return e ? nullptr : d;
}

IDispatch* CharsOf(MembersSession& s) {
    IDispatch* shape = ShapeObject(s, s.textBox);
    if (!shape) return nullptr;
    VARIANT r;
    const HRESULT hr = Get(shape, IdOf(shape, "Characters"), &r);
    shape->Release();
    return hr == S_OK && r.vt == VT_DISPATCH ? r.pdispVal : nullptr;
}

void Rate(benchmark::State& state) {
    state.counters["calls"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_CharactersTextOfFields(benchmark::State& state) {
    MembersSession* session = TheSession(state);
    if (!session) return;
    MembersSession& s = *session;
    IDispatch* chars = CharsOf(s);
    if (!chars) {
        state.SkipWithError("no Characters");
        return;
    }
    const DISPID text = IdOf(chars, "Text");
    VARIANT result;
    bool right = Get(chars, text, &result) == S_OK && result.vt == VT_BSTR;
    const size_t length = right ? SysStringLen(result.bstrVal) : 0;
    VariantClear(&result);
    for (auto _ : state) {
        right = right && Get(chars, text, &result) == S_OK;
        benchmark::DoNotOptimize(result);
        VariantClear(&result);
    }
    if (!right) state.SkipWithError("Characters.Text failed");
    state.counters["shown_chars"] = static_cast<double>(length);
    Rate(state);
    chars->Release();
}

void BM_CharPropsStyleOnTenCharacters(benchmark::State& state) {
    MembersSession* session = TheSession(state);
    if (!session) return;
    MembersSession& s = *session;
    IDispatch* chars = CharsOf(s);
    if (!chars) {
        state.SkipWithError("no Characters");
        return;
    }
    // The range [2, 12).
    VARIANT bound;
    VariantInit(&bound);
    bound.vt = VT_I4;
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS one{&bound, &put, 1, 1};
    EXCEPINFO info{};
    bound.lVal = 12;
    bool right = chars->Invoke(IdOf(chars, "End"), GUID_NULL, 0, DISPATCH_PROPERTYPUT, &one, nullptr, &info,
                               nullptr) == S_OK;
    bound.lVal = 2;
    right = right && chars->Invoke(IdOf(chars, "Begin"), GUID_NULL, 0, DISPATCH_PROPERTYPUT, &one, nullptr, &info,
                                   nullptr) == S_OK;
    const DISPID id = IdOf(chars, "CharProps");
    VARIANT args[2] = {Short(1), Short(2)};  // reversed: the value, then the cell index
    DISPPARAMS params{args, &put, 2, 1};
    long n = 0;
    for (auto _ : state) {
        args[0].iVal = static_cast<SHORT>(++n & 1);
        right = right && chars->Invoke(id, GUID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, &info, nullptr) ==
                             S_OK &&
                info.wCode == 0;
    }
    if (!right) state.SkipWithError("CharProps put failed");
    Rate(state);
    chars->Release();
}

void BM_ConnectsOfAHundredConnectors(benchmark::State& state) {
    MembersSession* session = TheSession(state);
    if (!session) return;
    MembersSession& s = *session;
    // Each Connects is made by the factory Shape.Connects calls.
    auto makeConnects = [&](WORD connector, VARIANT* out) {
        VariantInit(out);
        IDispatch* d = nullptr;
        if (ModelFactories().MakeConnects(s.Shape(connector), IID_IDispatch, nullptr, reinterpret_cast<void**>(&d)) ||
            !d)
            return false;
        out->vt = VT_DISPATCH;
        out->pdispVal = d;
        return true;
    };
    bool right = !s.connectors.empty();
    DISPID countId = -1, itemId = -1, fromSheetId = -1;
    VARIANT r, item;
    VariantInit(&item);
    if (right && makeConnects(s.connectors[0], &r)) {
        countId = IdOf(r.pdispVal, "Count");
        itemId = IdOf(r.pdispVal, "Item");
        VARIANT first = Short(1);
        right = Get(r.pdispVal, itemId, &item, &first) == S_OK && item.vt == VT_DISPATCH;
        if (right) fromSheetId = IdOf(item.pdispVal, "FromSheet");
        VariantClear(&item);
        VariantClear(&r);
    } else {
        right = false;
    }
    // A Connects, Item or FromSheet that fails (or answers Nothing) is
    // counted, and the walk goes on: see failed_calls.
    long reads = 0, failed = 0;
    auto walk = [&] {
        for (WORD connector : s.connectors) {
            VARIANT connects, count;
            if (!makeConnects(connector, &connects)) {
                ++failed;
                VariantClear(&connects);
                continue;
            }
            bool ok = Get(connects.pdispVal, countId, &count) == S_OK;
            const SHORT n = count.vt == VT_I2 ? count.iVal : count.vt == VT_I4 ? static_cast<SHORT>(count.lVal) : 0;
            ok = ok && n > 0;
            for (SHORT i = 1; ok && i <= n; ++i) {
                VARIANT index = Short(i), item, from;
                ok = Get(connects.pdispVal, itemId, &item, &index) == S_OK && item.vt == VT_DISPATCH &&
                     Get(item.pdispVal, fromSheetId, &from) == S_OK && from.vt == VT_DISPATCH;
                ++reads;
                if (item.vt == VT_DISPATCH) VariantClear(&from);
                VariantClear(&item);
            }
            if (!ok) ++failed;
            VariantClear(&connects);
        }
    };
    if (!right) {
        state.SkipWithError("no Connects, Connect or FromSheet to look the ids up on");
        return;
    }
    walk();
    const long perWalk = reads;
    failed = 0;
    for (auto _ : state) walk();
    state.counters["from_sheet_reads_first_walk"] = static_cast<double>(perWalk);
    state.counters["failed_calls"] = static_cast<double>(failed);
}
BENCHMARK(BM_ConnectsOfAHundredConnectors)->Unit(benchmark::kMicrosecond);

void BM_LayersItemByName(benchmark::State& state) {
    MembersSession* session = TheSession(state);
    if (!session) return;
    MembersSession& s = *session;
    IDispatch* layers = nullptr;
    GetLayersObject(PartReference(DocumentRefOf(s.program.doc), 3, s.page), IID_IDispatch, nullptr,
                        reinterpret_cast<void**>(&layers));
    if (!layers) {
        state.SkipWithError("no Layers");
        return;
    }
    const DISPID id = IdOf(layers, "Item");
    std::vector<VARIANT> names(s.layerNames.size());
    for (size_t i = 0; i < names.size(); ++i) {
        VariantInit(&names[i]);
        names[i].vt = VT_BSTR;
        names[i].bstrVal = AnsiToBstrCopy(s.layerNames[i].c_str());
    }
    bool right = true;
    size_t n = 0;
    VARIANT result;
    for (auto _ : state) {
        right = right && Get(layers, id, &result, &names[n]) == S_OK && result.vt == VT_DISPATCH;
        VariantClear(&result);
        if (++n == names.size()) n = 0;
    }
    if (!right) state.SkipWithError("Layers.Item failed");
    Rate(state);
    for (VARIANT& v : names) VariantClear(&v);
    layers->Release();
}
BENCHMARK(BM_LayersItemByName);
BENCHMARK(BM_CharactersTextOfFields);
// Last: its edits leave the text selection in the session.
BENCHMARK(BM_CharPropsStyleOnTenCharacters);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_session) g_session->Stop();
    delete g_session;
    return 0;
}
