/*
 * Implements the automation object for one sheet cell: a static table maps properties and methods
 * to handlers, which call a worker and hand its error to EndWith. Formulas, numeric results, row
 * names and glue travel as fixed-layout byte records through the object's session, whose selection
 * must hold the cell's shape. Units, errors, names and formatted text are read straight from the
 * sheet store. Formula and result access to later rows of text sections narrows the session's
 * selection first and restores it afterwards. Creation reuses a live object for the same cell when
 * there is one.
 */
#include "automation/shapes/cell_object.h"

#include <cmath>
#include <cstring>
#include <iterator>
#include <new>
#include <string>

#include "automation/application/automation_session.h"
#include "automation/base/request_codes.h"
#include "automation/shapes/cell_glue.h"
#include "automation/base/reference_store.h"
#include "automation/road/document_walks.h"
#include "automation/events/events.h"
#include "automation/base/member_results.h"
#include "automation/base/model_objects.h"
#include "automation/base/object_types.h"
#include "automation/road/request_context.h"
#include "automation/road/request_records.h"
#include "automation/shapes/selection_object.h"
#include "automation/shapes/shapes_collection.h"
#include "automation/text/text_ranges.h"
#include "core/base/app_control_block.h"
#include "core/base/errors.h"
#include "core/store/string_block.h"
#include "document/document_links.h"
#include "formula/compile/cell_reference_names.h"
#include "formula/events/event_cells.h"
#include "formula/recalc/cell_text.h"
#include "formula/recalc/cell_values_read.h"
#include "formula/values/value_record.h"
#include "model/glue/connection_points.h"
#include "model/masters/sheet_styles.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/structure/change_notices.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "text/units.h"

namespace {

// The deferred actions run and the error raised: how every member ends.
constexpr WORD kErrNoStore = kErrAutoQueueFailed;  // 1201 "An exception occurred."
constexpr WORD kStyleChanged = 0x2004;
constexpr BYTE kBlankUnit = 0x20;
constexpr BYTE kUnitFlagsCode = 32;
constexpr WORD kEntryWrite = 0x200;
constexpr WORD kObjectTypeShape = 17;

// The cell records (52 bytes for formulas, 58 for values).
constexpr size_t kCellForce = 14, kCellAnswer = 18, kCellCount = 38, kCellRow = 42, kCellSection = 44,
                 kCellColumn = 45, kCellUnit = 46, kCellSecondUnit = 47, kCellFlags = 48, kCellText = 50,
                 kCellValue = 50;
// The two layouts differ from offset 50 on: a string id of 2 bytes ends the formula record at 52,
// a double of 8 bytes ends the value record at 58.
constexpr WORD kFormulaRecordSize = 52, kResultRecordSize = 58;
// The row name record (47 bytes).
constexpr size_t kRowNameSection = 2, kRowNameRow = 3, kRowNameOne = 5, kRowNameFlags = 9, kRowNameText = 11,
                 kRowNameAnswer = 45;
// The 32-byte name field starts at 11 and ends at 43; the answer word at 45 closes the record at
// 47.
constexpr WORD kRowNameRecordSize = 47;
constexpr size_t kRowNameField = 32;
// The text range record (36 bytes): the reference at 6, the range at 28.
constexpr size_t kRangeReference = 6, kRangeFirst = 28, kRangeEnd = 32;
constexpr WORD kRangeRecordSize = 36;

// The page cells that give the placeholder units.
constexpr WORD kPagePropertiesRow = 10;
constexpr BYTE kCellPageScale = 4, kCellDrawingScale = 5;
constexpr BYTE kDrawingUnits = 0x40, kPageUnits = 0x3F, kTextUnits = 0x30;
// Cells of the style masks.
constexpr WORD kLineFormatRow = 2, kFillFormatRow = 3, kTextBlockRow = 11;
constexpr DWORD kTextMask = 0x4000004, kFillMask = 0x2000002, kLineMask = 0x1000001;
constexpr BYTE kCellControlType = kCellCtlType;

// The void pointer is an AutomationObject pointer, so it has to become that type before the
// downcast; a direct cast to CellObject would skip any base offset.
CellObject* Self(void* o) { return static_cast<CellObject*>(static_cast<AutomationObject*>(o)); }

// ---- Requests of the cell ----

void PutCellAddress(BYTE* record, const CellRef& cell) {
    PutRecordDword(record + kCellCount, 1);
    PutRecordWord(record + kCellRow, cell.row);
    record[kCellSection] = cell.section;
    record[kCellColumn] = cell.cell;
}

bool IsTextRowSection(BYTE section) { return section >= kSectionChar && section <= kSectionTabs; }

// A Char, Para or Tabs row other than the first makes its text the
// session's text selection (739); *reselect then asks for the shape back.
WORD PrepareTextRowRange(CellObject* o, bool* reselect) {
    *reselect = false;
    const CellRef& cell = o->Cell();
    if (!IsTextRowSection(cell.section) || cell.row == 0 || cell.row == 0xFFFF) return 0;
    const ObjectReference& ref = o->Reference();
    DocumentRecord* document = o->OwnDocument();
    if (!document) return kErrNoStore;
    const ObjectRef shape{DocumentHandleOf(document), ref.kind, ref.index, 0xFFFF, ref.shapeId, 0};
    LONG first = 0, last = 0;
    // A failure up to here returns with *reselect still false, since the session's selection has
    // not been touched.
    if (WORD e = RunBounds(&shape, cell.section, cell.row, &first, &last)) return e;
    BYTE record[kRangeRecordSize] = {};
    ObjectReference aimed = ref;
    aimed.selectClear = aimed.selectAction = 0;
    std::memcpy(record + kRangeReference, &aimed, sizeof aimed);
    PutRecordWord(record + kRangeReference, 0);
    PutRecordDword(record + kRangeReference + 2, 0);
    PutRecordDword(record + kRangeFirst, static_cast<DWORD>(first));
    PutRecordDword(record + kRangeEnd, static_cast<DWORD>(last));
    *reselect = true;
    // The flag is already set when the request goes out, so even a failed one is followed by a
    // reselect.
    return o->SendRequest(kReqSelectText, kKindRun, record, sizeof record);
}

// The member's error, else the reselect's.
WORD AfterTextRow(CellObject* o, bool reselect, WORD error) {
    if (!reselect) return error;
    // The shape is selected again even after a failed member, or the session's next request would
    // act on the text range.
    const WORD e = o->Reselect();
    return error ? error : e;
}

// A string of the application's pool that the formula command reads or fills.
struct PoolString {
    WORD id = 0xFFFF;
    ~PoolString() {
        if (id != 0xFFFF) DeleteStringById(AppStoreOwner(), id);
    }
    bool Make(const char* text) {
        BlockRef* block = nullptr;
        if (!NewString(&block, AppStoreOwner(), text) || !block) return false;
        id = GetBlockId(block);
        // Just the block pointer is let go here; the string stays in the pool under its id until
        // the destructor deletes it. An id of 0xFFFF means that nothing is owned.
        ReleaseStringBlock(&block, false);
        return true;
    }
};

WORD GetCellFormula(CellObject* o, std::string* text) {
    PoolString block;
    // The pool string is made before the text range is selected, so running out of memory can
    // return at once with no selection to restore.
    if (!block.Make("")) return kErrAutoNoMemory;
    bool reselect = false;
    WORD e = PrepareTextRowRange(o, &reselect);
    BYTE record[kFormulaRecordSize] = {};
    PutCellAddress(record, o->Cell());
    record[kCellUnit] = record[kCellSecondUnit] = kBlankUnit;
    PutRecordWord(record + kCellText, block.id);
    if (!e) e = o->SendRequest(kReqFormula, kKindRead, record, sizeof record);
    if (!e) {
        const WORD answered = RecordWord(record + kCellText);
        *text = StringBlockText(AppStoreOwner(), answered);
        // The command may answer with another string's id than the one it was given. The text has
        // been copied by now, so that string is deleted here, while the original goes with the
        // PoolString; the test keeps the original from being deleted twice.
        if (answered != block.id) DeleteStringById(AppStoreOwner(), answered);
    }
    return AfterTextRow(o, reselect, e);
}

// Style cells: the style's users take the change.
WORD PropagateStyleCellChange(CellObject* o) {
    DocumentRecord* document = o->OwnDocument();
    if (!document) return kErrNoStore;
    const CellRef& cell = o->Cell();
    FireObjectEvent(document, kContainerDocument, o->Reference().index, cell.sheet, kStyleChanged, true);
    // The mask narrows the update to one group of formats: Char, Para, Tabs and text block cells
    // give kTextMask, the fill row kFillMask, the line row kLineMask. Cells elsewhere pass 0, and
    // PropagateStyleChange is still called.
    DWORD mask = 0;
    if (IsTextRowSection(cell.section) || (cell.section == kSectionSingleRows && cell.row == kTextBlockRow))
        mask = kTextMask;
    else if (cell.section == kSectionSingleRows && cell.row == kFillFormatRow)
        mask = kFillMask;
    else if (cell.section == kSectionSingleRows && cell.row == kLineFormatRow)
        mask = kLineMask;
    const WORD e = PropagateStyleChange(document, cell.sheet, mask);
    FlushAllChangesChecked();
    return e;
}

bool IsStyleCell(CellObject* o) { return o->Reference().kind == kContainerDocument; }

WORD PutCellFormula(CellObject* o, BSTR formula, DWORD force) {
    bool reselect = false;
    WORD e = PrepareTextRowRange(o, &reselect);
    // A null BSTR is no error and goes on without a conversion; a null result for a BSTR that is
    // not null is reported as out of memory.
    char* ansi = !e && formula ? WideToAnsiAlloc(formula) : nullptr;
    if (!e && formula && !ansi) e = kErrAutoNoMemory;
    PoolString block;
    if (!e && !block.Make(ansi ? ansi : "")) e = kErrAutoNoMemory;
    FreeAnsiText(ansi);
    if (!e) {
        BYTE record[kFormulaRecordSize] = {};
        PutRecordDword(record + kCellForce, force);
        PutCellAddress(record, o->Cell());
        record[kCellUnit] = record[kCellSecondUnit] = kBlankUnit;
        PutRecordWord(record + kCellFlags, kEntryWrite);
        PutRecordWord(record + kCellText, block.id);
        e = o->SendRequest(kReqFormula, kKindRun, record, sizeof record);
        // The command's own error is a second one, held in the answer word, and is read once the
        // sending itself has succeeded.
        if (!e) e = RecordWord(record + kCellAnswer);
    }
    // The style's users are updated after the write has succeeded and before the shape is selected
    // again.
    if (!e && IsStyleCell(o)) e = PropagateStyleCellChange(o);
    return AfterTextRow(o, reselect, e);
}

WORD GetCellResult(CellObject* o, BYTE unit, double* value, WORD* flags) {
    *value = 0;
    // Both outputs are zeroed first, so a handler that stores the value before it raises the error
    // hands out 0 and not garbage.
    if (flags) *flags = 0;
    bool reselect = false;
    WORD e = PrepareTextRowRange(o, &reselect);
    BYTE record[kResultRecordSize] = {};
    PutCellAddress(record, o->Cell());
    record[kCellUnit] = unit;
    if (!e) e = o->SendRequest(kReqResult, kKindRead, record, sizeof record);
    if (!e) {
        std::memcpy(value, record + kCellValue, sizeof *value);
        if (flags) *flags = RecordWord(record + kCellFlags);
    }
    return AfterTextRow(o, reselect, e);
}

WORD PutCellResult(CellObject* o, const VARIANT* units, double value, DWORD force) {
    bool reselect = false;
    WORD e = PrepareTextRowRange(o, &reselect);
    BYTE unit = 0;
    // A unit that cannot be resolved stops the write, but the text range may already be selected,
    // so the error runs on to AfterTextRow instead of returning here.
    if (!e) e = o->UnitFromVariant(units, &unit);
    if (!e) {
        BYTE record[kResultRecordSize] = {};
        PutRecordDword(record + kCellForce, force);
        PutCellAddress(record, o->Cell());
        record[kCellUnit] = record[kCellSecondUnit] = unit;
        PutRecordWord(record + kCellFlags, kEntryWrite);
        std::memcpy(record + kCellValue, &value, sizeof value);
        e = o->SendRequest(kReqResult, kKindRun, record, sizeof record);
        if (!e) e = RecordWord(record + kCellAnswer);
    }
    if (!e && IsStyleCell(o)) e = PropagateStyleCellChange(o);
    return AfterTextRow(o, reselect, e);
}

// ---- Direct reads of the sheet ----

// A cursor on the cell's sheet for the time of a read.
struct SheetRead {
    BlockRef* store = nullptr;
    SheetCursor cursor{};
    bool open = false;
    WORD error = 0;
    // The error field covers both a store that does not open and a sheet that is not found, so
    // callers test it once before reading. The open flag is separate, because a failed seek leaves
    // a cursor that the destructor must still release.
    SheetRead(CellObject* o, WORD sheet) {
        error = o->OpenStore(&store);
        if (error) return;
        InitSheetCursor(&cursor, store, 0);
        open = true;
        if (SeekSheet(&cursor, sheet)) error = kErrReqSheet;
    }
    ~SheetRead() {
        if (open) ReleaseSheetCursor(&cursor);
        ReleaseSheet(&store);
        ClearErrorTrace();
    }
    // The value's unit code (its tag); 0 for a cell without value.
    BYTE Tag(BYTE section, WORD row, BYTE cell) {
        ValueRecord v;
        InitValue(&v);
        const BYTE tag = ReadCellValue(&cursor, section, row, cell, &v) == 0 ? v.tag : BYTE{0};
        FreeValue(&v);
        return tag;
    }
    double Number(BYTE section, WORD row, BYTE cell) { return ReadCellNumber(&cursor, section, row, cell); }
};

WORD GetCellUnits(CellObject* o, BYTE* code) {
    *code = 0;
    const CellRef& cell = o->Cell();
    SheetRead read(o, cell.sheet);
    if (read.error) return read.error;
    *code = read.Tag(cell.section, cell.row, cell.cell);
    // A code other than the three placeholders is the answer as it stands. A placeholder is
    // resolved with the help of sheet 0, whose two scale cells carry the page and drawing units in
    // their value tags.
    if (*code != kDrawingUnits && *code != kPageUnits && *code != kTextUnits) return 0;
    if (SeekSheet(&read.cursor, 0)) return kErrReqSheet;
    // ResolveUnitCode is given just the code, so the page's units are put into the shared defaults
    // for that one call and the earlier ones restored straight after. No return may come between
    // the two SetDefaultUnits calls, or this page's units would stay in force for other callers.
    const DefaultUnits kept = GetDefaultUnits();
    DefaultUnits now = kept;
    now.page = read.Tag(kSectionSingleRows, kPagePropertiesRow, kCellPageScale);
    now.drawing = read.Tag(kSectionSingleRows, kPagePropertiesRow, kCellDrawingScale);
    SetDefaultUnits(now);
    *code = ResolveUnitCode(*code);
    SetDefaultUnits(kept);
    return 0;
}

WORD GetCellError(CellObject* o, BYTE* kind) {
    *kind = 0;
    const CellRef& cell = o->Cell();
    // The error state is read from the stored value through the cursor, with no request and so no
    // text range to set up or undo.
    SheetRead read(o, cell.sheet);
    if (read.error) return read.error;
    *kind = GetCellValueByte(&read.cursor, cell.section, cell.row, cell.cell);
    return 0;
}

WORD GetCellResultStr(CellObject* o, const VARIANT* units, std::string* text) {
    BYTE unit = 0;
    // Units are resolved before the selection is touched, so a unit that is refused can return
    // directly.
    if (WORD e = o->UnitFromVariant(units, &unit)) return e;
    bool reselect = false;
    WORD e = PrepareTextRowRange(o, &reselect);
    if (!e) {
        const CellRef& cell = o->Cell();
        SheetRead read(o, cell.sheet);
        e = read.error;
        char buffer[512] = {};
        if (!e)
            e = GetCellTextBuffer(&read.cursor, cell.section, cell.row, cell.cell, kCellValueOrSlot,
                                  rsvd_appcb.MeasurementDigits_SheetVal, unit,
                                  static_cast<WORD>(rsvd_appcb.MeasurementFlags_SheetVal | 0x100), buffer,
                                  sizeof buffer);
        if (!e) *text = buffer;
    }
    return AfterTextRow(o, reselect, e);
}

WORD GetCellName(CellObject* o, bool universal, std::string* text) {
    BlockRef* store = nullptr;
    if (WORD e = o->OpenStore(&store)) return e;
    char buffer[128] = {};
    const WORD e = CellRefToText(store, o->Cell(), o->Cell().sheet, !universal, buffer, sizeof buffer);
    ReleaseSheet(&store);
    ClearErrorTrace();
    *text = buffer;
    return e;
}

// The row as the object model numbers it: User and Prop rows by position.
WORD ShownRow(CellObject* o) {
    const CellRef& cell = o->Cell();
    // The two special row values both show as 0xFFFF, which a VT_I2 result gives out as -1. A
    // store that does not open and a named row without a position end the same way, so the caller
    // sees a row number and no error.
    if (cell.row == 0xFFFF) return 0xFFFF;
    if (cell.row == 0xFFFE) return 0xFFFF;
    if (cell.section != kSectionUser && cell.section != kSectionProp) return cell.row;
    BlockRef* store = nullptr;
    if (o->OpenStore(&store)) return 0xFFFF;
    const long position = RowPositionOfNameRow(store, cell.sheet, cell.section, cell.row);
    ReleaseSheet(&store);
    ClearErrorTrace();
    return position < 0 ? WORD{0xFFFF} : static_cast<WORD>(position);
}

WORD TriggerCell(CellObject* o) {
    BlockRef* store = nullptr;
    if (WORD e = o->OpenStore(&store)) return e;
    const CellRef& cell = o->Cell();
    const WORD e = TriggerSheetCell(store, cell.sheet, cell.section, cell.row, cell.cell, true, nullptr);
    ReleaseSheet(&store);
    FlushAllChangesChecked();
    return e;
}

// ---- Row names ----

WORD GetRowName(CellObject* o, std::string* name) {
    BYTE record[kRowNameRecordSize] = {};
    record[kRowNameSection] = o->Cell().section;
    PutRecordWord(record + kRowNameRow, o->Cell().row);
    PutRecordDword(record + kRowNameOne, 1);
    const WORD e = o->SendRequest(kReqRowName, kKindRead, record, sizeof record);
    // The length stops at 31 characters even if the field holds no terminator, so the read cannot
    // run on into the answer word at 45.
    if (!e) name->assign(reinterpret_cast<const char*>(record + kRowNameText),
                         strnlen(reinterpret_cast<const char*>(record + kRowNameText), kRowNameField - 1));
    return e;
}

WORD PutRowName(CellObject* o, BSTR text) {
    char name[kRowNameField];
    if (!AnsiFieldFits(text, name, sizeof name)) return kErrAutoTextTooLong;
    BYTE record[kRowNameRecordSize] = {};
    record[kRowNameSection] = o->Cell().section;
    PutRecordWord(record + kRowNameRow, o->Cell().row);
    PutRecordDword(record + kRowNameOne, 1);
    PutRecordWord(record + kRowNameFlags, kEntryWrite);
    std::memcpy(record + kRowNameText, name, sizeof name);
    const WORD e = o->SendRequest(kReqRowName, kKindRun, record, sizeof record);
    // The answer word gives the row after the change. The object follows it, as later requests
    // address the cell by its stored row and would otherwise point at the old one.
    if (!e) o->MoveToRow(RecordWord(record + kRowNameAnswer));
    return e;
}

// ---- Glue ----

// The object behind a dispatch argument when it is one of the model's own of the type.
AutomationObject* OwnObject(IDispatch* d, DWORD type) {
    if (!d) return nullptr;
    ObjectLinkInterface* link = nullptr;
    // An object that does not answer IID_ObjectLink is not one of the model's own and gives null,
    // as a wrong type does. The pointer found is used after link is released, and the callers do
    // not release it, so it must not be kept beyond the call that holds the argument.
    if (FAILED(d->QueryInterface(IID_ObjectLink, reinterpret_cast<void**>(&link))) || !link) return nullptr;
    AutomationObject* found = link->IsObjectType(type) ? link->GetObject() : nullptr;
    link->Release();
    return found;
}

bool SamePart(const ObjectReference& a, const ObjectReference& b) {
    // The shape is not compared: glue joins two shapes, so just document, container kind and index
    // have to agree.
    return a.document == b.document && a.kind == b.kind && a.index == b.index;
}

// The reference of a Shape object: what its session's selection holds (the
// select request read), and its type (the shape-info request).
constexpr size_t kInfoReference = 6, kInfoType = 28;
constexpr WORD kInfoRecordSize = 76;
bool ReadShapeReference(CellObject* o, AutomationObject* shape, ObjectReference* reference, WORD* type) {
    ObjectReference read;
    // The target's own session is asked for its selection, while the shape info below goes through
    // the source cell's session. A shape id of 0xFFFF counts as a failure.
    if (shape->SendRequest(kReqSelectShape, kKindRead, &read, sizeof read) || read.shapeId == 0xFFFF) return false;
    read.subIndex = 0xFFFF;
    read.selectClear = read.selectAction = 0;
    *reference = read;
    BYTE info[kInfoRecordSize] = {};
    std::memcpy(info + kInfoReference, &read, sizeof read);
    if (o->SendRequest(kReqShapeInfo, kKindRun, info, sizeof info)) return false;
    *type = RecordWord(info + kInfoType);
    return true;
}

// The glue of the source cell to the part of the target.
WORD GlueBySource(CellObject* o, WORD part, const CellRef& target, double fx, double fy) {
    const CellRef& source = o->Cell();
    const bool control = source.section == kSectionControls;
    const bool endpoint = source.section == kSectionSingleRows && source.row == kEndpointsRow;
    const bool align = source.section == kSectionSingleRows && source.row == kAlignmentRow;
    // The order of the tests decides the error. An alignment cell glued to a position gives 1203
    // here; glued to a pin it passes this line and gives 1205 on the next, since it works with
    // guides alone.
    if (!control && !endpoint && !(align && part != kGluePartPosition)) return kErrGlueSource;
    if (align && part != kGluePartGuide) return kErrGlueCell;
    if (part == kGluePartNone) return kErrGlueCell;

    SheetRead read(o, source.sheet);
    if (read.error) return read.error;
    GlueSource s;
    s.cell = source;
    GlueList kept{};
    if (part == kGluePartGuide) {
        // s.kept points at the local list, which has to live until BuildGlueTarget returns. When
        // the glue cannot be read, s.kept stays null and the work goes on with nothing to keep.
        if (GetSheetGlueFlags(read.store, source.sheet, &kept) == 0) s.kept = &kept;
        ClearErrorTrace();
        SheetRead guide(o, target.sheet);
        if (guide.error) return guide.error;
        // Cell 2 of the guide row holds the flags that GuideTarget tests with 0x04 for x and 0x08
        // for y. A value of 4 accepts a left alignment and refuses a top one with 1205.
        s.guideFlags = static_cast<WORD>(guide.Number(kSectionSingleRows, 7, 2));
    }
    ControlRow row{};
    if (control) {
        s.mode = kGlueModeControl;
        bool found = false;
        // A row without this cell and a value of 0 both mean that the control takes no glue.
        const double canGlue = ReadCellNumber(&read.cursor, kSectionControls, source.row, kCellCtlCanGlue, &found);
        if (!found || canGlue == 0) return kErrGlueSource;
        s.x = read.Number(kSectionControls, source.row, kCellCtlX);
        s.y = read.Number(kSectionControls, source.row, kCellCtlY);
        row.xCon = static_cast<BYTE>(read.Number(kSectionControls, source.row, kCellCtlXCon));
        row.yCon = static_cast<BYTE>(read.Number(kSectionControls, source.row, kCellCtlYCon));
        row.canGlue = 1;
        row.type = static_cast<BYTE>(read.Number(kSectionControls, source.row, kCellControlType));
    } else if (endpoint) {
        // An end holds on a whole shape (its pin) only with walking glue: the
        // move would refuse it after the request went.
        if (part == kGluePartPin && !HasWalkingGlue(&read.cursor)) return kErrGlueSource;
        // Either coordinate cell stands for its whole end: BeginX and BeginY both glue the begin
        // point, with its x and its y.
        const bool begin = source.cell <= kCellBeginY;
        s.mode = begin ? kGlueModeBegin : kGlueModeEnd;
        s.x = read.Number(kSectionSingleRows, kEndpointsRow, begin ? kCellBeginX : kCellEndX);
        s.y = read.Number(kSectionSingleRows, kEndpointsRow, begin ? kCellBeginY : kCellEndY);
    } else {
        s.mode = kGlueModeAlign;
        s.x = read.Number(kSectionSingleRows, kTransformRow, kCellPinX);
        s.y = read.Number(kSectionSingleRows, kTransformRow, kCellPinY);
    }
    if (part == kGluePartPosition) {
        s.x = fx;
        s.y = fy;
    }
    GlueTarget glue{};
    if (WORD e = BuildGlueTarget(s, part, target, fx, fy, &glue)) return e;
    if (control) {
        BYTE record[68];
        BuildControlGlueRequest(source.sheet, source.row, row, glue, record);
        return o->SendRequest(kReqControlGlue, kKindRun, record, sizeof record);
    }
    if (endpoint) {
        BYTE record[126];
        BuildEndpointGlueRequest(source.sheet, s.mode == kGlueModeBegin, glue, record);
        return o->SendRequest(kReqSizeOneD, kKindRun, record, sizeof record);
    }
    BYTE record[78];
    BuildAlignGlueRequest(source.sheet, glue, record);
    return o->SendRequest(kReqMoveTwoD, kKindRun, record, sizeof record);
}

WORD GlueTo(CellObject* o, IDispatch* argument) {
    auto* target = static_cast<CellObject*>(OwnObject(argument, kObjectTypeCell));
    // The cast above holds because OwnObject has checked for kObjectTypeCell. A null or foreign
    // argument ends as 1204 before its reference is read.
    if (!target || !SamePart(o->Reference(), target->Reference())) return kErrGlueTarget;
    return GlueBySource(o, CellGluePart(target->Cell()), target->Cell(), 0, 0);
}

WORD GlueToPos(CellObject* o, IDispatch* argument, double fx, double fy) {
    AutomationObject* shape = OwnObject(argument, kObjectTypeShape);
    if (!shape) return kErrGlueTarget;
    ObjectReference reference;
    WORD type = 0;
    // ReadShapeReference must stand first: it fills reference and type, which the tests after it
    // read. Types 2 to 4 are accepted.
    if (!ReadShapeReference(o, shape, &reference, &type) || !SamePart(o->Reference(), reference) || type < 2 ||
        type > 4)
        return kErrGlueTarget;
    CellRef whole = kWholeShapeCell;
    whole.sheet = DenormalizeObjectIndex(reference.kind, reference.shapeId);
    return GlueBySource(o, kGluePartPosition, whole, fx, fy);
}

// ---- Members ----

#define MEMBER(name) HRESULT name(void* object, VARIANT* args, UINT, VARIANT* result, EXCEPINFO*)

MEMBER(GetObjectType) {
    (void)args;
    (void)object;
    return ResultI2(result, kObjectTypeCell);
}

MEMBER(GetFormula) {
    (void)args;
    std::string text;
    const WORD e = GetCellFormula(Self(object), &text);
    ResultText(Self(object), result, text.c_str());
    return EndWith(Self(object), e);
}
MEMBER(PutFormula) {
    (void)result;
    // A handler reads the union field that the member's MemberParam type names (VT_BSTR, so
    // bstrVal) and does not check vt itself. Changing a type in the parameter lists therefore
    // needs the same change in the handler.
    return EndWith(Self(object), PutCellFormula(Self(object), args[0].bstrVal, 0));
}
MEMBER(PutFormulaForce) {
    (void)result;
    return EndWith(Self(object), PutCellFormula(Self(object), args[0].bstrVal, 1));
}

MEMBER(GlueToMember) {
    (void)result;
    return EndWith(Self(object), GlueTo(Self(object), args[0].pdispVal));
}
MEMBER(GlueToPosMember) {
    (void)result;
    // The arguments follow the order of kGluePosition. The two numbers reach BuildGlueTarget
    // unscaled and are used as fractions of the box, so 0.5 and 0.5 name its middle.
    return EndWith(Self(object), GlueToPos(Self(object), args[0].pdispVal, args[1].dblVal, args[2].dblVal));
}

MEMBER(GetError) {
    (void)args;
    BYTE kind = 0;
    const WORD e = GetCellError(Self(object), &kind);
    ResultI2(result, kind);
    return EndWith(Self(object), e);
}

// Result gets in the unit of a VARIANT.
WORD ResultIn(CellObject* o, const VARIANT* units, double* value, WORD* flags = nullptr) {
    BYTE unit = 0;
    *value = 0;
    if (WORD e = o->UnitFromVariant(units, &unit)) return e;
    return GetCellResult(o, unit, value, flags);
}

MEMBER(GetResult) {
    double value = 0;
    const WORD e = ResultIn(Self(object), &args[0], &value);
    ResultR8(result, value);
    return EndWith(Self(object), e);
}
MEMBER(PutResult) {
    (void)result;
    return EndWith(Self(object), PutCellResult(Self(object), &args[0], args[1].dblVal, 0));
}
MEMBER(PutResultForce) {
    (void)result;
    return EndWith(Self(object), PutCellResult(Self(object), &args[0], args[1].dblVal, 1));
}

// An empty VARIANT lets the ResultIU writes share PutCellResult with the others, which takes its
// unit from a VARIANT.
const VARIANT kNoUnits = [] {
    VARIANT v;
    VariantInit(&v);
    return v;
}();

MEMBER(GetResultIU) {
    (void)args;
    double value = 0;
    const WORD e = GetCellResult(Self(object), 0, &value, nullptr);
    ResultR8(result, value);
    return EndWith(Self(object), e);
}
MEMBER(PutResultIU) {
    (void)result;
    return EndWith(Self(object), PutCellResult(Self(object), &kNoUnits, args[0].dblVal, 0));
}
MEMBER(PutResultIUForce) {
    (void)result;
    return EndWith(Self(object), PutCellResult(Self(object), &kNoUnits, args[0].dblVal, 1));
}

MEMBER(GetUnits) {
    (void)args;
    BYTE code = 0;
    const WORD e = GetCellUnits(Self(object), &code);
    ResultI2(result, code);
    return EndWith(Self(object), e);
}

HRESULT NameMember(void* object, VARIANT* result, bool universal) {
    std::string text;
    const WORD e = GetCellName(Self(object), universal, &text);
    ResultText(Self(object), result, text.c_str());
    return EndWith(Self(object), e);
}
MEMBER(GetName) {
    (void)args;
    return NameMember(object, result, true);
}
MEMBER(GetLocalName) {
    (void)args;
    return NameMember(object, result, false);
}

MEMBER(PutRowNameMember) {
    (void)result;
    return EndWith(Self(object), PutRowName(Self(object), args[0].bstrVal));
}
MEMBER(GetRowNameMember) {
    (void)args;
    std::string name;
    const WORD e = GetRowName(Self(object), &name);
    ResultText(Self(object), result, name.c_str());
    return EndWith(Self(object), e);
}

MEMBER(GetDocumentMember) {
    (void)args;
    return ResultDispatch(result, Self(object)->GetDocument(0));  // the base ends the member
}

// The Shape of the sheet, or for a style cell the Style: the other is Nothing.
HRESULT OwnerMember(void* object, VARIANT* result, bool style) {
    CellObject* o = Self(object);
    // The result is made null before the test, so asking for the wrong kind of owner ends with a
    // null object and error 0.
    ResultDispatch(result, nullptr);
    if (IsStyleCell(o) != style) return EndWith(o, 0);
    IDispatch* made = nullptr;
    const ModelObjectFactories& f = ModelFactories();
    const WORD e = MakeModelDispatch(style ? f.MakeStyle : f.MakeShape, o->Reference(), &made);
    ResultDispatch(result, e ? nullptr : made);
    return EndWith(o, e);
}
MEMBER(GetShape) {
    (void)args;
    return OwnerMember(object, result, false);
}
MEMBER(GetStyle) {
    (void)args;
    return OwnerMember(object, result, true);
}

MEMBER(GetSection) {
    (void)args;
    ResultI2(result, Self(object)->Cell().section);
    return EndWith(Self(object), 0);
}
MEMBER(GetRow) {
    (void)args;
    ResultI2(result, ShownRow(Self(object)));
    return EndWith(Self(object), 0);
}
MEMBER(GetColumn) {
    (void)args;
    ResultI2(result, Self(object)->Cell().cell);
    return EndWith(Self(object), 0);
}

HRESULT FlagMember(void* object, VARIANT* result, WORD bit) {
    double value = 0;
    WORD flags = 0;
    // kUnitFlagsCode goes where a unit would, and the answer that counts is the flags word, not
    // the value. Flags of 3 make both IsConstant and IsInherited true, flags of 2 just the latter;
    // a failed read gives False along with its error.
    const WORD e = GetCellResult(Self(object), kUnitFlagsCode, &value, &flags);
    ResultBool(result, !e && (flags & bit));
    return EndWith(Self(object), e);
}
MEMBER(GetIsConstant) {
    (void)args;
    return FlagMember(object, result, 1);
}
MEMBER(GetIsInherited) {
    (void)args;
    return FlagMember(object, result, 2);
}

MEMBER(GetResultInt) {
    double value = 0;
    const WORD e = ResultIn(Self(object), &args[0], &value);
    // The half is added away from zero and the truncation below drops the fraction: with rounding
    // 2.5 becomes 3.0 and then 3, and -2.5 becomes -3.0 and then -3. Without it 2.9 gives 2.
    if (args[1].iVal != 0) value += value < 0.0 ? -0.5 : 0.5;
    // Out of range and not a number: the nearest integer that exists.
    const double whole = std::isnan(value) ? 0 : std::trunc(value);
    // The limits are tested before the cast, as converting a double outside the range of LONG is
    // undefined in C++; 3000000000.0 gives 2147483647. The lowest value is written as a difference
    // because 2147483648 does not fit an int before it is negated.
    const LONG n = whole >= 2147483647.0 ? 2147483647 : whole <= -2147483648.0 ? (-2147483647 - 1)
                                                                               : static_cast<LONG>(whole);
    ResultI4(result, e ? 0 : n);
    return EndWith(Self(object), e);
}
MEMBER(PutResultInt) {
    (void)result;
    return EndWith(Self(object), PutCellResult(Self(object), &args[0], static_cast<double>(args[1].lVal), 0));
}
MEMBER(PutResultIntForce) {
    (void)result;
    return EndWith(Self(object), PutCellResult(Self(object), &args[0], static_cast<double>(args[1].lVal), 1));
}

MEMBER(GetResultStr) {
    std::string text;
    const WORD e = GetCellResultStr(Self(object), &args[0], &text);
    ResultText(Self(object), result, text.c_str());
    return EndWith(Self(object), e);
}

MEMBER(Trigger) {
    (void)args;
    (void)result;
    return EndWith(Self(object), TriggerCell(Self(object)));
}


#undef MEMBER

// Getters and methods accept both flags, since automation clients that bind late often cannot tell
// a method call from a property get.
constexpr WORD kGet = INVOKE_FUNC | INVOKE_PROPERTYGET;
constexpr WORD kPut = INVOKE_PROPERTYPUT;
constexpr WORD kCall = INVOKE_FUNC | INVOKE_PROPERTYGET;

const MemberParam kFormula[] = {{"Formula", VT_BSTR, PARAMFLAG_FIN}};
const MemberParam kCellObject[] = {{"CellObject", VT_DISPATCH, PARAMFLAG_FIN}};
const MemberParam kGluePosition[] = {{"SheetObject", VT_DISPATCH, PARAMFLAG_FIN},
                                     {"xPercent", VT_R8, PARAMFLAG_FIN},
                                     {"yPercent", VT_R8, PARAMFLAG_FIN}};
const MemberParam kUnits[] = {{"UnitsNameOrCode", VT_VARIANT, PARAMFLAG_FIN}};
const MemberParam kUnitsValue[] = {{"UnitsNameOrCode", VT_VARIANT, PARAMFLAG_FIN}, {"Value", VT_R8, PARAMFLAG_FIN}};
const MemberParam kValue[] = {{"Value", VT_R8, PARAMFLAG_FIN}};
const MemberParam kRowName[] = {{"RowName", VT_BSTR, PARAMFLAG_FIN}};
const MemberParam kUnitsRound[] = {{"UnitsNameOrCode", VT_VARIANT, PARAMFLAG_FIN}, {"fRound", VT_I2, PARAMFLAG_FIN}};
const MemberParam kUnitsInt[] = {{"UnitsNameOrCode", VT_VARIANT, PARAMFLAG_FIN}, {"Value", VT_I4, PARAMFLAG_FIN}};

#define NONE nullptr, 0
#define ONE(p) p, 1
#define TWO(p) p, 2

// In interface-slot order from slot 7.
const MemberEntry kMembers[] = {
    {"Application", 1, kGet, NONE, VT_DISPATCH, &MemberApplication},
    {"Stat", 11, kGet, NONE, VT_I2, &MemberStat},
    {"ObjectType", 2, kGet, NONE, VT_I2, &GetObjectType},
    {"Formula", 4, kGet, NONE, VT_BSTR, &GetFormula},
    {"Formula", 4, kPut, ONE(kFormula), VT_VOID, &PutFormula},
    {"FormulaForce", 5, kPut, ONE(kFormula), VT_VOID, &PutFormulaForce},
    {"GlueTo", 6, kCall, ONE(kCellObject), VT_VOID, &GlueToMember},
    {"GlueToPos", 7, kCall, kGluePosition, 3, VT_VOID, &GlueToPosMember},
    {"Error", 3, kGet, NONE, VT_I2, &GetError},
    {"Result", 8, kGet, ONE(kUnits), VT_R8, &GetResult},
    {"Result", 8, kPut, TWO(kUnitsValue), VT_VOID, &PutResult},
    {"ResultForce", 9, kPut, TWO(kUnitsValue), VT_VOID, &PutResultForce},
    {"ResultIU", 0, kGet, NONE, VT_R8, &GetResultIU},
    {"ResultIU", 0, kPut, ONE(kValue), VT_VOID, &PutResultIU},
    {"ResultIUForce", 10, kPut, ONE(kValue), VT_VOID, &PutResultIUForce},
    {"Units", 12, kGet, NONE, VT_I2, &GetUnits},
    {"Name", 13, kGet, NONE, VT_BSTR, &GetName},
    {"LocalName", 14, kGet, NONE, VT_BSTR, &GetLocalName},
    {"RowName", 15, kPut, ONE(kRowName), VT_VOID, &PutRowNameMember},
    {"Document", 16, kGet, NONE, VT_DISPATCH, &GetDocumentMember},
    {"Shape", 17, kGet, NONE, VT_DISPATCH, &GetShape},
    {"Style", 18, kGet, NONE, VT_DISPATCH, &GetStyle},
    {"Section", 19, kGet, NONE, VT_I2, &GetSection},
    {"Row", 20, kGet, NONE, VT_I2, &GetRow},
    {"Column", 21, kGet, NONE, VT_I2, &GetColumn},
    {"IsConstant", 22, kGet, NONE, VT_BOOL, &GetIsConstant},
    {"IsInherited", 23, kGet, NONE, VT_BOOL, &GetIsInherited},
    {"ResultInt", 24, kGet, TWO(kUnitsRound), VT_I4, &GetResultInt},
    {"ResultInt", 24, kPut, TWO(kUnitsInt), VT_VOID, &PutResultInt},
    {"ResultIntForce", 25, kPut, TWO(kUnitsInt), VT_VOID, &PutResultIntForce},
    {"ResultStr", 26, kGet, ONE(kUnits), VT_BSTR, &GetResultStr},
    {"Trigger", 27, kCall, NONE, VT_VOID, &Trigger},
    {"RowName", 15, kGet, NONE, VT_BSTR, &GetRowNameMember},
    {"EventList", 28, kGet, NONE, VT_DISPATCH, &MemberEventList},
    {"PersistsEvents", 29, kGet, NONE, VT_BOOL, &MemberPersistsEvents},
};
// With 35 entries from slot 7 the last one sits in slot 41. An entry added or moved in the middle
// shifts the slots after it, and clients bound to the old order would call the wrong member. The
// get and put of one property share a dispatch id but take a slot each; id 0, given to ResultIU,
// is DISPID_VALUE, the default member.
static_assert(std::size(kMembers) == 35);

#undef NONE
#undef ONE
#undef TWO

}  // namespace

const InterfaceTable kCellTable = {&IID_PlexaCell, "IPlexaCell", kMembers, static_cast<UINT>(std::size(kMembers)),
                                   1, 0};

CellObject::CellObject(IUnknown* outer, const ObjectReference& reference, BYTE section, WORD row, BYTE column)
    : DocumentContentObject(outer, &kCellTable, &IID_PlexaCell, kObjectTypeCell), reference_(reference) {
    reference_.selectClear = reference_.selectAction = 0;
    // The sheet number is derived from the reference here, and reference_ and cell_ must both be
    // set before Reselect, which reads them.
    cell_ = {DenormalizeObjectIndex(reference_.kind, reference_.shapeId), row, section, column};
    // An object whose shape cannot be selected is still built, but with its session closed.
    if (GetSessionId() == kNoSession || Reselect()) CloseSession();
}

bool CellObject::IsSameCell(const ObjectReference& reference, BYTE section, WORD row, BYTE column) const {
    // The sheet is not compared, as it follows from the reference. The row compared is the current
    // one, which a row rename may have moved.
    return SameReference(reference, reference_) && cell_.section == section && cell_.row == row &&
           cell_.cell == column;
}

bool CellObject::AcceptsEventCode(WORD code) { return code == kCellEventCode; }

void CellObject::DocumentClosing(DWORD document) {
    // The base class sets the flag when the closing document concerns this object. Comparing the
    // flag before and after clears the reference just once, at that moment, and leaves it alone
    // when the call changes nothing here.
    const bool retired = (GetStateFlags() & kObjectDocumentClosed) != 0;
    DocumentContentObject::DocumentClosing(document);
    if (!retired && (GetStateFlags() & kObjectDocumentClosed)) {
        reference_ = ObjectReference{};
    }
}

WORD CellObject::Reselect() {
    ObjectReference select = reference_;
    // A cell of the page's or master's own sheet selects that sheet, shape 0.
    if (cell_.sheet == 0 && reference_.kind != kContainerDocument) select.shapeId = 0;
    // Clear together with action 2 replaces the selection rather than adding to it. The fields are
    // set on a copy, so reference_ keeps them at zero.
    select.selectClear = 1;
    select.selectAction = 2;
    return SendRequest(kReqSelectShape, kKindRun, &select, sizeof select);
}

DocumentRecord* CellObject::OwnDocument() {
    // Once the document has closed, the stored handle is not looked up again; the workers above
    // turn the null into 1201.
    if (GetStateFlags() & kObjectDocumentClosed) return nullptr;
    return DocumentOfRef(reference_.document);
}

WORD CellObject::OpenStore(BlockRef** store) {
    *store = nullptr;
    if (GetStateFlags() & kObjectDocumentClosed) return kErrNoStore;
    return OpenReferenceStore(reference_, store);
}

namespace {
struct CellKey {
    // The key points at the caller's reference, so it is good just while that call runs.
    const ObjectReference* reference;
    WORD section, row, column;
};
bool IsCellOfKey(AutomationObject* o, const void* key) {
    const auto* k = static_cast<const CellKey*>(key);
    return static_cast<CellObject*>(o)->IsSameCell(*k->reference, static_cast<BYTE>(k->section), k->row,
                                                   static_cast<BYTE>(k->column));
}
}  // namespace

WORD CreateCellObject(const ObjectReference& reference, WORD section, WORD row, WORD column, REFIID iid,
                      IUnknown* outer, void** out) {
    *out = nullptr;
    if (!GetLiveObjectList()) return kErrAutoCannotCreate;
    const CellKey key{&reference, section, row, column};
    WORD e = 0;
    // A true return means that the search has settled the call, with e and *out as its outcome; a
    // new object is made just when it returns false.
    if (ReuseLiveObject(kObjectTypeCell, outer, &IsCellOfKey, &key, iid, out, &e)) return e;
    // With nothrow, a failed allocation arrives at PublishNewObject as a null pointer instead of
    // an exception, which must not cross a COM boundary.
    return PublishNewObject(new (std::nothrow) CellObject(outer, reference, static_cast<BYTE>(section), row,
                                                          static_cast<BYTE>(column)),
                            iid, out);
}

void InstallCellObjectFactories() {
    // ModelFactories gives a shared table of function pointers, which OwnerMember also calls
    // through. Three entries are set here and the others left alone, so this has to run before a
    // cell, shapes or selection object is asked for through the table.
    ModelObjectFactories& f = ModelFactories();
    f.MakeCell = &CreateCellObject;
    f.MakeShapes = &CreateShapesObject;
    f.MakeSelection = &CreateSelectionObject;
}
