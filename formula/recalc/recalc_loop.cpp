#include "formula/recalc/recalc_loop.h"

#include <cstring>
#include <unordered_set>
#include <utility>

#include "core/store/object_store.h"

#include "formula/eval/cell_inheritance.h"
#include "formula/eval/formula_sheet_services.h"
#include "formula/eval/interpreter.h"
#include "formula/recalc/formula_refs.h"
#include "formula/recalc/recalc_queue.h"
#include "formula/recalc/store_value.h"
#include "formula/values/evaluation_source.h"
#include "formula/values/tokens.h"
#include "formula/values/value_context.h"
#include "sheet/cell_parts.h"
#include "sheet/row_types.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_errors.h"
#include "sheet/sheet_record.h"

namespace {

constexpr SHORT kLine = 26600;

WORD g_recalcOff = 0;
WORD g_running = 0;
std::vector<BYTE>* g_formulaBuffer = nullptr;

uint64_t CellKey(const CellRef& c) {
    return (uint64_t(c.sheet) << 32) | (uint64_t(c.row) << 16) | (uint64_t(c.section) << 8) | c.cell;
}

bool IsWidthOrHeight(const CellRef& c) {
    return c.section == kSectionSingleRows && c.row == 1 && (c.cell == 2 || c.cell == 3);
}

// The dependents entries of the cell at the cursor, translated for the step.
void AddPartEntries(SheetCursor* at, DWORD step, const CellRef& cell, const SheetRecord* own, BlockRef* store,
                    CellRefList* list) {
    DWORD n;
    const BYTE* p = CursorCellPart(at, kPartDependents, &n);
    for (DWORD i = 0; p && i + sizeof(CellRef) <= n; i += sizeof(CellRef)) {
        CellRef r;
        std::memcpy(&r, p + i, sizeof r);
        if (IsEmptyCellRef(r)) continue;
        if (step == kInheritMaster)
            r.sheet = MapSheetThroughInstance(store, own ? own->refHolder : 0xFFFF, r.sheet);
        else if (step != kInheritSelf)
            r.sheet = cell.sheet;
        list->push_back(r);
    }
}

bool StyleOrMaster(const SheetRecord& r) {
    auto set = [](WORD id) { return id != 0 && id != 0xFFFF; };
    return set(r.lineStyle) || set(r.fillStyle) || set(r.textStyle) || r.masterId != 0xFFFF;
}

// The cursors of a run. The loop seeks one to each cell it evaluates; the
// other stood on the cell evaluated last (the two change places after each
// cell), which a chain reads next. Reads elsewhere share a third, which keeps
// the blocks it stands on between reads. Each is bound to the run's store
// when first used and released at the run's end, so that between runs all
// are released (store null) and a run of one cell binds none of them; the
// loop's may be the caller's, which the run only moves.
struct RunCursors {
    SheetCursor own[2];
    SheetCursor read;
    SheetCursor row;  // a row cursor over the loop's section while the first cell is evaluated
    bool rowOpen;
    SheetCursor* loop;
    SheetCursor* last;
    bool active;
    bool evaluating;  // the loop's cursor is free to move until the cell's value is stored
};
RunCursors g_run;
// The dependents of the cell just stored, kept between runs for its capacity.
CellRefList g_dependents;

// The cell a trigger asked for, evaluated with its caller's standing.
struct TriggeredCell {
    BlockRef* store;
    CellRef cell;
    bool pending;
    bool leaveDependents;  // the caller runs the cell's dependents itself
};
TriggeredCell g_triggered{};

bool IsTriggeredCell(const BlockRef* store, const CellRef& cell) {
    const TriggeredCell& t = g_triggered;
    return t.pending && t.store == store && t.cell.sheet == cell.sheet && t.cell.section == cell.section &&
           t.cell.row == cell.row && t.cell.cell == cell.cell;
}

bool StandsOnRow(const SheetCursor& c, const BlockRef* store, const CellRef& cell) {
    return c.store == store && c.sheet == cell.sheet && c.section == cell.section && c.row == cell.row &&
           c.rowRef != nullptr;
}

bool StandsOnSection(const SheetCursor& c, const BlockRef* store, const CellRef& cell) {
    return c.store == store && c.sheet == cell.sheet && c.section == cell.section && c.sectionRef != nullptr;
}

bool Placed(const SheetCursor& c) { return c.sheetRef != nullptr; }

bool RestsOnCell(const SheetCursor& c, const CellRef& cell) {
    return c.cell == cell.cell && c.row == cell.row && c.section == cell.section && c.sheet == cell.sheet &&
           CursorRestsOnCell(&c);
}

// A released cursor has no store: one the run never used needs no release.
void ReleaseRunCursor(SheetCursor* c) {
    if (c->store) ReleaseSheetCursor(c);
}

void ReleaseRunCursors() {
    for (SheetCursor& c : g_run.own) ReleaseRunCursor(&c);
}

// Picks the run's cursors for the store; the caller's cursor is the loop's
// when it is one the run would open itself: in that store, with access 0 and
// without the sheet's reference record, which a move would drop. The run's
// own cursors come released and are bound where first used.
void BindRunCursors(BlockRef* store, SheetCursor* caller) {
    bool useCaller = caller && caller->store == store && caller->access == 0 && !caller->referenceRef;
    g_run.loop = useCaller ? caller : &g_run.own[0];
    g_run.last = &g_run.own[1];
}

// The loop's cursor, bound to the store when it is one of the run's own not yet used.
SheetCursor* LoopCursorOn(BlockRef* store) {
    SheetCursor* c = g_run.loop;
    if (c->store != store) InitSheetCursor(c, store, 0);
    return c;
}

void CloseRunRowCursor() {
    if (g_run.rowOpen) CloseRowCursor(&g_run.row);
    g_run.rowOpen = false;
}

}  // namespace

SheetCursor* BorrowRecalcReadCursor(BlockRef* store, const CellRef& cell, bool* confined) {
    *confined = false;
    if (!g_run.active || !store) return nullptr;
    if (g_run.last && StandsOnRow(*g_run.last, store, cell)) return g_run.last;
    // The first cell of a run: rather than another cursor opening the sheet,
    // a row cursor opens a row beside the loop's, which stays on its cell
    // (and is not lent while the row cursor shares its section); a cell of
    // the loop's own row is read by moving the loop over and back.
    if (g_run.evaluating && !Placed(*g_run.last) && !Placed(g_run.read) && StandsOnSection(*g_run.loop, store, cell)) {
        bool beside = cell.row != kNoRow && cell.cell != kNoCell && cell.row != g_run.loop->row;
        if (!g_run.rowOpen && !beside) return g_run.loop;
        if (!g_run.rowOpen) OpenRowCursor(&g_run.row, g_run.loop);
        g_run.rowOpen = true;
        *confined = true;
        return &g_run.row;
    }
    if (g_run.read.store != store) {
        ReleaseRunCursor(&g_run.read);
        InitSheetCursor(&g_run.read, store, 0);
    }
    return &g_run.read;
}

const SheetCursor* RecalcSectionCursor(BlockRef* store, const CellRef& cell) {
    if (!g_run.active || !store) return nullptr;
    // A cursor on the row reads it cheaper still.
    if ((g_run.last && StandsOnRow(*g_run.last, store, cell)) || StandsOnRow(g_run.read, store, cell)) return nullptr;
    if (g_run.evaluating && StandsOnSection(*g_run.loop, store, cell)) return g_run.loop;
    if (g_run.last && StandsOnSection(*g_run.last, store, cell)) return g_run.last;
    return nullptr;
}

ErrorCode CreateRecalcFormulaBuffer() {
    if (!g_formulaBuffer) g_formulaBuffer = new std::vector<BYTE>(kMaxFormulaLength + 2);
    return 0;
}

void DeleteRecalcFormulaBuffer() {
    delete g_formulaBuffer;
    g_formulaBuffer = nullptr;
}

int IsRecalcOff() { return g_recalcOff != 0; }
bool IsRecalcRunning() { return g_running != 0; }

ErrorCode SetRecalcOff(WORD value) {
    g_recalcOff = value;
    if (value) return 0;
    bool any;
    ErrorCode e = Recalculate(&any, 0);
    if (e) return ReportError(e, nullptr, 466);
    return 0;
}

ErrorCode CollectDependents(SheetCursor* cursor, const CellRef& cell, DWORD mask, CellRefList* list) {
    if (!cursor) return kErrNoCursorTarget;
    ErrorCode e = SeekSheet(cursor, cell.sheet);
    if (e) return e;
    const SheetRecord* own = CursorSheetRecord(cursor);
    SheetRecord record = own ? *own : SheetRecord{};
    if (IsWidthOrHeight(cell)) {
        // Geometry X and Y follow Width and Height without being listed.
        SheetCursor g;
        InitSheetCursor(&g, cursor->store, cursor->access);
        for (BYTE s = kFirstGeometrySection; s <= kLastGeometrySection; ++s) {
            if (SeekSheetCell(&g, cell.sheet, s, kNoRow, kNoCell)) break;
            WORD rows = CountRows(&g);
            for (WORD r = 1; r < rows; ++r)
                list->push_back(CellRef{cell.sheet, r, s, static_cast<BYTE>(cell.cell == 2 ? 0 : 1)});
        }
        ReleaseSheetCursor(&g);
    }
    // A sheet without styles or master supplies the cell only itself.
    if (own && !StyleOrMaster(record) && (mask & kInheritSelf)) {
        if (SeekSheetCell(cursor, cell.sheet, cell.section, cell.row, cell.cell) == 0)
            AddPartEntries(cursor, kInheritSelf, cell, &record, cursor->store, list);
        return 0;
    }
    InheritWalk w;
    BeginInheritWalk(&w, cursor, mask, cursor->access);
    w.allowRow6 = 1;
    if (own && record.masterId != 0xFFFF) {
        w.rememberedMaster = record.masterId;
        w.rememberedMasterSheet = record.masterSheet;
    }
    ErrorCode result = 0;
    for (;;) {
        SheetCursor* at = nullptr;
        ErrorCode step = WalkToNextHolder(&w, cell, &at);
        if (step) {
            if (step != kErrNoElement && step != kErrNoInheritSource) result = step;
            break;
        }
        AddPartEntries(at, w.step, cell, own ? &record : nullptr, cursor->store, list);
    }
    EndInheritWalk(&w);
    return result;
}

ErrorCode CollectDependentsList(BlockRef* store, const CellRef& cell, DWORD mask, CellRefList* list) {
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ValueContext context;
    PushValueContext(&context, nullptr, store, cell.sheet, nullptr);
    ErrorCode e = CollectDependents(&c, cell, mask, list);
    PopValueContext();
    ReleaseSheetCursor(&c);
    if (e) {
        list->clear();
        return ReportError(e, nullptr, 3193);
    }
    return 0;
}

ErrorCode QueueDependents(BlockRef* store, const CellRef& cell, DWORD mask) {
    CellRefList list;
    ErrorCode e = CollectDependentsList(store, cell, mask, &list);
    for (const CellRef& r : list) {
        if (e) break;
        e = QueueCellForRecalc(store, r, false);
    }
    if (e) return ReportError(e, nullptr, 3382);
    return 0;
}

ErrorCode QueueDependentsOfCell(SheetCursor* cursor, CellRefList* list) {
    list->clear();
    CellRef cell = CursorCellRef(cursor);
    ErrorCode e = 0;
    // The cell just stored, on a sheet without styles or master: its own
    // dependents part is the list, read where the cursor stands.
    const SheetRecord* own = CursorSheetRecord(cursor);
    if (own && !StyleOrMaster(*own) && !IsWidthOrHeight(cell) && CursorRestsOnCell(cursor))
        AddPartEntries(cursor, kInheritSelf, cell, own, cursor->store, list);
    else
        e = CollectDependents(cursor, cell, kInheritAll, list);
    for (const CellRef& r : *list) {
        if (e) break;
        e = QueueCellForRecalc(cursor->store, r, false);
    }
    if (e) return ReportError(e, nullptr, 3447);
    return 0;
}

ErrorCode QueueRowForRecalc(SheetCursor* cursor, BYTE section, WORD row) {
    if (!cursor || cursor->sheet == kNoSheetId) return kErrNoCursorTarget;
    ValueContext context;
    PushValueContext(&context, nullptr, cursor->store, cursor->sheet, nullptr);
    DWORD sources = 0;
    WORD rowType = kNoRowType;
    BYTE two[2];
    ErrorCode e = GetRowWithInheritance(cursor, section, row, two, sizeof two, &sources, &rowType);
    if (e == kErrBufferTooSmall) e = 0;
    if (!e) {
        const SheetRecord* r = CursorSheetRecord(cursor);
        bool hasMaster = r && r->masterId != 0xFFFF;
        WORD cells = GetRowCellCount(rowType);
        for (WORD i = 0; i < cells; ++i) {
            CellRef cell{cursor->sheet, row, section, static_cast<BYTE>(i)};
            if ((section == kSectionSingleRows && row == 5) || (section == kSectionActions && i == 3)) continue;
            if (sources == kInheritSelf)
                QueueCellForRecalc(cursor->store, cell, false);
            else if (hasMaster)
                QueueDependents(cursor->store, cell, kInheritMaster);
        }
    }
    PopValueContext();
    return e == kErrNoElement ? 0 : e;
}

ErrorCode QueueSectionForRecalc(SheetCursor* cursor, BYTE section) {
    if (!cursor || cursor->sheet == kNoSheetId) return kErrNoCursorTarget;
    SheetCursor s;
    InitSheetCursor(&s, cursor->store, cursor->access);
    ErrorCode e = SeekSheetCell(&s, cursor->sheet, section, kNoRow, kNoCell);
    if (e == 0) {
        std::vector<WORD> rows;
        for (ErrorCode r = StepRow(&s, kStepFirst); r == 0; r = StepRow(&s, kStepNext)) rows.push_back(s.row);
        ReleaseSheetCursor(&s);
        for (WORD row : rows) QueueRowForRecalc(cursor, section, row);
        return 0;
    }
    ReleaseSheetCursor(&s);
    const SheetRecord* r = CursorSheetRecord(cursor);
    if (e == kErrNoElement && r && r->masterId != 0xFFFF && section != kSectionSingleRows)
        return QueueRowForRecalc(cursor, section, 0);
    return e == kErrNoElement ? 0 : e;
}

ErrorCode QueueSheetForRecalc(BlockRef* store, WORD sheet) {
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ValueContext context;
    PushValueContext(&context, nullptr, store, sheet, nullptr);
    ErrorCode e = SeekSheet(&c, sheet);
    if (!e) {
        std::vector<BYTE> sections;
        SheetCursor s;
        InitSheetCursor(&s, store, 0);
        if (SeekSheet(&s, sheet) == 0)
            for (ErrorCode r = StepSection(&s, kStepFirst); r == 0; r = StepSection(&s, kStepNext))
                sections.push_back(s.section);
        ReleaseSheetCursor(&s);
        for (BYTE section : sections) QueueSectionForRecalc(&c, section);
        QueueChangeNotice(store, c.sheetType, CellRef{sheet, kNoRow, kNoSection, kNoCell}, kNoticeCellChanged, 0);
    }
    PopValueContext();
    ReleaseSheetCursor(&c);
    if (e) return ReportError(e, nullptr, 2253);
    return 0;
}

namespace {

// The cells the circular-reference search looks at, at most: ranges named by
// formulas (a stored one can name every row of a section) would otherwise
// make it run for minutes. A cycle it does not reach is still stopped by the
// queue's loop limit.
constexpr size_t kCircularSearchCells = 65536;

}  // namespace

ErrorCode CheckCircularReference(BlockRef* store, const CellRef& start) {
    size_t visits = 0;
    std::vector<CellRef> list{start};
    std::unordered_set<uint64_t> listed{CellKey(start)};
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ValueContext context;
    PushValueContext(&context, nullptr, store, start.sheet, nullptr);
    std::vector<BYTE> formula(kMaxFormulaLength + 2);
    ErrorCode result = 0;
    for (size_t i = 0; i < list.size() && !result; ++i) {
        const CellRef cell = list[i];
        if (SeekSheet(&c, cell.sheet)) continue;
        DWORD sources = 0, length = 0;
        WORD rowType;
        ErrorCode e = GetCellFormulaInherited(&c, cell.section, cell.row, cell.cell, formula.data(),
                                              static_cast<DWORD>(formula.size()), 0, &sources, &rowType, &length);
        if (e == kErrBufferTooSmall) {
            formula.resize(length + 2);
            e = GetCellFormulaInherited(&c, cell.section, cell.row, cell.cell, formula.data(),
                                        static_cast<DWORD>(formula.size()), 0, &sources, &rowType, &length);
        }
        if (e) continue;
        const SheetRecord* r = CursorSheetRecord(&c);
        WORD instanceRoot = r ? r->refHolder : 0xFFFF;
        WORD length16 = 0;
        if (CheckFormulaStream(formula.data(), length, &length16)) continue;
        for (const BYTE* p = formula.data(); *p != kTokEnd && !result;) {
            WORD n = GetTokenSize(p);
            if (!n) break;
            ReferenceSpan span;
            if (*p >= kTokSheetCell && *p <= 127 && ExpandReference(p, &span, formula.data())) {
                CellRef used;
                for (ErrorCode s = FirstSpanCell(&span, &used); s == 0; s = NextSpanCell(&span, &used)) {
                    if (++visits > kCircularSearchCells) break;
                    CellRef u = used;
                    if (u.sheet == kSheetInWork)
                        u.sheet = cell.sheet;
                    else if (sources & kInheritMaster)
                        u.sheet = MapSheetThroughInstance(store, instanceRoot, u.sheet);
                    if (u.sheet == start.sheet && u.row == start.row && u.section == start.section &&
                        u.cell == start.cell) {
                        result = kErrCircularFormula;
                        break;
                    }
                    if (listed.insert(CellKey(u)).second) list.push_back(u);
                }
            }
            p += n;
        }
        if (visits > kCircularSearchCells) break;
    }
    PopValueContext();
    ReleaseSheetCursor(&c);
    return result;
}

ErrorCode RecalculateTriggered(BlockRef* store, const CellRef& cell, bool* anyChanged, bool leaveDependents,
                               SheetCursor* at) {
    if (anyChanged) *anyChanged = false;
    ErrorCode e = QueueCellForRecalc(store, cell, true);
    if (e) return e;
    const bool runs = !g_recalcOff && !g_running;
    if (runs) g_triggered = TriggeredCell{store, cell, true, leaveDependents};
    e = Recalculate(anyChanged, 0, at);
    g_triggered.pending = false;
    return e;
}

ErrorCode Recalculate(bool* anyChanged, WORD flags, SheetCursor* at) {
    if (anyChanged) *anyChanged = false;
    if (g_recalcOff || g_running) return 0;
    if (!RecalcQueueExists()) return 0;
    g_running = 1;
    if (!g_formulaBuffer) CreateRecalcFormulaBuffer();
    std::vector<BYTE>& buffer = *g_formulaBuffer;
    BlockRef* currentStore = nullptr;
    g_run.active = true;
    ErrorCode first = 0;
    for (int index = TakeNextQueued(); index >= 0; index = TakeNextQueued()) {
        const RecalcElement* element = RecalcQueueElement(index);
        BlockRef* store = element->store;
        const CellRef cell = element->cell;
        if (store != currentStore) {
            if (currentStore) ReleaseRunCursors();
            BindRunCursors(store, currentStore ? nullptr : at);
            currentStore = store;
        }
        SheetCursor* cursor = LoopCursorOn(store);
        // A cursor resting on the cell, as the writer's usually is, stands on its sheet.
        const bool onCell = RestsOnCell(*cursor, cell);
        if (!onCell && SeekSheet(cursor, cell.sheet)) continue;  // the sheet is gone: dropped
        ValueContext context;
        PushValueContext(&context, nullptr, store, cell.sheet, nullptr);
        const bool triggered = IsTriggeredCell(store, cell);
        if (triggered)
            g_triggered.pending = false;  // inherits the standing below
        else
            SetContextEvaluationSource(&context, kEvalSourceRecalc);
        ValueRecord result;
        InitValue(&result);
        DWORD sources = kInheritSelf, length = 0;
        // The evaluation only reads, so the row's bytes stay put while it runs.
        const BYTE* formula =
            OwnCellFormula(cursor, cell.section, cell.row, cell.cell, GetCellInheritMask(cell), onCell, &length);
        ErrorCode e = 0;
        if (!formula) {
            // An inherited formula is copied: the walk's cursors are released before it runs.
            e = GetCellFormulaInherited(cursor, cell.section, cell.row, cell.cell, buffer.data(),
                                        static_cast<DWORD>(buffer.size()), 0, &sources, nullptr, &length);
            if (e == kErrBufferTooSmall) {
                buffer.resize(length + 2);
                e = GetCellFormulaInherited(cursor, cell.section, cell.row, cell.cell, buffer.data(),
                                            static_cast<DWORD>(buffer.size()), 0, &sources, nullptr, &length);
            }
            formula = buffer.data();
        }
        if (e == 0) {
            WORD checked = 0;
            e = CheckFormulaStream(formula, length, &checked);
            if (!e) {
                context.inheritanceSource = sources;
                g_run.evaluating = true;
                e = EvaluateCheckedFormula(formula, checked, sources, store, cell.sheet, &result);
                g_run.evaluating = false;
                CloseRunRowCursor();
            }
        } else if (e == kErrNoElement) {
            e = 0;  // no formula: the cell gets the empty value
        }
        bool changed = false;
        if (!e) {
            e = StoreComputedValue(cursor, cell, &result, &changed);
            if (e == kErrNoElement) e = 0;  // no row to store into
        }
        FreeValue(&result);
        if (changed) {
            if (anyChanged) *anyChanged = true;
            if (!(triggered && g_triggered.leaveDependents)) {
                ErrorCode q = QueueDependentsOfCell(cursor, &g_dependents);
                if (!e) e = q;
            }
        }
        ForgetEvaluationSource(&context);
        PopValueContext();
        if (e && e != kErrRecalcIgnored && !first) first = e;
        // The cell just evaluated is the one a chain reads next: its cursor
        // stays there for the reads; the loop goes on with the other one.
        std::swap(g_run.loop, g_run.last);
    }
    g_run.active = false;
    if (currentStore) ReleaseRunCursors();
    ReleaseRunCursor(&g_run.read);
    g_run.loop = g_run.last = nullptr;
    ResetRecalcQueue();
    g_running = 0;
    return first;
}
