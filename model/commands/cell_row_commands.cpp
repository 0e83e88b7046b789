/*
 * Runs the commands that write or read cells, add, delete or retype sections and rows, and add or
 * rename named rows on the selected shapes. Every handler switches on the context's phase:
 * describe answers without opening the document's store, undo rolls back to mark 0, do and redo
 * apply the record, and the operand phase reads into it where the command supports that.
 * CommandScope supplies the store, log and cursor, and the shape ids are collected before the
 * first change. They differ on failure: cell requests note the first one in the record's header
 * and return 0, RowsCommand rolls back to its entry mark, and the named-row commands let the
 * record choose.
 */
#include "model/commands/cell_row_commands.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/names/user_names.h"
#include "core/store/object_store.h"
#include "core/store/string_block.h"
#include "formula/debugdlg/debug_command.h"
#include "formula/debugdlg/sheet_debug_dialog.h"
#include "formula/eval/cell_inheritance.h"
#include "formula/recalc/cell_text.h"
#include "formula/recalc/store_formula.h"
#include "platform/kernel/handles.h"
#include "model/structure/model_undo.h"
#include "model/structure/section_row_ops.h"
#include "model/shapes/selection_blocks.h"
#include "model/services/text_range_services.h"
#include "model/commands/selection_commands.h"
#include "model/structure/sheet_structure.h"
#include "sheet/cell_parts.h"
#include "sheet/row_defaults.h"
#include "sheet/row_types.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "shell/actions/undo.h"

namespace {

constexpr SHORT kLine = 27000;

// Selection entries a command passes over: opened groups for the cell
// requests, also members selected inside their groups for the others.
constexpr DWORD kCellCommandsSkip = kItemOpenedGroup;
constexpr DWORD kRowCommandsSkip = kItemOpenedGroup | kItemInside;

// Passed to DescribeCommand as a bit to set by the other handlers here, but as a bit to clear by
// NameRowCommand.
constexpr DWORD kDescribeRepeatable = 8;
constexpr DWORD kDescribeResult = 16;

// The selected shapes in selection order, depth first, without the items
// that carry a skipped flag.
void CollectSheets(BlockRef* level, DWORD skip, std::vector<WORD>* out) {
    // One reference serves the whole level: it is opened by the first step, moved along by the
    // next ones and released once after the loop, which ends on any nonzero step result.
    BlockRef* child = nullptr;
    for (WORD e = OpenBlockStep(level, &child, 0, kStepFirst); e == 0; e = StepBlockRef(child, kStepNext)) {
        const SelectionItem* item = SelectionItemOf(child);
        if (!item) continue;
        // The flags leave out only the item itself. The walk still goes down into it, so the
        // members of an opened group are collected although the group is not.
        if (!(item->flags & skip) && item->sheetType != 0xFFFF) out->push_back(item->sheet);
        // Most items hold nothing: counting their children opens no reference.
        DWORD plain = 0, ordered = 0, total = 0;
        // When the count fails the walk goes down anyway and lets the recursive call find out
        // whether anything opens.
        if (CountChildBlocks(child, 0, &plain, &ordered, &total) != 0 || total != 0) CollectSheets(child, skip, out);
    }
    if (child) ReleaseBlock(&child, nullptr, 0);
}

// Plain ids are returned, so no reference into the selection stays open while the callers change
// shapes. A null selection gives an empty list.
std::vector<WORD> SelectedSheets(BlockRef* selection, DWORD skip) {
    std::vector<WORD> sheets;
    if (selection) CollectSheets(selection, skip, &sheets);
    return sheets;
}

// The records begin with their own size in a WORD. It is copied bytewise because the parameter
// need not be aligned, and a null parameter counts as size 0.
WORD RecordSize(const void* parameter) {
    WORD size = 0;
    if (parameter) std::memcpy(&size, parameter, sizeof size);
    return size;
}


// The command's store, its undo log (the action's unit) and a cursor on the
// store for the roll-back.
struct CommandScope {
    // Of these members only the cursor is released by the destructor; selection, store and log are
    // merely borrowed.
    BlockRef* selection = nullptr;
    BlockRef* store = nullptr;
    UndoLog* log = nullptr;
    SheetCursor cursor{};
    // True only once the cursor has been initialised; the release and the roll-back depend on it,
    // and callers test it before they use the cursor.
    bool open = false;

    explicit CommandScope(ActionContext* context) {
        selection = ActionSelection(context);
        store = selection ? SelectionStore(selection) : nullptr;
        log = context ? context->undoUnit : nullptr;
        if (store) {
            InitSheetCursor(&cursor, store, 0);
            open = true;
        }
    }
    ~CommandScope() {
        if (open) ReleaseSheetCursor(&cursor);
    }
    // A copy would release the same cursor a second time.
    CommandScope(const CommandScope&) = delete;
    CommandScope& operator=(const CommandScope&) = delete;
    void RollBack(int mark) {
        if (open) RollBackToMark(log, mark, &cursor);
    }
};

WORD UndoCommand(ActionContext* context) {
    CommandScope scope(context);
    scope.RollBack(0);
    return 0;
}

// --- cell requests -----------------------------------------------------------

// A cell that neither the sheet nor its inheritance sources hold.
bool IsMissingCell(ErrorCode e) { return e == kErrNoElement || e == kErrNoActiveCell; }

// A view into the caller's record, not a copy: failures and values read go straight into the
// caller's memory. Entry i starts at entries + i * entrySize, and entrySize differs between the
// formula and the value form.
struct CellRequest {
    CellRequestHeader* header;
    BYTE* entries;
    size_t entrySize;
};

// Keeps the first failure of a run and ignores later ones. A call with error 0 resets the other
// fields and leaves firstError at 0, so the next real failure is still taken.
void RecordFailure(CellRequest& r, ErrorCode e, const CellRef& cell, DWORD entry, WORD position, WORD second) {
    if (r.header->firstError) return;
    r.header->firstError = e;
    r.header->errorSheet = cell.sheet;
    r.header->errorRow = cell.row;
    r.header->errorSection = cell.section;
    r.header->errorCell = cell.cell;
    r.header->errorEntry = entry;
    r.header->errorPosition = position;
    r.header->secondErrorPosition = second;
}

// The text belongs to the block opened in *variable, so the caller must finish with the text
// before releasing it. For kNoRequestString nothing is opened and *variable stays null, which is
// why callers test it before the release.
const char* PoolText(WORD id, BlockRef** variable) {
    *variable = nullptr;
    if (id == kNoRequestString) return nullptr;
    return OpenStringBlock(variable, AppStoreOwner(), id);
}

// Relies on the text sections having consecutive numbers from kSectionChar to kSectionTabs, both
// included.
bool IsTextSection(BYTE section) { return section >= kSectionChar && section <= kSectionTabs; }

// A selected shape, and the text range selected in it (when it has one).
struct SelectedSheet {
    // When range is false, start and end are 0 and are not read.
    WORD sheet;
    bool range;
    WORD start;
    WORD end;
};

// Whether an entry names a cell of the text sections, where a selected text
// range chooses the row.
bool AnyTextEntry(const CellRequest& r) {
    // Lets CellCommand skip looking up the selected text ranges when no entry could use them.
    for (DWORD i = 0; i < r.header->count; ++i) {
        FormulaRequestEntry entry;  // the first eight bytes are common to both forms
        // Fields past the eighth byte stay unset here, so only the common ones may be read until
        // the full entry is copied.
        std::memcpy(&entry, r.entries + i * r.entrySize, 8);
        if (IsTextSection(entry.section)) return true;
    }
    return false;
}

// The cell of an entry on the shape: in the Char, Para and Tabs sections of
// a shape with a selected text range, the row of the run that holds it.
CellRef EntryCell(BlockRef* store, const SelectedSheet& s, const FormulaRequestEntry& entry) {
    CellRef cell{s.sheet, entry.row, entry.section, entry.cell};
    if (s.range && IsTextSection(entry.section)) {
        // The entry's own row goes in through cell.row and may be replaced by the row of the run;
        // the count is received only because the call asks for it.
        WORD count = 1;
        FindShapeTextRunRows(store, s.sheet, entry.section, s.start, s.end, &cell.row, &count);
    }
    return cell;
}

ErrorCode WriteCell(SheetCursor* cursor, CellRequest& r, bool formulas, const SelectedSheet& sheet, DWORD i,
                    UndoLog* log) {
    BYTE* at = r.entries + i * r.entrySize;
    FormulaRequestEntry entry;  // the first eight bytes are common to both forms
    std::memcpy(&entry, at, 8);
    // kCellEntrySkip is also the flag ReadCell sets on an entry whose shapes differ. A record that
    // was read and is then applied with that flag still set leaves the differing cells as they
    // are.
    if (!(entry.flags & kCellEntryWrite) || (entry.flags & kCellEntrySkip)) return 0;
    const CellRef cell = EntryCell(cursor->store, sheet, entry);
    WORD position = 0, second = 0;
    ErrorCode e;
    if (formulas) {
        // The form is known now, so the whole entry is copied to get the units and the text id.
        std::memcpy(&entry, at, sizeof entry);
        BlockRef* text = nullptr;
        const char* formula = PoolText(entry.text, &text);
        // An entry without a string writes an empty formula. The formula points into the open
        // block, so the block is released only after this call.
        e = SetCellFormulaText(cursor, cell, entry.unit, entry.secondUnit, formula ? formula : "",
                               r.header->allowGuarded != 0, r.header->checkCircular != 0, &position, &second, log);
        if (text) ReleaseStringBlock(&text, false);
    } else {
        ValueRequestEntry v;
        std::memcpy(&v, at, sizeof v);
        e = SetCellToNumber(cursor, cell, v.unit, v.secondUnit, v.value, r.header->allowGuarded != 0, log);
    }
    // Without reportMissing a cell the shape lacks counts as success: if one of three shapes has
    // no such cell, the other two are written, no failure is recorded and stopAtError does not end
    // the run.
    if (!e || (IsMissingCell(e) && !r.header->reportMissing)) return 0;
    // Both positions come from the formula call; for a number they are still 0.
    RecordFailure(r, e, cell, i, position, second);
    return e;
}

// Reads the cell of the entry for one shape: the first fills the entry,
// later ones mark it when they differ.
ErrorCode ReadCell(SheetCursor* cursor, CellRequest& r, bool formulas, const SelectedSheet& sheet, DWORD i,
                   bool first) {
    BYTE* at = r.entries + i * r.entrySize;
    FormulaRequestEntry entry;
    std::memcpy(&entry, at, 8);
    const CellRef cell = EntryCell(cursor->store, sheet, entry);
    ErrorCode e = 0;
    if (formulas) {
        std::memcpy(&entry, at, sizeof entry);
        BlockRef* text = nullptr;
        // For the first shape the text starts as the entry's own string block when it names one;
        // otherwise, and for later shapes, it starts null.
        if (first && entry.text != kNoRequestString) PoolText(entry.text, &text);
        DWORD sources = 0;
        e = GetCellFormulaTextWithUnit(cursor, cell, entry.unit, &text, &sources);
        if (first) {
            // Marks a formula that came wholly from inheritance: some source was reported, but the
            // shape itself is not among them. Only the first shape decides this.
            if (!e && sources && !(sources & kInheritSelf)) entry.resultFlags |= kCellResultInherited;
            if (text) {
                // The id has to be read while the reference is open. The block is released but not
                // deleted, because the entry now refers to it.
                entry.text = GetBlockId(text);
                ReleaseStringBlock(&text, false);
            }
        } else if (text) {
            BlockRef* firstText = nullptr;
            const char* a = PoolText(entry.text, &firstText);
            const char* b = reinterpret_cast<const char*>(GetBlockPayload(text));
            // A text missing on either side counts as a difference. If the first shape has
            // Width*0.5 and a later one Width*0.25, the entry gets the flag and keeps the first
            // text.
            if (!e && (!a || !b || std::strcmp(a, b) != 0)) entry.flags |= kCellEntrySkip;
            if (firstText) ReleaseStringBlock(&firstText, false);
            // A later shape's text served only for the comparison, so its block is deleted rather
            // than released.
            DeleteStringBlock(&text);
        }
        std::memcpy(at, &entry, sizeof entry);
    } else {
        ValueRequestEntry v;
        std::memcpy(&v, at, sizeof v);
        ValueRecord value;
        InitValue(&value);
        e = SeekSheet(cursor, cell.sheet);
        if (!e) e = ReadCellValueInherited(cursor, cell.section, cell.row, cell.cell, kCellValueOrSlot, &value);
        double number = 0;
        if (!e) {
            // Converting to the entry's unit first means that shapes are compared in the same
            // unit.
            ValueInUnit(&value, v.unit);
            number = value.number;
        }
        // Runs on the failure path too, which is why InitValue comes before the first call that
        // can fail. The number has already been copied out.
        FreeValue(&value);
        if (!e) {
            // Later shapes are compared bit by bit, without a tolerance: 0.3 and the sum 0.1 + 0.2
            // count as different, and so do 0.0 and -0.0. After a failed read the entry keeps its
            // old value.
            if (first) v.value = number;
            else if (std::memcmp(&v.value, &number, sizeof number) != 0) v.flags |= kCellEntrySkip;
        }
        std::memcpy(at, &v, sizeof v);
    }
    if (!e || (IsMissingCell(e) && !r.header->reportMissing)) return 0;
    RecordFailure(r, e, cell, i, 0, 0);
    return e;
}

// A zero result does not mean that every cell succeeded: failures of single entries are found only
// in the header's firstError and the fields beside it. Nonzero comes back for a null context or a
// record that fails its check.
WORD CellCommand(ActionContext* context, void* parameter, bool formulas) {
    if (!context) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    const WORD phase = context->phase;
    if (phase == kPhaseDescribe) {
        // The record's length varies with its number of entries, so no fixed size is given.
        DescribeCommand(parameter, kParamAnySize, kDescribeRepeatable | kDescribeResult, 0);
        return 0;
    }
    if (phase == kPhaseUndo) return UndoCommand(context);
    if (phase != kPhaseDo && phase != kPhaseRedo && phase != kPhaseOperand) return 0;
    auto* record = static_cast<BYTE*>(parameter);
    // Must come before anything is written to the record: it proves that the header and the
    // counted entries fit within the stated size.
    if (ErrorCode e = CheckCellRequest(record, RecordSize(record), formulas)) return e;
    CellRequest r{reinterpret_cast<CellRequestHeader*>(record), record + sizeof(CellRequestHeader),
                  formulas ? sizeof(FormulaRequestEntry) : sizeof(ValueRequestEntry)};
    r.header->firstError = 0;  // the failure fields describe this run only
    RecordFailure(r, 0, kEmptyCellRef, 0, 0, 0);
    CommandScope scope(context);
    if (!scope.open) return 0;
    const bool reading = phase == kPhaseOperand;
    std::vector<SelectedSheet> sheets;
    for (WORD sheet : SelectedSheets(scope.selection, kCellCommandsSkip)) sheets.push_back({sheet, false, 0, 0});
    // Each range is attached to its shape's element in the list; when a shape has several ranges,
    // the first one found is kept.
    if (AnyTextEntry(r))
        for (const SelectedTextRange& range : SelectionTextRanges(scope.selection, false))
            for (SelectedSheet& s : sheets)
                if (s.sheet == range.item.sheet && !s.range) s = {s.sheet, true, range.start, range.end};
    // Shapes form the outer loop, so the first shape has filled every entry before a second one is
    // compared with it.
    for (size_t s = 0; s < sheets.size(); ++s)
        for (DWORD i = 0; i < r.header->count; ++i) {
            ErrorCode e = reading ? ReadCell(&scope.cursor, r, formulas, sheets[s], i, s == 0)
                                  : WriteCell(&scope.cursor, r, formulas, sheets[s], i, scope.log);
            // Stopping ends the run but keeps the cells already written; the undo phase is what
            // takes them back.
            if (e && r.header->stopAtError) return 0;
        }
    return 0;
}

// --- section and row requests ------------------------------------------------

ErrorCode RowOperation(SheetCursor* c, WORD command, RowRequest* request, bool first, UndoLog* log) {
    // Expects the cursor on the shape's sheet. The request is the caller's copy for this one
    // shape, and results are stored in it only when first is set.
    const BYTE section = request->section;
    switch (command) {
    case kCmdAddSection: {
        WORD position = 0, entry = 0;
        const WORD type = GetSectionBlockType(section, &position, &entry);
        // For geometry sections 0xFFFE is passed instead of the looked-up position, so the section
        // really made is read back from the cursor afterwards.
        ErrorCode e = CreateSectionOfBlockType(c, type, IsGeometrySection(section) ? 0xFFFE : position, log);
        if (!e && first) request->section = c->section;
        return e;
    }
    case kCmdDeleteSection:
        if (section == kSectionSingleRows) return ReportError(kErrSectionOperationNotAllowed, nullptr, kLine + __LINE__);
        return DeleteSectionsChecked(c, section, 1, log);
    case kCmdAddRows: {
        if (IsTextSection(section)) return ReportError(kErrRowOperationNotAllowed, nullptr, kLine + __LINE__);
        // Tag 0 asks for the section's own row type (the add-ons append User
        // and Prop rows that way); any other tag must be one the place accepts.
        if (request->rowType == 0) request->rowType = AllowedRowType(section, request->row, 0);
        // A row type is accepted when AllowedRowType gives back the same type; a different answer
        // means the place does not take it.
        if (AllowedRowType(section, request->row, request->rowType) != request->rowType)
            return ReportError(kErrInvalidRowTag, nullptr, kLine + __LINE__);
        // The count is honoured only for the single rows and the named-row sections; elsewhere one
        // request adds one row, whatever count says.
        const bool counted = section == kSectionSingleRows || IsNamedRowSection(section);
        const WORD count = counted ? request->count : 1;
        const WORD sheet = c->sheet;
        // With row 3 and count 3 the rows are asked for at 3, 4 and 5, while kLastRow stays as it
        // is, so each row is appended. The first row made is the one reported, and a count of 0
        // reports kNoRow.
        WORD at = request->row, made = kNoRow;
        for (WORD n = 0; n < count; ++n) {
            ErrorCode e = AddSectionRows(c, section, request->rowType, at, nullptr, log);
            // Works on the row where AddSectionRows left the cursor, so no seek may come between
            // the two calls.
            if (!e) e = SetRowDefaults(c, kNoPreviousRowType, nullptr);
            if (e) return e;
            if (made == kNoRow) made = c->row;
            if (at < kLastRow) ++at;
            // The cursor stands on the new row now and has to return to the sheet before the next
            // one is added.
            if ((e = SeekSheet(c, sheet)) != 0) return e;
        }
        if (first) request->row = made;
        return 0;
    }
    case kCmdDeleteRows:
        if (IsTextSection(section)) return ReportError(kErrRowOperationNotAllowed, nullptr, kLine + __LINE__);
        return DeleteRowsChecked(c, section, request->row, request->count, log);
    case kCmdSetRowType: {
        // Tag 0 is not replaced by the section's own type here, unlike when adding rows.
        if (AllowedRowType(section, request->row, request->rowType) != request->rowType)
            return ReportError(kErrInvalidRowTag, nullptr, kLine + __LINE__);
        const WORD sheet = c->sheet;
        ErrorCode e = SeekSheetCell(c, sheet, section, request->row, kNoCell);
        if (e) return ReportError(e, nullptr, kLine + __LINE__);
        // The old type must be taken before ChangeRowType, as it decides how many formulas are
        // saved.
        const WORD old = c->rowType;
        if (old == request->rowType) return 0;
        // The cells both types have keep their formulas; the others get the
        // new type's defaults.
        const WORD kept = std::min(GetRowCellCount(old), GetRowCellCount(request->rowType));
        std::vector<std::vector<BYTE>> formulas(kept);
        for (BYTE cell = 0; cell < kept; ++cell) {
            DWORD n = 0;
            // A cell that cannot be reached leaves its saved formula empty, and the restoring loop
            // then lets the default stand.
            if (SeekSheetCell(c, sheet, section, request->row, cell) != 0) continue;
            if (const BYTE* f = CursorCellPart(c, kPartFormula, &n)) formulas[cell].assign(f, f + n);
        }
        if ((e = ChangeRowType(c, section, request->row, request->rowType, log)) != 0) return e;
        if ((e = SeekSheetCell(c, sheet, section, request->row, kNoCell)) != 0) return e;
        // The defaults must go in before the saved formulas are put back, or they would overwrite
        // them.
        if ((e = SetRowDefaults(c, kNoPreviousRowType, nullptr)) != 0) return e;
        for (BYTE cell = 0; cell < kept && !e; ++cell)
            if (!formulas[cell].empty()) e = SetCellFormula(c, section, request->row, cell, formulas[cell].data(), nullptr);
        return e;
    }
    default: return ReportError(kErrUnknownCommand, nullptr, kLine + __LINE__);
    }
}

// --- named rows ----------------------------------------------------------------

std::string NameOf(const char (&field)[32]) { return std::string(field, strnlen(field, sizeof field)); }

// Copies at most 31 characters and zeroes the rest, so the field always ends in a zero; longer
// names are cut.
void PutName(char (&field)[32], const char* text) {
    std::memset(field, 0, sizeof field);
    std::memcpy(field, text, strnlen(text, sizeof field - 1));
}

// The row that a 1319 name id stands for on the sheet; kNoRow when it lacks it.
WORD NamedRowOf(BlockRef* store, WORD sheet, BYTE section, WORD nameId) {
    // Held as a long so that the negative answers of the lookups survive. Ids 0 and kLastRow are
    // turned into a row by position; any other id stands for itself, provided the sheet has a
    // position for it.
    long row = nameId;
    if (nameId == 0 || nameId == kLastRow) row = NameRowOfPosition(store, sheet, section, nameId);
    else if (RowPositionOfNameRow(store, sheet, section, nameId) < 0) row = -1;
    return row < 0 ? kNoRow : static_cast<WORD>(row);
}

}  // namespace

ErrorCode CheckCellRequest(const BYTE* record, size_t length, bool formulas) {
    if (!record || length < sizeof(CellRequestHeader)) return ReportError(kErrBadDisk, nullptr, kLine + __LINE__);
    CellRequestHeader h;
    std::memcpy(&h, record, sizeof h);
    const size_t entrySize = formulas ? sizeof(FormulaRequestEntry) : sizeof(ValueRequestEntry);
    // Dividing the space left, rather than multiplying the count, keeps a huge count from
    // overflowing. The subtraction cannot wrap because the length was checked against the header
    // first.
    if (h.count > (length - sizeof h) / entrySize) return ReportError(kErrBadDisk, nullptr, kLine + __LINE__);
    if (!formulas) return 0;
    // All strings are tried before the command starts, so an id that does not open rejects the
    // whole record before any cell is written.
    for (DWORD i = 0; i < h.count; ++i) {
        FormulaRequestEntry entry;
        std::memcpy(&entry, record + sizeof h + i * entrySize, sizeof entry);
        if (entry.text == kNoRequestString) continue;
        BlockRef* text = nullptr;
        const bool held = PoolText(entry.text, &text) != nullptr;
        if (text) ReleaseStringBlock(&text, false);
        if (!held) return ReportError(kErrBadDisk, nullptr, kLine + __LINE__);
    }
    return 0;
}

WORD CellFormulasCommand(ActionContext* context, void* parameter) { return CellCommand(context, parameter, true); }
WORD CellValuesCommand(ActionContext* context, void* parameter) { return CellCommand(context, parameter, false); }

WORD RowsCommand(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    const WORD phase = context->phase;
    const WORD command = context->commandId;
    if (phase == kPhaseDescribe) {
        DescribeCommand(parameter, sizeof(RowRequest), kDescribeRepeatable, 0);
        return 0;
    }
    if (phase == kPhaseUndo) return UndoCommand(context);
    // The operand phase reads something only for kCmdSetRowType; for the other commands served
    // here it does nothing.
    if (phase != kPhaseDo && phase != kPhaseRedo && !(phase == kPhaseOperand && command == kCmdSetRowType)) return 0;
    if (!parameter || RecordSize(parameter) < sizeof(RowRequest)) return ReportError(kErrBadDisk, nullptr, kLine + __LINE__);
    RowRequest request;
    std::memcpy(&request, parameter, sizeof request);
    CommandScope scope(context);
    if (!scope.open) return 0;
    const std::vector<WORD> sheets = SelectedSheets(scope.selection, kRowCommandsSkip);
    if (phase == kPhaseOperand) {  // the row type of the first shape's row
        if (sheets.empty()) return 0;
        ErrorCode e = SeekSheetCell(&scope.cursor, sheets[0], request.section, request.row, kNoCell);
        if (e) return ReportError(e, nullptr, kLine + __LINE__);
        request.rowType = scope.cursor.rowType;
        std::memcpy(parameter, &request, sizeof request);
        return 0;
    }
    // Stands in when the action has no undo unit, so a run that fails halfway can still be rolled
    // back.
    UndoLog temporary;
    UndoLog* log = scope.log ? scope.log : &temporary;
    // Taken on entry so that a failure undoes this command's steps and keeps what the same log
    // already held.
    const int mark = UndoMarkOf(log);
    RowRequest result = request;
    ErrorCode e = 0;
    for (size_t s = 0; s < sheets.size() && !e; ++s) {
        e = SeekSheet(&scope.cursor, sheets[s]);
        // Each shape starts from the original request, because RowOperation changes its copy: a
        // tag of 0 resolved for the first shape is resolved afresh for the next.
        RowRequest step = request;
        if (!e) e = RowOperation(&scope.cursor, command, &step, s == 0, log);
        if (s == 0) result = step;
    }
    if (e) {
        // One failing shape takes back the changes to the shapes before it too. The section or row
        // reported for the first shape is then gone, so the record gets the none value instead.
        RollBackToMark(log, mark, &scope.cursor);
        if (command == kCmdAddSection) result.section = kNoSection;
        if (command == kCmdAddRows) result.row = kNoRow;
    }
    std::memcpy(parameter, &result, sizeof result);
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}

namespace {

// The frame of 1477 and 1319: the phases, the record check, the section
// check, and a step per selected shape whose first failure is kept in the
// record; with roll-back asked it undoes the run and ends the command.
template <class Request, class Step>
WORD NamedRowFrame(ActionContext* context, void* parameter, bool reads, DWORD set, DWORD clear, size_t idOffset,
                   Step step) {
    // The id field the command fills (packed: written bytewise).
    auto clearId = [idOffset](Request& r) {
        std::memcpy(reinterpret_cast<BYTE*>(&r) + idOffset, &kNoRow, sizeof kNoRow);
    };
    if (!context) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    const WORD phase = context->phase;
    if (phase == kPhaseDescribe) {
        DescribeCommand(parameter, sizeof(Request), set, clear);
        return 0;
    }
    if (phase == kPhaseUndo) return UndoCommand(context);
    if (phase != kPhaseDo && phase != kPhaseRedo && !(reads && phase == kPhaseOperand)) return 0;
    if (!parameter || RecordSize(parameter) < sizeof(Request)) return ReportError(kErrBadDisk, nullptr, kLine + __LINE__);
    Request request;
    std::memcpy(&request, parameter, sizeof request);
    // Cleared before the section check, so the record never hands back an error or id from an
    // earlier run.
    request.firstError = 0;
    clearId(request);
    ErrorCode result = 0;
    if (!IsNamedRowSection(request.section)) {
        result = request.firstError = ReportError(kErrNoNamedRows, nullptr, kLine + __LINE__);
    } else if (CommandScope scope(context); scope.open) {
        UndoLog temporary;
        UndoLog* log = scope.log ? scope.log : &temporary;
        const int mark = UndoMarkOf(log);
        for (WORD sheet : SelectedSheets(scope.selection, kRowCommandsSkip)) {
            const ErrorCode e = step(scope, request, sheet, log);
            // A failing shape does not stop the others. Without rollBack the error stays in the
            // record, the command returns 0 and the shapes that succeeded keep their change.
            if (!e) continue;
            if (!request.firstError) request.firstError = e;
            if (request.rollBack) {
                RollBackToMark(log, mark, &scope.cursor);
                clearId(request);
                result = e;
                break;
            }
        }
    }
    std::memcpy(parameter, &request, sizeof request);
    return result;
}

}  // namespace

WORD AddNamedRowCommand(ActionContext* context, void* parameter) {
    return NamedRowFrame<NamedRowRequest>(
        context, parameter, false, kDescribeRepeatable, 0, offsetof(NamedRowRequest, newRow),
        [](CommandScope& scope, NamedRowRequest& request, WORD sheet, UndoLog* log) -> ErrorCode {
            const std::string name = NameOf(request.name);
            ErrorCode e = SeekSheet(&scope.cursor, sheet);
            // Tag 0: the section's own row type, as for unnamed rows.
            if (request.rowType == 0) request.rowType = AllowedRowType(request.section, kLastRow, 0);
            if (!e) e = AddSectionRows(&scope.cursor, request.section, request.rowType, kLastRow, name.c_str(), log);
            if (!e) e = SetRowDefaults(&scope.cursor, kNoPreviousRowType, nullptr);
            // Reports the first shape that succeeded: if the first of three fails and no roll-back
            // is asked, the second one's row is given.
            if (!e && request.newRow == kNoRow) request.newRow = scope.cursor.row;
            return e;
        });
}

WORD NameRowCommand(ActionContext* context, void* parameter) {
    // The step is not told the phase, so it is worked out here, with a null context left for the
    // frame to report.
    const bool reading = context && context->phase == kPhaseOperand;
    DocumentRecord* document = context ? context->document : nullptr;
    // Lives outside the step because it carries over from shape to shape; the frame finishes its
    // calls before this function returns, so capturing it by reference holds.
    bool found = false;
    return NamedRowFrame<RowNameRequest>(
        context, parameter, true, 0, kDescribeRepeatable, offsetof(RowNameRequest, handled),
        [&](CommandScope& scope, RowNameRequest& request, WORD sheet, UndoLog* log) -> ErrorCode {
            const WORD row = NamedRowOf(scope.store, sheet, request.section, request.nameId);
            if (reading) {  // the first shape with the row names it; a later one without it is noted
                // Only shapes that come after the one supplying the name are noted; those before
                // it that lack the row leave no mark.
                if (row == kNoRow && found) request.state |= kNameStateShapeLacksRow;
                if (row == kNoRow || found) return 0;
                found = true;
                request.handled = row;
                // Zeroed first, so the name comes out empty if the lookup writes nothing.
                char text[32] = {};
                GetUserNameText(document, row, text, sizeof text);
                PutName(request.name, text);
                return 0;
            }
            if (row == kNoRow) return ReportError(kErrNoSuchRow, nullptr, kLine + __LINE__);
            const std::string name = NameOf(request.name);
            WORD renamed = kNoRow;
            ErrorCode e = SeekSheet(&scope.cursor, sheet);
            if (!e) e = SetListRowName(&scope.cursor, request.section, row, name.c_str(), &renamed, log);
            // The id handed back is the one SetListRowName gives, not the row that was looked up,
            // and it comes from the first shape renamed.
            if (!e && request.handled == kNoRow) request.handled = renamed;
            return e;
        });
}

// Returns a static table that the caller must not free; count may be null. RowsCommand stands for
// five commands and tells them apart by the context's commandId.
const CommandTableRecord* FormulaEngineCommandRecords(int* count) {
    static const CommandTableRecord kRecords[] = {
        {kCmdSetCellFormulas, &CellFormulasCommand}, {kCmdSetCellValues, &CellValuesCommand},
        {kCmdAddSection, &RowsCommand},              {kCmdDeleteSection, &RowsCommand},
        {kCmdAddRows, &RowsCommand},                 {kCmdDeleteRows, &RowsCommand},
        {kCmdSetRowType, &RowsCommand},              {kCmdAddNamedRow, &AddNamedRowCommand},
        {kCmdNameRow, &NameRowCommand},              {kCmdSheetDebug, &SheetDebugHandler},
    };
    if (count) *count = static_cast<int>(sizeof kRecords / sizeof kRecords[0]);
    return kRecords;
}
