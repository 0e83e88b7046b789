/*
 * Writes, clears, copies and undoes cell formulas, and supplies the interpreter with its cell
 * reads. Numbers, strings and default lists are first turned into formula tokens, and the writes
 * meet in StoreCellFormula, which records the undo entry, updates the dependents, writes the part
 * and runs recalculation. RestoreCellFormula reads that entry back and stores through the same
 * path. StartRecalculation must run first, as it creates the queue and registers the read service,
 * the write service and the undo handler.
 */
#include "formula/recalc/store_formula.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "formula/compile/compiler.h"
#include "formula/eval/cell_inheritance.h"
#include "formula/eval/cell_slot_values.h"
#include "formula/eval/formula_sheet_services.h"
#include "formula/eval/interpreter.h"
#include "formula/functions/text_functions.h"
#include "formula/recalc/formula_refs.h"
#include "formula/recalc/recalc_loop.h"
#include "formula/recalc/recalc_queue.h"
#include "formula/recalc/store_value.h"
#include "formula/values/tokens.h"
#include "formula/values/value_context.h"
#include "sheet/cell_descriptors.h"
#include "sheet/cell_parts.h"
#include "sheet/row_in_place.h"
#include "sheet/row_types.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_errors.h"
#include "shell/actions/undo.h"

namespace {

constexpr SHORT kLine = 26700;
// Bytes before the old formula in an undo entry: four, then the cell's address.
constexpr WORD kUndoHeader = 4 + sizeof(CellAddress);
WORD g_debugLevel = 0;

// The same cells that QueueCellForRecalc turns away without force, so a write to them has to be
// announced in another way.
bool IsEventCell(const CellRef& c) {
    return (c.section == kSectionSingleRows && c.row == 5) || (c.section == kSectionActions && c.cell == 3);
}

// A formula that holds nothing: no formula, the empty formula or the empty
// string constant.
bool IsEmptyCopyright(const BYTE* f, DWORD n) {
    static const BYTE kEmptyString[] = {kTokString, 0, 0, kTokEnd};
    return n == 0 || (n >= 1 && f[0] == kTokEnd) || (n >= 4 && std::memcmp(f, kEmptyString, 4) == 0);
}

// The reading of a cell through the cursor (null: one of its own): the
// sheet's own row, else the row of the sheet that supplies it.
BYTE ReadCellThrough(SheetCursor* c, BlockRef* store, const CellRef& cell, ValueRecord* out, WORD* supplier) {
    SheetCursor own;
    if (!c) {
        InitSheetCursor(&own, store, 0);
        c = &own;
    }
    // Stays the result when a seek below fails or no sheet supplies the row.
    BYTE kind = kErrorRef;
    ErrorCode e = SeekSheetCell(c, cell.sheet, cell.section, cell.row, cell.cell);
    if (e == 0) {
        kind = ReadStoredCellValue(c, out);
        if (supplier) *supplier = cell.sheet;
    } else if (e == kErrNoElement && c->sheet == cell.sheet && c->row == kNoRow) {
        // Entered when the row is missing from an existing sheet. A missing cell in a row that is
        // present does not look for a supplier.
        SheetCursor second;
        if (SeekRowSupplier(c, &second, cell.section, cell.row, cell.cell, 0, nullptr) == 0 &&
            second.cell == cell.cell) {
            kind = ReadStoredCellValue(&second, out);
            if (supplier) *supplier = second.sheet;
        }
        // Released whether or not a supplier was found.
        ReleaseSheetCursor(&second);
    }
    if (c == &own) ReleaseSheetCursor(&own);
    return kind;
}

// The interpreter's reading of a cell. A row of a section a cursor of the
// run stands on is read in place where it can be; else a cursor confined to
// its section (which is the cell's) reads what the cell's row holds; the rest
// (a missing row, an inherited string) is read through a cursor free to move.
BYTE ReadCellForInterpreter(BlockRef* store, const CellRef& cell, bool, ValueRecord* out, WORD* supplier) {
    // Three attempts, cheapest first. In each, *supplier receives the sheet whose row was in fact
    // read.
    BYTE kind = kErrorRef;
    RowInPlace row;
    const SheetCursor* on = RecalcSectionCursor(store, cell);
    bool confined = false;
    if (on && FindRowInPlace(on, cell.row, &row) && ReadRowValueInPlace(row, cell.cell, out, &kind)) {
        if (supplier) *supplier = cell.sheet;
    } else if (SheetCursor* c = BorrowRecalcReadCursor(store, cell, &confined);
               confined && SeekRowCell(c, cell.row, cell.cell) == 0 && ReadStoredRowValue(c, out, &kind)) {
        if (supplier) *supplier = cell.sheet;
    } else {
        // A confined cursor cannot leave its section, so null is passed and ReadCellThrough opens
        // a cursor of its own, as it also does when nothing could be borrowed.
        kind = ReadCellThrough(confined ? nullptr : c, store, cell, out, supplier);
    }
    // A failed seek leaves the record unwritten, so the error is put there for callers that look
    // at the value and not at the result.
    if (kind == kErrorRef && out->tag != kTagError) SetErrorValue(out, kErrorRef);
    return kind == kErrorRef ? kErrorRef : 0;
}

const CellReadServices kReadServices = {ReadCellForInterpreter};

WORD UndoHandler(UndoLog* log, ObjectCursorPair* pair, void*) {
    return RestoreCellFormula(log, pair ? pair->cursor : nullptr);
}

}  // namespace

WORD GetFormulaDebugLevel() { return g_debugLevel; }
void SetFormulaDebugLevel(WORD level) { g_debugLevel = level; }

// The pointer leads into the row itself and is no copy: it must be fetched again after anything
// that can move the row. With keepHeader it starts kPartHeaderSize bytes earlier.
BYTE* GetCellPart(SheetCursor* cursor, BYTE part, bool keepHeader) {
    DWORD n;
    const BYTE* p = CursorCellPart(cursor, part, &n);
    if (!p) return nullptr;
    return const_cast<BYTE*>(keepHeader ? p - kPartHeaderSize : p);
}

namespace {
constexpr BYTE kSavedSlotSize = 9;  // a unit tag and a double

// The image of the cursor's cell slot when it holds a tagged number or was
// never written (all zeros); its length (0 for any other slot).
BYTE SavedNumberSlot(SheetCursor* cursor, BYTE* out) {
    WORD offset = 0, type = 0;
    // The last test keeps the copy inside the row, whose fixed part may be shorter than the
    // descriptor's offset calls for.
    if (GetCellDescriptor(cursor->rowType, cursor->cell, &offset, &type) != 0 || !IsTaggedCell(type) ||
        CellSlotSize(type) != kSavedSlotSize || DWORD(offset) + kSavedSlotSize > GetRowFixedSize(cursor->rowRef))
        return 0;
    const BYTE* slot = cursor->rowRef->address + offset;
    // Nine zero bytes are saved too, so that undo can return a cell to the state of never having
    // been written.
    const bool unwritten = std::all_of(slot, slot + kSavedSlotSize, [](BYTE b) { return b == 0; });
    if (!IsNumberTag(slot[0]) && !unwritten) return 0;
    std::memcpy(out, slot, kSavedSlotSize);
    return kSavedSlotSize;
}
}  // namespace

// The order matters: the undo entry and the dependents update both read the old formula in place,
// so they come before the part is written. The cell is queued once the new formula is there, and
// the cursor ends on the cell again.
ErrorCode StoreCellFormula(SheetCursor* cursor, const BYTE* formula, UndoLog* undoLog) {
    if (!cursor || cursor->cell == kNoCell || cursor->rowRef == nullptr) return ReportError(kErrNoActiveCell, nullptr, kLine + __LINE__);
    if (!CursorPartsCurrent(cursor)) LocateCellParts(cursor);
    // Kept by value, because the inherited read and the recalculation below may leave the cursor
    // elsewhere.
    const CellRef cell = CursorCellRef(cursor);
    if (cell.section == kCopyrightSection && cell.row == kCopyrightRow && cell.cell == kCopyrightCell &&
        g_debugLevel < kDebugLevelInternal) {
        // The cell can be filled while it is empty, own and inherited formula both counting. A
        // formula too long for the buffer counts as present.
        BYTE present[kMaxFormulaLength + 2];
        DWORD sources, length = 0;
        WORD rowType;
        ErrorCode e = GetCellFormulaInherited(cursor, cell.section, cell.row, cell.cell, present, sizeof present, 0,
                                              &sources, &rowType, &length);
        SeekSheetCell(cursor, cell.sheet, cell.section, cell.row, cell.cell);
        if (e == kErrBufferTooSmall || (e == 0 && !IsEmptyCopyright(present, length)))
            return ReportError(kErrReadOnlyCell, nullptr, kLine + __LINE__);
    }
    // The cell's own formula before the change, read in place: nothing moves
    // the row before the dependents update has read it.
    DWORD oldLength = 0;
    const BYTE* oldPart = CursorCellPart(cursor, kPartFormula, &oldLength);
    if (undoLog) {
        // After the old formula: the slot's number with its unit tag (for the
        // undo of a cell whose value no formula gives), the row's first flag
        // byte (its formula bit is set below), then the slot's length.
        BYTE slot[kSavedSlotSize];
        const BYTE slotLength = SavedNumberSlot(cursor, slot);
        BYTE* rowFlags = nullptr;
        GetRowFlagBytes(cursor, &rowFlags, nullptr);
        const DWORD size = kUndoHeader + oldLength + slotLength + 2;
        // Tested before the size is narrowed to a WORD and before the log is touched.
        if (size > kMaxUndoEntrySize) return ReportError(kErrBufferTooSmall, nullptr, kLine + __LINE__);
        ErrorCode e = AppendUndoEntry(undoLog, kUndoFormulaChange, static_cast<WORD>(size));
        BYTE* bytes = e ? nullptr : CurrentUndoEntryBytes(undoLog);
        if (!bytes) return ReportError(e ? e : kErrNullRef, nullptr, kLine + __LINE__);
        bytes[0] = 0xFF;  // the pair's own object
        bytes[1] = 0xFF;
        CellAddress address;
        GetCursorAddress(cursor, &address);
        std::memcpy(bytes + 4, &address, sizeof address);
        if (oldLength) std::memcpy(bytes + kUndoHeader, oldPart, oldLength);
        std::memcpy(bytes + kUndoHeader + oldLength, slot, slotLength);
        // The formula's length is not stored. These two bytes stand at the end so that the reader
        // can work backwards from the entry's size: an old formula of 10 bytes with a number slot
        // gives the header plus 10 + 9 + 2.
        bytes[size - 2] = rowFlags ? *rowFlags : 0;
        bytes[size - 1] = slotLength;
    }
    ValueContext context;
    // From here on errors are gathered in e instead of returned, so that the context is popped on
    // every path.
    PushValueContext(&context, nullptr, cursor->store, cursor->sheet, undoLog);
    // A formula that is just the end token clears the cell, the same as null.
    if (formula && formula[0] == kTokEnd) formula = nullptr;
    WORD newLength = formula ? GetFormulaLength(formula) : 0;
    // Must precede WriteCellPart: oldPart points into the row, which the write may move or
    // overwrite.
    ErrorCode e = UpdateFormulaDependents(cursor, oldLength ? oldPart : nullptr, formula, undoLog);
    if (!e) e = WriteCellPart(cursor, kPartFormula, formula, newLength, 1, nullptr);
    if (!e) {
        // Writing the part can leave the cursor's located parts out of date.
        if (!CursorPartsCurrent(cursor)) LocateCellParts(cursor);
        BYTE* flags = nullptr;
        // The bit is set even when the formula was cleared, which is why undo saves and restores
        // it separately.
        if (GetRowFlagBytes(cursor, &flags, nullptr) == 0 && flags) *flags |= 1;
        if (IsEventCell(cell)) {
            e = QueueChangeNotice(cursor->store, cursor->sheetType, cell, kNoticeCellChanged, 0);
        } else {
            e = QueueCellForRecalc(cursor->store, cell, false);
            if (!e) {
                bool any;
                // While recalculation is off or already running this returns 0 at once and the
                // cell waits in the queue.
                e = Recalculate(&any, 0, cursor);
            }
        }
        // Done after a failed run as well. The first error wins over one from this seek.
        ErrorCode back = SeekSheetCell(cursor, cell.sheet, cell.section, cell.row, cell.cell);
        if (!e) e = back;
    }
    PopValueContext();
    if (e) return ReportError(e, nullptr, kLine + __LINE__);
    return 0;
}

// The raised level also covers the recalculation that the store starts. The earlier value is put
// back on failure too, so calls may nest.
ErrorCode StoreCellFormulaInternal(SheetCursor* cursor, const BYTE* formula, UndoLog* undoLog) {
    WORD previous = g_debugLevel;
    g_debugLevel = kDebugLevelInternal;
    ErrorCode e = StoreCellFormula(cursor, formula, undoLog);
    g_debugLevel = previous;
    return e;
}

ErrorCode StoreCellFormulaLocal(SheetCursor* cursor, const BYTE* formula, UndoLog* undoLog) {
    if (!cursor || cursor->cell == kNoCell) return ReportError(kErrNoActiveCell, nullptr, kLine + __LINE__);
    const CellRef cell = CursorCellRef(cursor);
    // StoreCellFormula writes into the row the cursor stands on, so a row with these source bits
    // is made local before the write.
    if (GetCellInheritSource(cursor, cell.section, cell.row) & 0x0F000000) {
        ErrorCode e = CallMakeRowLocal(cursor, kNoSection, kNoRow, kNoCell, 2, undoLog);
        if (e) return ReportError(e, nullptr, kLine + __LINE__);
    }
    return StoreCellFormula(cursor, formula, undoLog);
}

ErrorCode SetCellFormula(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, const BYTE* formula,
                         UndoLog* undoLog) {
    if (!cursor || cursor->sheet == kNoSheetId) return ReportError(kErrNoActiveCell, nullptr, kLine + __LINE__);
    ErrorCode e = SeekSheetCell(cursor, cursor->sheet, section, row, cell);
    // Tells a missing row, which can be made local, from a row that lacks the cell. After the row
    // is made the cell must be sought again, and one still not found is reported as
    // kErrNoActiveCell.
    if (e == kErrNoElement && cursor->row == kNoRow &&
        (GetCellInheritSource(cursor, section, row) & 0x0F000000)) {
        e = CallMakeRowLocal(cursor, section, row, cell, 2, undoLog);
        if (!e) e = SeekSheetCell(cursor, cursor->sheet, section, row, cell);
    }
    if (e == kErrNoElement) return ReportError(kErrNoActiveCell, nullptr, kLine + __LINE__);
    if (e) return ReportError(e, nullptr, kLine + __LINE__);
    return StoreCellFormula(cursor, formula, undoLog);
}

// The number becomes a constant formula, so it takes the same undo, dependents and recalculation
// steps as any other formula.
ErrorCode SetCellValue(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, BYTE unit, double value,
                       UndoLog* undoLog) {
    ValueRecord v;
    InitValue(&v);
    SetNumberValue(&v, value, unit);
    BYTE formula[24];
    BYTE* end = ValueToToken(&v, formula);
    *end = kTokEnd;
    return SetCellFormula(cursor, section, row, cell, formula, undoLog);
}

ErrorCode SetCellString(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, const char* text, UndoLog* undoLog) {
    ValueRecord v;
    InitValue(&v);
    // A null text stores the empty string; it does not clear the formula.
    if (!SetStringValue(&v, text ? text : "", text ? static_cast<DWORD>(std::strlen(text)) : 0))
        return ReportError(kErrOutOfMemory, nullptr, kLine + __LINE__);
    // One byte more than the token needs, for the end token.
    std::vector<BYTE> formula(GetEmittedSize(&v) + 1);
    BYTE* end = ValueToToken(&v, formula.data());
    *end = kTokEnd;
    FreeValue(&v);
    return SetCellFormula(cursor, section, row, cell, formula.data(), undoLog);
}

// With an undo log the call takes effect as a whole or not at all. Without one, cells cleared
// before an error stay cleared.
ErrorCode ClearCellFormulas(SheetCursor* cursor, BYTE firstCell, BYTE lastCell, UndoLog* undoLog) {
    if (!cursor || cursor->rowRef == nullptr) return kErrNoCursorTarget;
    int mark = undoLog ? GetUndoMark(undoLog) : 0;
    WORD cells = GetRowCellCount(cursor->rowType);
    ErrorCode e = 0;
    // The counter is wider than a BYTE, so a lastCell of 255 ends the loop instead of wrapping to
    // 0.
    for (WORD i = firstCell; i <= lastCell && i < cells && !e; ++i) {
        // Cells without a formula part are passed over, which saves them an undo entry and a
        // recalculation.
        if (!CollectCellParts(cursor->rowRef, static_cast<BYTE>(i), static_cast<BYTE>(i), nullptr, kPartFormula))
            continue;
        e = SeekSheetCell(cursor, cursor->sheet, cursor->section, cursor->row, static_cast<BYTE>(i));
        if (!e) e = StoreCellFormulaLocal(cursor, nullptr, undoLog);
    }
    if (e && undoLog) {
        ObjectCursorPair pair{0, cursor};
        RollBackUndoLog(undoLog, &pair, mark, true, nullptr);
    }
    return e;
}

ErrorCode ClearRowFormulas(SheetCursor* cursor, BYTE section, WORD row, UndoLog* undoLog) {
    ErrorCode e = SeekSheetCell(cursor, cursor->sheet, section, row, kNoCell);
    if (e) return e;
    // 251 is an upper bound; the loop stops earlier at the row's own cell count.
    return ClearCellFormulas(cursor, 0, 251, undoLog);
}

ErrorCode CopyCellFormula(SheetCursor* from, SheetCursor* to, FormulaRewrite rewrite, void* context,
                          UndoLog* undoLog) {
    DWORD n = 0;
    const BYTE* f = CursorCellPart(from, kPartFormula, &n);
    // A copy, since the rewrite changes the bytes and the store may move the row they came from.
    // Without a source formula the copy is a lone end token, which clears the target.
    std::vector<BYTE> copy(f ? n : 1);
    if (f)
        std::memcpy(copy.data(), f, n);
    else
        copy[0] = kTokEnd;
    // The rewrite works in place on a buffer of fixed size, so it cannot lengthen the formula. Its
    // error leaves the target untouched.
    if (rewrite) {
        ErrorCode e = rewrite(copy.data(), static_cast<DWORD>(copy.size()), context);
        if (e) return e;
    }
    return StoreCellFormulaLocal(to, copy.data(), undoLog);
}

// Meant for equality: lengths of 5 and 7 give 1 whichever comes first, as does a formula on one
// side alone. The sign follows the bytes when the lengths match.
int CompareCellFormulas(SheetCursor* a, SheetCursor* b) {
    DWORD na = 0, nb = 0;
    const BYTE* fa = CursorCellPart(a, kPartFormula, &na);
    const BYTE* fb = CursorCellPart(b, kPartFormula, &nb);
    if (!fa && !fb) return 0;
    if (!fa || !fb || na != nb) return 1;
    int c = std::memcmp(fa, fb, na);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

ErrorCode LoadRowDefaultsFrom(SheetCursor* cursor, BYTE section, WORD row, const BYTE* list, DWORD size,
                              WORD skipCount, UndoLog* undoLog) {
    ErrorCode e = SeekSheetCell(cursor, cursor->sheet, section, row, kNoCell);
    if (e) return e;
    WORD cells = GetRowCellCount(cursor->rowType);
    ErrorCode first = 0;
    DWORD at = 0;
    WORD cell = 0;
    WORD skipped = 0;
    // The list holds zero-terminated texts, one for each cell in order, and ends at a 4 where a
    // text would begin or at its size.
    while (at < size && list[at] != 4) {
        const char* text = reinterpret_cast<const char*>(list + at);
        DWORD len = static_cast<DWORD>(strnlen(text, size - at));
        if (at + len >= size) return first ? first : kErrBadDisk;  // unterminated text
        at += len + 1;
        // With skipCount 2 and five texts, the third to fifth go to cells 0 to 2. A row of 3 cells
        // is then complete, and one of 4 gives kErrDefaultsTooFew.
        if (skipped < skipCount) {
            ++skipped;
            continue;
        }
        if (cell >= cells) return first ? first : kErrDefaultsTooMany;
        BYTE thisCell = static_cast<BYTE>(cell++);
        // A lone byte 3 leaves the cell as it is but uses up its place.
        if (len == 1 && text[0] == 3) continue;
        BYTE formula[kMaxFormulaLength + 2];
        WORD p1, p2;
        ErrorCode c = CompileFormula(text, formula, kMaxFormulaLength, cursor->store, cursor->sheet, &p1, &p2);
        if (!c) c = SeekSheetCell(cursor, cursor->sheet, section, row, thisCell);
        if (!c) c = StoreCellFormulaLocal(cursor, formula, undoLog);
        // A text that fails to compile or store does not stop the rest. The first such error is
        // returned ahead of any complaint about the number of texts.
        if (c && !first) first = c;
    }
    if (first) return first;
    if (cell < cells) return kErrDefaultsTooFew;
    return 0;
}

WORD RestoreCellFormula(UndoLog* log, void* cursorPointer) {
    SheetCursor* cursor = static_cast<SheetCursor*>(cursorPointer);
    WORD size = 0;
    BYTE* bytes = CurrentUndoEntryBytes(log, &size);
    if (!bytes || !cursor || size < kUndoHeader) return kErrNullRef;
    CellAddress address;
    std::memcpy(&address, bytes + 4, sizeof address);
    ErrorCode e = SeekCellAddress(cursor, &address);
    // The cell is gone, so there is nothing to restore and the undo can go on.
    if (e == kErrNoElement) return 0;
    if (e) return e;
    const BYTE slotLength = size > kUndoHeader ? bytes[size - 1] : 0;
    if (slotLength != 0 && slotLength != kSavedSlotSize) return kErrBadDisk;
    // Guarantees that the slot and the two last bytes lie behind the header, so the pointer
    // arithmetic below cannot reach back into the address.
    if (size < kUndoHeader + 2u + slotLength) return kErrBadDisk;
    const BYTE savedFlags = bytes[size - 2];
    // For an entry of the header plus 21 bytes with a slot of 9, the slot starts 10 bytes after
    // the header, and those 10 bytes are the formula.
    const BYTE* slot = bytes + size - 2 - slotLength;
    std::vector<BYTE> formula(static_cast<const BYTE*>(bytes + kUndoHeader), slot);
    WORD checked = 0;
    // The bytes are checked as a token stream before they are stored and evaluated.
    if (!formula.empty() && CheckFormulaStream(formula.data(), formula.size(), &checked)) return kErrBadDisk;
    e = StoreCellFormulaInternal(cursor, formula.empty() ? nullptr : formula.data(), nullptr);
    // The row's formula bit as it was before the change.
    BYTE* rowFlags = nullptr;
    // Storing has just set the bit; the other flags keep their present values.
    if (!e && GetRowFlagBytes(cursor, &rowFlags, nullptr) == 0 && rowFlags)
        *rowFlags = static_cast<BYTE>((*rowFlags & ~1) | (savedFlags & 1));
    if (e || !formula.empty() || !slotLength) return e;
    // No formula of its own before: unless another sheet supplies one, the
    // cell shows again the number it held, in its unit.
    BYTE present[kMaxFormulaLength + 2];
    DWORD sources = 0;
    WORD rowType = 0;
    const CellRef cell = CursorCellRef(cursor);
    // The result 1 means that no sheet gives a formula. If one does, the cell's value comes from
    // that formula and the saved number is not written.
    if (GetCellFormulaInherited(cursor, cell.section, cell.row, cell.cell, present, sizeof present, kInheritAll,
                                &sources, &rowType) != 1)
        return 0;
    if ((e = SeekSheetCell(cursor, cell.sheet, cell.section, cell.row, cell.cell)) != 0) return e;
    WORD offset = 0, type = 0;
    // The slot is looked up afresh, and the number is dropped without an error if the cell's slot
    // no longer has the saved size or lies outside the row.
    if (GetCellDescriptor(cursor->rowType, cell.cell, &offset, &type) != 0 || CellSlotSize(type) != slotLength ||
        DWORD(offset) + slotLength > GetRowFixedSize(cursor->rowRef))
        return 0;
    // Writing the bytes directly bypasses the queue, so the change notice and the dependents have
    // to be raised by hand below.
    std::memcpy(cursor->rowRef->address + offset, slot, slotLength);
    e = QueueChangeNotice(cursor->store, cursor->sheetType, cell, kNoticeCellChanged, 0);
    if (!e) e = QueueDependents(cursor->store, cell, kInheritAll);
    if (!e) e = Recalculate(nullptr, 0);
    return e;
}

// SETF's writes, for the built-in functions below.
const CellFormulaServices kFormulaServices = {SetCellFormula};

// The queue comes first, since the services registered after it lead to writes that need it. If
// its creation fails, nothing is registered.
ErrorCode StartRecalculation() {
    ErrorCode e = CreateRecalcBlocks();
    if (e) return e;
    RegisterCellReadServices(&kReadServices);
    RegisterCellFormulaServices(&kFormulaServices);
    SetUndoEntryHandler(kUndoFormulaChange, UndoHandler);
    return 0;
}

// The reverse order: the handler and the services are withdrawn before the queue they use is
// deleted.
void StopRecalculation() {
    SetUndoEntryHandler(kUndoFormulaChange, nullptr);
    RegisterCellFormulaServices(nullptr);
    RegisterCellReadServices(nullptr);
    DeleteRecalcBlocks();
}
