// Connector routing: 100 connectors whose ends are glued to one rectangle
// (EndTrigger naming it), their route in _UCON formulas of Scratch cells,
// on a page filled with shapes up to the store's sheet ids. One iteration
// moves every connector's begin point (MoveBeginPoint, recalculation off) and switches recalculation on, which
// recalculates every route cell: end directions, the simple-route test, the
// geometry type and the six leg coordinates, each fetching its glue boxes
// through the shape model's connection geometry.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/base/app_control_block.h"
#include "formula/eval/cell_inheritance.h"
#include "formula/eval/formula_sheet_links.h"
#include "formula/functions/builtin_functions.h"
#include "formula/functions/point_functions.h"
#include "model/glue/placement_setters.h"
#include "formula/functions/route_spacing.h"
#include "formula/functions/routing_functions.h"
#include "formula/recalc/bench/bench_engine.h"
#include "formula/recalc/cell_text.h"
#include "formula/recalc/recalc_loop.h"
#include "formula/recalc/store_formula.h"
#include "formula/recalc/store_standard_formula.h"
#include "formula/recalc/store_value.h"
#include "model/services/sheet_model_start.h"
#include "model/structure/sheet_structure.h"
#include "model/shapes/shape_cell_setters.h"
#include "sheet/section_map.h"
#include "sheet/sheet_block_types.h"
#include "sheet/sheet_record.h"
#include "sheet/transform_row.h"
#include "core/names/user_names.h"
#include "formula/events/event_cells.h"
#include "model/glue/connection_points.h"
#include "model/glue/shape_ends.h"
#include "model/services/model_services.h"
#include "model/structure/change_notices.h"
#include "shell/actions/action_queue.h"

namespace {

constexpr int kConnectors = 100;
// Sheet ids are 16-bit: the page holds as many shapes as a store can name.
constexpr int kShapes = 65000;
constexpr BYTE kScratch = 6;
constexpr WORD kScratchRowType = 158;

// The point mapping the drawing gives the formulas, for this page's
// unrotated shapes: a shape's local coordinates are the page's shifted by
// its pin less its local pin.
bool Origin(BlockRef* store, WORD sheet, double* x, double* y) {
    *x = *y = 0;
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ErrorCode e = SeekSheet(&c, sheet);
    const SheetRecord* r = e ? nullptr : CursorSheetRecord(&c);
    bool page = r && r->parent == kNoSheet;
    TransformRow t{};
    if (r && !page) {
        e = GetRowWithInheritance(&c, kSectionSingleRows, 1, reinterpret_cast<BYTE*>(&t), sizeof t, nullptr, nullptr);
        if (e == kErrBufferTooSmall) e = 0;
    }
    ReleaseSheetCursor(&c);
    if (!r || e) return false;
    if (!page) {
        *x = t.PinX.value - t.LocPinX.value;
        *y = t.PinY.value - t.LocPinY.value;
    }
    return true;
}
ErrorCode MapThroughPage(double* xo, double* yo, double x, double y, WORD from, WORD to, BlockRef* store) {
    double fx, fy, tx, ty;
    if (!Origin(store, from, &fx, &fy) || !Origin(store, to, &tx, &ty)) return 2101;
    *xo = x + fx - tx;
    *yo = y + fy - ty;
    return 0;
}
const PointMappingServices kMapping = {MapThroughPage};

struct Engine {
    BlockRef* root = StartBenchEngine([] { RegisterSheetBlockTypes(); });
    Engine() {
        RegisterFormulaSheetLinks();
        StartRecalculation();
        rsvd_appcb.LoopLimit = 40;
        RegisterSheetModel();
        RegisterBuiltinFunctions();
        RegisterPointMappingServices(&kMapping);
    }
};

ErrorCode Put(SheetCursor* c, WORD sheet, BYTE section, WORD row, BYTE cell, const char* text) {
    WORD at = 0, at2 = 0;
    return SetCellFormulaText(c, CellRef{sheet, row, section, cell}, 32, 32, text, false, false, &at, &at2, nullptr);
}

ErrorCode AddRow(SheetCursor* c, WORD sheet, BYTE section, WORD row) {
    WORD position, entry;
    WORD type = section == kScratch ? kScratchRowType : LocateRowBlock(nullptr, section, row, &position, &entry);
    if (SeekSheetCell(c, sheet, section, row, kNoCell) == 0) return 0;  // a starting row
    ErrorCode e = SeekSheet(c, sheet);
    if (!e && section == kScratch) e = InsertRows(c, section, type, row, kNoId, nullptr, nullptr);
    if (!e && section != kScratch) e = InsertRows(c, section, type, position, entry, nullptr, nullptr);
    return e;
}

// The route of a connector: directions, the simple-route test and the
// geometry type in row 0, the legs of each kind in rows 1 to 3.
const char* const kRoute[][3] = {
    {"_UCON_BEGTYP(BeginX, BeginY, EndX, EndY, BegTrigger)", "_UCON_ENDTYP(BeginX, BeginY, EndX, EndY, EndTrigger)",
     "_UCON_SIMPLE(Scratch.X1, Scratch.Y1, BeginX, EndX, BeginY, EndY, BegTrigger, EndTrigger)"},
    {"_UCON_X1(Scratch.X1, Scratch.Y1, FALSE, BeginX, EndX, 0, 1, BegTrigger, EndTrigger, 0)",
     "_UCON_Y1(Scratch.X1, Scratch.Y1, FALSE, BeginY, EndY, 0, 1, BegTrigger, EndTrigger, 0)",
     "_UCON_GEOTYP(Scratch.X1, Scratch.Y1)"},
    {"_UCON_X2(Scratch.X1, Scratch.Y1, BeginX, EndX, 1, BegTrigger, EndTrigger, 0)",
     "_UCON_Y2(Scratch.X1, Scratch.Y1, BeginY, EndY, 1, BegTrigger, EndTrigger, 0)", nullptr},
    {"_UCON_X3(Scratch.X1, Scratch.Y1, BeginX, EndX, 1, 1, BegTrigger, EndTrigger, 0)",
     "_UCON_Y3(Scratch.X1, Scratch.Y1, BeginY, EndY, 1, 1, BegTrigger, EndTrigger, 0)", nullptr},
};
constexpr BYTE kRouteCells[3] = {0, 1, 2};  // X, Y, A of a Scratch row

struct Page {
    BlockRef* store = nullptr;
    WORD page = kNoSheet, rect = kNoSheet;
    std::vector<WORD> connectors;
    int routeCells = 0;
};

ErrorCode MakeShape(SheetCursor* c, WORD page, WORD* id) {
    ErrorCode e = CreateSheet(c, kSheetShape, nullptr);
    if (e) return e;
    *id = c->sheet;
    reinterpret_cast<SheetRecord*>(c->sheetRef->address)->parent = page;
    return 0;
}

ErrorCode BuildPage(Page* p) {
    ErrorCode e = CreateBlock(nullptr, &p->store, 21, kNoId, kNoIndex);
    if (e) return e;
    SheetCursor c;
    InitSheetCursor(&c, p->store, 0);
    e = CreateSheet(&c, kSheetPage, nullptr);
    if (!e) p->page = c.sheet;
    // The page's scales (1:1 in inches) give a spacing step of 0.2 in.
    if (!e) e = AddRow(&c, p->page, kSectionSingleRows, 10);
    if (!e) e = Put(&c, p->page, kSectionSingleRows, 10, 4, "1 in");
    if (!e) e = Put(&c, p->page, kSectionSingleRows, 10, 5, "1 in");
    // The rectangle: 2 x 1 in about (5, 5).
    if (!e) e = MakeShape(&c, p->page, &p->rect);
    if (!e) e = AddRow(&c, p->rect, kSectionSingleRows, 5);
    const char* rect[] = {"5 in", "5 in", "2 in", "1 in", "1 in", "0.5 in"};
    for (BYTE i = 0; i < 6 && !e; ++i) e = Put(&c, p->rect, kSectionSingleRows, 1, i, rect[i]);
    for (int i = 0; i < kConnectors && !e; ++i) {
        WORD s = kNoSheet;
        e = MakeShape(&c, p->page, &s);
        if (!e) e = AddRow(&c, s, kSectionSingleRows, 4);
        if (!e) e = AddRow(&c, s, kSectionSingleRows, 5);
        if (!e) e = AddRow(&c, s, kSectionSingleRows, 17);
        if (!e) {
            StandardFormula f{};
            f.kind = 67;  // _XFTRIGGER(Sheet.N!EventXFMod)
            f.sheet = p->rect;
            e = SeekSheet(&c, s);
            if (!e) e = StoreStandardFormula(&c, kSectionSingleRows, 17, 12, f, 0, false, nullptr);
        }
        const std::string bx = std::to_string(i % 10) + " in", by = std::to_string(i / 10) + " in";
        if (!e) e = Put(&c, s, kSectionSingleRows, 4, 0, bx.c_str());
        if (!e) e = Put(&c, s, kSectionSingleRows, 4, 1, by.c_str());
        if (!e) e = Put(&c, s, kSectionSingleRows, 4, 2, "5 in");
        if (!e) e = Put(&c, s, kSectionSingleRows, 4, 3, "4.5 in");
        for (WORD r = 0; r < 4 && !e; ++r) {
            e = AddRow(&c, s, kScratch, r);
            for (int k = 0; k < 3 && !e; ++k) {
                if (!kRoute[r][k]) continue;
                e = Put(&c, s, kScratch, r, kRouteCells[k], kRoute[r][k]);
                ++p->routeCells;
            }
        }
        if (!e) p->connectors.push_back(s);
    }
    // The rest of the page: plain shapes.
    for (int i = static_cast<int>(p->connectors.size()) + 2; i < kShapes && !e; ++i) {
        WORD s;
        e = MakeShape(&c, p->page, &s);
    }
    ReleaseSheetCursor(&c);
    return e;
}

double Stored(BlockRef* store, WORD sheet, BYTE section, WORD row, BYTE cell) {
    SheetCursor t;
    InitSheetCursor(&t, store, 0);
    double d = NAN;
    if (SeekSheetCell(&t, sheet, section, row, cell) == 0) {
        ValueRecord v;
        InitValue(&v);
        if (ReadStoredCellValue(&t, &v) == 0 && IsNumberTag(v.tag)) d = v.number;
        FreeValue(&v);
    }
    ReleaseSheetCursor(&t);
    return d;
}

// The first leg of connector 0 as the cores give it for its begin at (x, 0)
// and its end glued to the rectangle.
double ExpectedFirstLeg(double x) {
    const GlueBox rect{4, 4.5, 6, 5.5};
    const GlueBox begin{x, 0, x, 0};
    WORD dir1 = ChooseEndDirection(x, 0, 5, 4.5, begin, 0, 0);
    WORD dir2 = ChooseEndDirection(5, 4.5, x, 0, rect, 0, 0);
    double d = RoundToMultiple(3.0 / 16, 0.2);
    return RouteLegX1(dir1, dir2, false, x, 5, 0, 1, GlueBox{x, 0, x, 0}, rect, d);
}

void BM_MoveBeginPointsAndReroute(benchmark::State& state) {
    static Engine engine;
    static Page page;
    static ErrorCode built = BuildPage(&page);
    if (!built && RouteSpacingStep(page.store) != 0.2) built = kErrNoElement;  // the page is no sheet 0
    if (built) {
        state.SkipWithError(("set-up failed " + std::to_string(built)).c_str());
        return;
    }
    SheetCursor c;
    InitSheetCursor(&c, page.store, 0);
    double shift = 0;
    for (auto _ : state) {
        shift = shift > 2 ? 0 : shift + 0.25;
        ErrorCode e = SetRecalcOff(1);
        for (int i = 0; i < kConnectors && !e; ++i) {
            e = SeekSheet(&c, page.connectors[i]);
            if (!e) e = MoveBeginPoint(&c, (i % 10) - shift, 0, nullptr, nullptr);
        }
        ErrorCode r = SetRecalcOff(0);
        if (e || r) state.SkipWithError(("move failed " + std::to_string(e ? e : r)).c_str());
    }
    double got = Stored(page.store, page.connectors[0], kScratch, 1, 0);
    if (!(std::fabs(got - ExpectedFirstLeg(-shift)) < 1e-9)) state.SkipWithError("routes not recalculated");
    ReleaseSheetCursor(&c);
    state.counters["connectors"] = kConnectors;
    state.counters["route cells"] = page.routeCells;
    state.counters["shapes"] = kShapes;
}
BENCHMARK(BM_MoveBeginPointsAndReroute)->Unit(benchmark::kMillisecond);

// The whole follow path: the rectangle is moved (SetShapePlacement), the
// notices are flushed to the one document, and its EventXFMod runs the
// connectors' triggers, whose ends are glued to a connection point of the
// rectangle and whose routes are recalculated.
struct FollowDocument {
    BlockRef* changes = nullptr;
    BlockRef* store = nullptr;
};
FollowDocument g_follow;
DocumentRecord* const kFollowDocument = reinterpret_cast<DocumentRecord*>(&g_follow);
DocumentRecord* OnlyDocument(DocumentRecord* previous) { return previous ? nullptr : kFollowDocument; }
BlockRef* FollowChanges(DocumentRecord*) { return g_follow.changes; }
WORD OpenFollowStore(DocumentRecord*, WORD, WORD, BlockRef** out) {
    *out = g_follow.store;
    return 0;
}
void KeepStore(BlockRef*) {}
DocumentRecord* FollowDocumentOf(BlockRef*) { return kFollowDocument; }
const NameDocumentServices kFollowNames = {nullptr, FollowDocumentOf, nullptr};
SheetModelServices FollowServices() {
    SheetModelServices s{};
    s.NextOpenDocument = OnlyDocument;
    s.ChangeListOfDocument = FollowChanges;
    s.OpenDocumentObject = OpenFollowStore;
    s.ReleaseDocumentObject = KeepStore;
    s.FireSheetEvents = FireStoreSheetEvents;
    return s;
}
const SheetModelServices kFollow = FollowServices();

double EndX(BlockRef* store, WORD sheet) { return Stored(store, sheet, kSectionSingleRows, 4, 2); }

void BM_MoveRectangleAndFollow(benchmark::State& state) {
    static Engine engine;
    static Page page;
    static ErrorCode built = BuildPage(&page);
    static WORD point = 0xFFFF;
    SheetCursor c;
    InitSheetCursor(&c, page.store, 0);
    if (!built && point == 0xFFFF) {
        CreateActionQueue();
        CreateChangeList(nullptr, &g_follow.changes);
        g_follow.store = page.store;
        // Every connector's end glued to the middle of the rectangle's bottom.
        built = SeekSheet(&c, page.rect);
        if (!built) built = AddConnectionPointAt(&c, page.rect, &point, 0.5, 0, nullptr);
        for (size_t i = 0; i < page.connectors.size() && !built; ++i) {
            SnapResult snap{};
            for (int k = 0; k < 2; ++k)
                snap.part[k] = SnapPart{0, kSnapConnection, page.rect, point, kSectionConnections, BYTE(k), 0, 0};
            built = SeekSheet(&c, page.connectors[i]);
            if (!built) built = MoveShapeEnd(&c, 0, snap, nullptr);
        }
    }
    if (built) {
        state.SkipWithError(("set-up failed " + std::to_string(built)).c_str());
        ReleaseSheetCursor(&c);
        return;
    }
    RegisterSheetModelServices(&kFollow);
    RegisterNameDocumentServices(&kFollowNames);
    double x = 5;
    for (auto _ : state) {
        x = x > 7 ? 5 : x + 0.25;
        ErrorCode e = SeekSheet(&c, page.rect);
        if (!e) e = SetShapePlacement(&c, x, 5, 2, 1, 1, 0.5, 0, nullptr, nullptr);
        FlushAllChanges();
        if (e) state.SkipWithError(("move failed " + std::to_string(e)).c_str());
    }
    // The end follows the rectangle's bottom middle.
    if (!(std::fabs(EndX(page.store, page.connectors[0]) - x) < 1e-9))
        state.SkipWithError(("the ends did not follow: " + std::to_string(EndX(page.store, page.connectors[0]))).c_str());
    RegisterNameDocumentServices(nullptr);
    RegisterSheetModelServices(nullptr);
    ReleaseSheetCursor(&c);
    state.counters["connectors"] = kConnectors;
}
BENCHMARK(BM_MoveRectangleAndFollow)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
