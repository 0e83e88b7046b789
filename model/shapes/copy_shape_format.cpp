#include "model/shapes/copy_shape_format.h"

#include <cstring>
#include <vector>

#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "formula/eval/cell_inheritance.h"
#include "formula/eval/formula_sheet_services.h"
#include "formula/recalc/cell_values_read.h"
#include "formula/recalc/store_formula.h"
#include "formula/values/tokens.h"
#include "sheet/cell_parts.h"
#include "model/structure/formula_ref_walks.h"
#include "model/structure/localize_rows.h"
#include "model/structure/model_undo.h"
#include "model/services/shape_edit_services.h"
#include "model/shapes/shape_text.h"
#include "model/structure/sheet_structure.h"
#include "sheet/row_types.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "shell/actions/undo.h"

namespace {

constexpr SHORT kLine = 32200;
constexpr BYTE kS1 = kSectionSingleRows;

struct Retarget {
    WORD from;    // the sheet whose references become the target's
    WORD to;
    bool others;  // whether references to other sheets are kept
};
ErrorCode RetargetRef(WORD old, WORD* replacement, void* context) {
    const Retarget* r = static_cast<const Retarget*>(context);
    *replacement = old == r->from ? r->to : (r->others ? old : WORD(0xFFFF));
    return 0;
}

bool HasOwn(SheetCursor* c, BYTE section, WORD row, BYTE cell = kNoCell) {
    return c && SeekSheetCell(c, c->sheet, section, row, cell) == 0;
}

// The own formula of a cell, copied out; empty when it has none.
std::vector<BYTE> OwnFormula(SheetCursor* c, BYTE section, WORD row, BYTE cell) {
    std::vector<BYTE> f;
    DWORD n = 0;
    if (HasOwn(c, section, row, cell))
        if (const BYTE* p = CursorCellPart(c, kPartFormula, &n)) f.assign(p, p + n);
    return f;
}

bool RowHasFormulas(SheetCursor* c, BYTE section, WORD row) {
    if (!HasOwn(c, section, row)) return false;
    const WORD cells = GetRowCellCount(c->rowType);
    for (BYTE i = 0; i < cells; ++i)
        if (!OwnFormula(c, section, row, i).empty()) return true;
    return false;
}

bool FromMaster(SheetCursor* source, BYTE section, WORD row) {
    return GetCellInheritSource(source, section, row) == kInheritMaster;
}

// The formulas of one target row: the source cell's own formula with its
// references to the source made the target's, else the master's with its
// references to the master made the target's and every other sheet
// reference made REF(). A formula that cannot be stored becomes REF().
ErrorCode CopyRowFormulas(SheetCursor* target, SheetCursor* source, SheetCursor* master, BYTE section,
                          WORD targetRow, WORD sourceRow, bool sourceFromMaster, UndoLog* log) {
    if (!HasOwn(target, section, targetRow)) return ReportError(kErrNoSuchRow, nullptr, kLine + __LINE__);
    const WORD cells = GetRowCellCount(target->rowType);
    for (BYTE cell = 0; cell < cells; ++cell) {
        std::vector<BYTE> f = OwnFormula(source, section, sourceRow, cell);
        Retarget r{source ? source->sheet : kNoSheetId, target->sheet, true};
        if (f.empty() && master && sourceFromMaster) {
            f = OwnFormula(master, section, sourceRow, cell);
            r = Retarget{master->sheet, target->sheet, false};
        }
        if (f.empty()) continue;
        f.push_back(kTokEnd);  // the part holds it already; a spare end costs nothing
        ErrorCode e = ForEachFormulaRef(f.data(), RetargetRef, &r);
        if (!e) e = HasOwn(target, section, targetRow, cell) ? 0 : kErrNoSuchRow;
        if (!e) e = StoreCellFormulaInternal(target, f.data(), log);
        if (e) {
            if (!HasOwn(target, section, targetRow, cell)) return ReportError(e, nullptr, kLine + __LINE__);
            if ((e = StoreUnresolvedFormula(target, log)) != 0) return e;
        }
    }
    return 0;
}

}  // namespace

ErrorCode CopySingleRowFormat(SheetCursor* target, SheetCursor* source, SheetCursor* sourceMaster, WORD row,
                              UndoLog* undoLog) {
    ErrorCode e = 0;
    if (HasOwn(target, kS1, row)) {
        e = SeekSheetCell(target, target->sheet, kS1, kNoRow, kNoCell);
        if (!e) e = DeleteRows(target, row, 1, undoLog);
        if (e) return ReportError(e, nullptr, kLine + __LINE__);
    }
    const bool sourceFromMaster = FromMaster(source, kS1, row);
    SheetCursor* from = nullptr;
    if (RowHasFormulas(source, kS1, row)) from = source;
    else if (sourceMaster && sourceFromMaster && RowHasFormulas(sourceMaster, kS1, row)) from = sourceMaster;
    if (!from) return 0;  // the target shows its inherited row
    HasOwn(from, kS1, row);
    WORD position = row, entry = 0xFFFF;
    LocateRowBlock(nullptr, kS1, row, &position, &entry);
    e = InsertRows(target, kS1, from->rowType, position, entry, nullptr, undoLog);
    if (!e && HasOwn(from, kS1, row) && HasOwn(target, kS1, row)) e = CopyRowValues(from, target);
    if (!e) e = CopyRowFormulas(target, from == source ? source : nullptr, sourceMaster, kS1, row, row,
                                from == sourceMaster || sourceFromMaster, undoLog);
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}

ErrorCode CopyTextSectionFormat(SheetCursor* target, SheetCursor* source, SheetCursor* sourceMaster, BYTE section,
                                UndoLog* undoLog) {
    SheetCursor* from = nullptr;
    if (HasOwn(source, section, 0)) from = source;
    else if (sourceMaster && FromMaster(source, section, 0) && HasOwn(sourceMaster, section, 0)) from = sourceMaster;
    if (!from) return 0;
    std::vector<WORD> rows, types;
    ErrorCode e = SeekSheetCell(from, from->sheet, section, kNoRow, kNoCell);
    const WORD blockType = from->sectionType;
    for (e = e ? e : StepRow(from, kStepFirst); !e; e = StepRow(from, kStepNext)) {
        rows.push_back(from->row);
        types.push_back(from->rowType);
    }
    // The target's section is made again, empty, of the source's block type.
    e = 0;
    if (HasOwn(target, section, kNoRow)) e = DeleteSections(target, section, 1, undoLog);
    WORD position = 0, entry = 0;
    GetSectionBlockType(section, &position, &entry);
    if (!e) e = SeekSheet(target, target->sheet);
    if (!e) e = InsertSection(target, blockType, position, undoLog);
    for (size_t i = 0; !e && i < rows.size(); ++i) {
        e = InsertRows(target, section, types[i], rows[i], 0xFFFF, nullptr, undoLog);
        if (!e && HasOwn(from, section, rows[i]) && HasOwn(target, section, rows[i])) e = CopyRowValues(from, target);
    }
    for (size_t i = 0; !e && i < rows.size(); ++i)
        e = CopyRowFormulas(target, from == source ? source : nullptr, from == sourceMaster ? sourceMaster : nullptr,
                            section, rows[i], rows[i], from == sourceMaster, undoLog);
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}

ErrorCode TrimTextRuns(SheetCursor* target, BYTE section, UndoLog* undoLog) {
    if (section != kSectionChar && section != kSectionPara && section != kSectionTabs) return 0;
    if (!HasOwn(target, section, kNoRow)) return 0;
    const WORD rows = CountRows(target);
    ErrorCode e = rows > 1 ? DeleteRows(target, 1, static_cast<WORD>(rows - 1), undoLog) : 0;
    if (!e && !HasOwn(target, section, 0)) return 0;
    if (!e) e = SaveRowRangesForUndo(target, undoLog);
    if (!e && target->rowRef->size >= 2) {
        std::memset(target->rowRef->address, 0, 2);  // the run covers no characters
        NoteRowPartsMoved();
        e = SetBlockFlags(target->rowRef, 1);
    }
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}

ErrorCode CopyShapeFormat(BlockRef* store, WORD target, WORD source, bool withoutText, UndoLog* undoLog) {
    if (!store) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    UndoLog temporary;
    UndoLog* log = undoLog ? undoLog : &temporary;
    const int mark = UndoMarkOf(log);
    SheetCursor t, s, m;
    InitSheetCursor(&t, store, 0);
    InitSheetCursor(&s, store, 0);
    InitSheetCursor(&m, nullptr, 0);
    ErrorCode e = SeekSheet(&t, target);
    if (!e) e = SeekSheet(&s, source);
    // The text: the source's (own or inherited), or none.
    if (!e) {
        SheetText text;
        std::vector<BYTE> bytes;
        bool have = !withoutText && GetSheetText(&s, &text, false, false) == 0;
        if (have) {
            bytes.resize(TextByteCount(text.text));
            if (!bytes.empty()) ReadElements(text.text, bytes.data(), 0, static_cast<WORD>(bytes.size()));
            ReleaseSheetText(&text);
        }
        SheetText own;
        bool targetOwn = GetSheetText(&t, &own, true, false) == 0;
        if (targetOwn) ReleaseSheetText(&own);
        if (have || targetOwn)
            e = ReplaceTextRange(&t, 0, kTextEnd, bytes.data(), static_cast<WORD>(bytes.size()), log);
    }
    SheetCursor* master = nullptr;
    const SheetRecord* sr = e ? nullptr : CursorSheetRecord(&s);
    if (sr && sr->masterId != 0xFFFF) {
        e = SeekMasterOfSheet(&s, &m);
        if (!e) master = &m;
        else if (e == kErrNoElement || e == kErrNoMasterList) e = 0;
    }
    for (WORD row : {WORD(2), WORD(3), WORD(kTextBlockRow)})
        if (!e) e = CopySingleRowFormat(&t, &s, master, row, log);
    for (BYTE section : {kSectionChar, kSectionPara, kSectionTabs, kSectionFields})
        if (!e) e = CopyTextSectionFormat(&t, &s, master, section, log);
    if (!e && (e = SeekSheet(&t, target)) == 0 && (e = SeekSheet(&s, source)) == 0) {
        const SheetRecord* a = CursorSheetRecord(&s);
        const SheetRecord* b = master ? CursorSheetRecord(master) : nullptr;
        auto pick = [&](WORD own, WORD theirs) { return own != 0xFFFF && own != 0 ? own : (b ? theirs : own); };
        e = a ? SetSheetStylesChecked(&t, pick(a->lineStyle, b ? b->lineStyle : 0), pick(a->fillStyle, b ? b->fillStyle : 0),
                                pick(a->textStyle, b ? b->textStyle : 0), log)
              : kErrNullRef;
    }
    if (withoutText)
        for (BYTE section : {kSectionChar, kSectionPara, kSectionTabs})
            if (!e) e = TrimTextRuns(&t, section, log);
    if (e) RollBackToMark(log, mark, &t);
    ReleaseSheetCursor(&m);
    ReleaseSheetCursor(&s);
    ReleaseSheetCursor(&t);
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}
