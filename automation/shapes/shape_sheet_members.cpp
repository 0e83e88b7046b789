/*
 * Answers a shape's questions about its cells, sections, rows, size and unique id, and carries out
 * the changes to them. Reads mostly walk the session's target store with a sheet cursor or load
 * the shape into a geometry object, while changes to sections, rows and position go out as request
 * records through the shape's own session. Rows have two numberings: callers count positions, the
 * store keeps its own row numbers, and in named sections StoredRowFromRow and RowFromStoredRow
 * translate between them. Most members carry one error word from step to step, so that the first
 * failure skips the rest, and then hand it to RaiseError or EndMember.
 */
#include "automation/shapes/shape_sheet_members.h"

#include <cmath>
#include <cstring>

#include "automation/base/automation_errors.h"
#include "automation/base/request_codes.h"
#include "automation/road/request_records.h"
#include "core/base/errors.h"
#include "core/component/class_table.h"
#include "core/store/object_store.h"
#include "core/text/text_helpers.h"
#include "document/documents/object_guid.h"
#include "drawwin/commands/guide_commands.h"
#include "drawwin/tools/pointer/move_size_object.h"
#include "formula/compile/cell_reference_names.h"
#include "formula/eval/cell_inheritance.h"
#include "geometry/operations/shape_operation.h"
#include "geometry/shapes/geom_shape.h"
#include "geometry/shapes/vertex_list.h"
#include "model/commands/cell_row_commands.h"
#include "model/structure/sheet_tree_walk.h"
#include "platform/com/guid.h"
#include "platform/kernel/handles.h"
#include "sheet/cell_ref.h"
#include "sheet/row_types.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "shell/actions/action_queue.h"

namespace shape_members {

namespace {

// As a SHORT result this reads as -1, which is what AddRow, AddNamedRow and GetRowType answer on
// failure.
constexpr WORD kNone = 0xFFFF;
constexpr WORD kLastPosition = 0xFFFE;  // -2: the last row of a named section
constexpr int kNameField = 32;

// The begin and end cells of a one-dimensional shape (section 1, row 4).
constexpr WORD kRowShapeEnds = 4;
constexpr BYTE kUnitPlainNumber = 32;

// The cell store of the session's target; 1201 without one.
BlockRef* TargetStore(ShapeObject* o, WORD* e) {
    // The store is borrowed from the session: the members use it and do not release it.
    BlockRef* store = o->GetTargetStore(0);
    *e = store ? WORD{0} : kErrAutoException;
    return store;
}

// Keeps the low byte only: 10 stays 10, -1 becomes 255, and 257 would become 1.
BYTE SectionOf(SHORT section) { return static_cast<BYTE>(section & 0xFF); }

}  // namespace

namespace {
// The positions of a named section count in the name list of the sheet that
// supplies the section: the shape's own, else its master's or style's.
template <typename Convert>
WORD InSectionSupplier(ShapeObject* o, BYTE section, Convert convert) {
    // The converter gets the supplier's store and sheet, which may differ from the shape's own, so
    // it must not look the name up in the shape's sheet instead. A missing store, a failed seek
    // and a negative answer from the converter all end as kNoId.
    BlockRef* store = o->GetTargetStore(0);
    if (!store) return kNoId;
    SheetCursor c, holder;
    InitSheetCursor(&c, store, 0);
    // The holder is set up empty because it is released below even when SeekSheet fails and the
    // inherited seek never runs.
    InitSheetCursor(&holder, nullptr, 0);
    long found = -1;
    if (SeekSheet(&c, o->SheetId()) == 0 &&
        SeekInheritedCell(&c, &holder, section, kNoRow, kNoCell, 0, 0) == 0 && holder.store)
        found = convert(holder.store, holder.sheet);
    // Both cursors are released after the converter has run, since it works on the store and sheet
    // that the holder stands on.
    ReleaseSheetCursor(&holder);
    ReleaseSheetCursor(&c);
    ClearErrorTrace();
    return found < 0 ? kNoId : static_cast<WORD>(found);
}
}  // namespace

// Turns a caller's row into the store's. kNoId means there is no such row, or that no row was
// asked for.
WORD StoredRowFromRow(ShapeObject* o, BYTE section, WORD row) {
    if (row == kNoId || section == kNoSection) return kNoId;
    // Outside the named sections both numberings are the same: row 3 is stored row 3. Whether that
    // row exists is not checked here.
    if (!IsNamedRowSection(section)) return row;
    return InSectionSupplier(o, section, [&](BlockRef* store, WORD sheet) -> long {
        // An ordinary position is looked up directly; only -2 needs the walk below.
        if (row != kLastPosition) return NameRowOfPosition(store, sheet, section, row);
        long last = -1;  // the last position: the one after which none follows
        // With three names, positions 0, 1 and 2 answer and position 3 is negative, so the row
        // stored for position 2 is returned. An empty list leaves -1, which the caller turns into
        // kNoId. The bound keeps the WORD counter from wrapping round.
        for (WORD p = 0; p < kLastPosition; ++p) {
            const long stored = NameRowOfPosition(store, sheet, section, p);
            if (stored < 0) break;
            last = stored;
        }
        return last;
    });
}

// The way back, for row numbers that a request leaves in its record. Neither special value is a
// stored row, so both give kNoId before any lookup.
WORD RowFromStoredRow(ShapeObject* o, BYTE section, WORD storedRow) {
    if (storedRow == kNoId || storedRow == kLastPosition) return kNoId;
    if (!IsNamedRowSection(section)) return storedRow;
    return InSectionSupplier(o, section, [&](BlockRef* store, WORD sheet) -> long {
        return RowPositionOfNameRow(store, sheet, section, storedRow);
    });
}

namespace {

// Whether the sheet (only its own rows when local, else through its master
// and styles) has the section, the row (column 255) or the cell.
bool CellExistsStored(ShapeObject* o, BYTE section, WORD storedRow, WORD column, bool local, WORD* e) {
    // The error is set only when the store is missing. A seek that fails just means "not there"
    // and gives false with no error.
    BlockRef* store = TargetStore(o, e);
    if (!store) return false;
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    bool found = false;
    WORD rowType = kNoBlockType;
    const BYTE cell = static_cast<BYTE>(column & 0xFF);
    if (local) {
        // The seek asks for the row, not the cell; whether the cell exists is decided at the end
        // from the row's type.
        found = SeekSheetCell(&c, o->SheetId(), section, storedRow, kNoCell) == 0;
        // The row type is copied out now because the cursor is released before it is used.
        rowType = c.rowType;
    } else if (SeekSheet(&c, o->SheetId()) == 0) {
        SheetCursor holder;
        // The inherited seek leaves the holder on the sheet that supplies the row, so the row type
        // must come from the holder and not from the shape's own cursor.
        found = SeekInheritedCell(&c, &holder, section, storedRow, kNoCell, 0, 0) == 0;
        rowType = holder.rowType;
        ReleaseSheetCursor(&holder);
    }
    ReleaseSheetCursor(&c);
    ClearErrorTrace();
    if (!found) return false;
    // A question about a section or a whole row is answered once the seek has succeeded; there is
    // no cell to count.
    if (cell == kNoCell || storedRow == kNoRow) return true;
    // Cells count from 0: a row type with 4 cells has columns 0 to 3, so column 4 does not exist.
    return GetRowCellCount(rowType) > cell;
}

HRESULT Exists(void* object, VARIANT* result, SHORT section, SHORT row, SHORT column, SHORT local) {
    ShapeObject* o = Self(object);
    // Deferred actions run before the position is translated, so that the lookup sees the sheet as
    // they leave it.
    RunDeferredActions();
    const BYTE s = SectionOf(section);
    const WORD stored = StoredRowFromRow(o, s, static_cast<WORD>(row));
    WORD e = 0;
    // A user row past the list's end exists nowhere.
    const bool missing = static_cast<WORD>(row) != kNoRow && stored == kNone;
    const bool found = !missing && CellExistsStored(o, s, stored, static_cast<WORD>(column), local != 0, &e);
    // The translation of a named row also fails when there is no store, and CellExistsStored was
    // then skipped. Without this check a missing store would pass for a plain False.
    if (missing && !o->GetTargetStore(0)) e = kErrAutoException;
    o->RaiseError(e);
    return ResultBool(result, found);
}

// The text of a name in its 32-byte field; 1214 when it does not fit.
WORD NameField(BSTR name, char (&text)[kNameField]) { return AnsiFieldFits(name, text, kNameField) ? 0 : kErrAutoTextTooLong; }

// A request of the 9-byte section and row record.
WORD RowRequestOf(ShapeObject* o, WORD code, WORD kind, RowRequest* record) {
    // The record works both ways: after the request AddSection reads the section from it,
    // AddRowsOf the row and ReadRowType the row type.
    return o->SendRequest(code, kind, record, sizeof *record);
}

}  // namespace

// ---- Cells ----

#define MEMBER(name) HRESULT name(void* object, VARIANT* args, UINT, VARIANT* result, EXCEPINFO*)

// Finds a cell by name. The parsed row goes to MakeCellDispatch as it is, whereas GetCellsSRC
// first has to translate a position.
MEMBER(GetCells) {
    ShapeObject* o = Self(object);
    IDispatch* made = nullptr;
    WORD e = 0;
    BlockRef* store = TargetStore(o, &e);
    char name[kNameField] = {};
    // The name is converted only when a store was found, so the missing store is the error
    // reported if both are wrong.
    if (!e) e = NameField(args[0].bstrVal, name);
    CellRef ref{};
    if (!e && ParseCellRef(store, name, o->SheetId(), &ref) != 0) e = kErrAutoBadParameter;
    ClearErrorTrace();
    // Both kNoSheetId and the shape's own id are accepted; a name that leads to another sheet is a
    // bad parameter, since the Cell is made on this shape's reference.
    if (!e && ref.sheet != kNoSheetId && ref.sheet != o->SheetId()) e = kErrAutoBadParameter;
    if (!e) e = MakeCellDispatch(o->Reference(), ref.section, ref.row, ref.cell, &made);
    o->EndMember(e);
    return ResultDispatch(result, e ? nullptr : made);
}

MEMBER(GetCellsSRC) {
    ShapeObject* o = Self(object);
    RunDeferredActions();
    const BYTE section = SectionOf(args[0].iVal);
    // A position that has no stored row is not refused here: kNoId goes on to MakeCellDispatch,
    // and whatever error that returns is raised.
    const WORD row = StoredRowFromRow(o, section, static_cast<WORD>(args[1].iVal));
    IDispatch* made = nullptr;
    const WORD e = MakeCellDispatch(o->Reference(), section, row, static_cast<WORD>(args[2].iVal), &made);
    o->RaiseError(e);
    return ResultDispatch(result, made);
}

// The -1 for row and column means "none given", so the question stops at the section. GetRowExists
// does the same with the column alone.
MEMBER(GetSectionExists) { return Exists(object, result, args[0].iVal, -1, -1, args[1].iVal); }
MEMBER(GetRowExists) { return Exists(object, result, args[0].iVal, args[1].iVal, -1, args[2].iVal); }
MEMBER(GetCellsSRCExists) { return Exists(object, result, args[0].iVal, args[1].iVal, args[2].iVal, args[3].iVal); }

// No error of its own: a name that does not parse, or names another sheet, is False.
MEMBER(GetCellExists) {
    ShapeObject* o = Self(object);
    WORD e = 0;
    BlockRef* store = TargetStore(o, &e);
    char name[kNameField] = {};
    CellRef ref{};
    bool found = false;
    // The order matters: the name is parsed only with a store at hand and after it has fitted its
    // field. A name that is too long is therefore False here, where GetCells reports an error.
    if (store && NameField(args[0].bstrVal, name) == 0 && ParseCellRef(store, name, o->SheetId(), &ref) == 0 &&
        (ref.sheet == kNoSheetId || ref.sheet == o->SheetId()))
        found = CellExistsStored(o, ref.section, ref.row, ref.cell, args[1].iVal != 0, &e);
    ClearErrorTrace();
    return ResultBool(result, found);
}

// ---- Sections and rows ----

MEMBER(GetGeometryCount) {
    (void)args;
    ShapeObject* o = Self(object);
    WORD e = 0, count = 0;
    if (BlockRef* store = TargetStore(o, &e)) {
        SheetCursor c;
        InitSheetCursor(&c, store, 0);
        // A failed seek is an error here, unlike in GetRowCount, where it leaves the count at 0.
        e = SeekSheet(&c, o->SheetId());
        if (!e) e = CountGeometrySections(&c, &count);
        ReleaseSheetCursor(&c);
    }
    o->EndMember(e);
    return ResultI2(result, e ? 0 : count);
}

MEMBER(GetRowCount) {
    ShapeObject* o = Self(object);
    WORD e = 0, count = 0;
    if (BlockRef* store = TargetStore(o, &e)) {
        SheetCursor c;
        InitSheetCursor(&c, store, 0);
        if (SeekSheet(&c, o->SheetId()) == 0) {
            SheetCursor holder;
            // Rows are counted on the sheet that supplies the section, so inherited rows count
            // too. A section found nowhere gives 0 without an error.
            if (SeekInheritedCell(&c, &holder, SectionOf(args[0].iVal), kNoRow, kNoCell, 0, 0) == 0)
                count = CountRows(&holder);
            ReleaseSheetCursor(&holder);
        }
        ReleaseSheetCursor(&c);
        ClearErrorTrace();
    }
    o->EndMember(e);
    return ResultI2(result, count);
}

MEMBER(AddSection) {
    ShapeObject* o = Self(object);
    RowRequest record{0, SectionOf(args[0].iVal), 0, 0, 0};
    const WORD e = RowRequestOf(o, kReqAddSection, kKindRun, &record);
    o->EndMember(e);
    // The section is read back from the record after the request, not from the argument; 255 tells
    // the caller that none was added.
    return ResultI2(result, e ? 255 : record.section);
}

MEMBER(DeleteSection) {
    (void)result;
    ShapeObject* o = Self(object);
    RunDeferredActions();
    RowRequest record{0, SectionOf(args[0].iVal), 0, 0, 0};
    o->RaiseError(RowRequestOf(o, kReqDeleteSection, kKindRun, &record));
    return S_OK;
}

namespace {
HRESULT AddRowsOf(void* object, VARIANT* result, SHORT section, SHORT row, SHORT rowTag, SHORT count) {
    ShapeObject* o = Self(object);
    const BYTE s = SectionOf(section);
    // The row is translated before the request is sent, so -2 in a named section reaches the
    // request as the stored number of the last row.
    RowRequest record{0, s, StoredRowFromRow(o, s, static_cast<WORD>(row)), static_cast<WORD>(count),
                      static_cast<WORD>(rowTag)};
    const WORD e = RowRequestOf(o, kReqAddRows, kKindRun, &record);
    // The stored row in the record is turned back into a position only after the request, when the
    // name list already holds the new rows.
    const WORD first = e ? kNone : RowFromStoredRow(o, s, record.row);
    o->EndMember(e);
    return ResultI2(result, static_cast<SHORT>(first));
}
}  // namespace

MEMBER(AddRow) { return AddRowsOf(object, result, args[0].iVal, args[1].iVal, args[2].iVal, 1); }
MEMBER(AddRows) { return AddRowsOf(object, result, args[0].iVal, args[1].iVal, args[2].iVal, args[3].iVal); }

MEMBER(AddNamedRow) {
    ShapeObject* o = Self(object);
    const BYTE s = SectionOf(args[0].iVal);
    NamedRowRequest record{};
    record.section = s;
    record.rollBack = 1;
    record.rowType = static_cast<WORD>(args[2].iVal);
    char name[kNameField] = {};
    WORD e = NameField(args[1].bstrVal, name);
    if (!e) {
        // Copies as many bytes as the record's field has, so that field must not be longer than
        // the 32-byte buffer. A name that does not fit sends no request at all.
        std::memcpy(record.name, name, sizeof record.name);
        e = o->SendRequest(kReqAddNamedRow, kKindRun, &record, sizeof record);
    }
    const WORD row = e ? kNone : RowFromStoredRow(o, s, record.newRow);
    o->EndMember(e);
    return ResultI2(result, static_cast<SHORT>(row));
}

MEMBER(DeleteRow) {
    (void)result;
    ShapeObject* o = Self(object);
    RunDeferredActions();
    const BYTE s = SectionOf(args[0].iVal);
    // The request takes a stored row, so a position in a named section must be translated first;
    // -2 deletes the last one.
    RowRequest record{0, s, StoredRowFromRow(o, s, static_cast<WORD>(args[1].iVal)), 1, 0};  // one row
    o->RaiseError(RowRequestOf(o, kReqDeleteRow, kKindRun, &record));
    return S_OK;
}

namespace {
// Request 324's read: the row's tag, 0xFFFF with the error raised.
WORD ReadRowType(ShapeObject* o, SHORT section, SHORT row) {
    const BYTE s = SectionOf(section);
    RowRequest record{0, s, StoredRowFromRow(o, s, static_cast<WORD>(row)), 0, 0};
    if (WORD e = RowRequestOf(o, kReqRowType, kKindRead, &record)) {
        // The error is raised here, so callers only have to test for 0xFFFF and must not raise it
        // again.
        o->RaiseError(e);
        return kNone;
    }
    return record.rowType;
}
}  // namespace

MEMBER(GetRowType) {
    ShapeObject* o = Self(object);
    const WORD tag = ReadRowType(o, args[0].iVal, args[1].iVal);
    RunDeferredActions();
    return ResultI2(result, static_cast<SHORT>(tag));
}

MEMBER(PutRowType) {
    (void)result;
    ShapeObject* o = Self(object);
    RunDeferredActions();
    const BYTE s = SectionOf(args[0].iVal);
    RowRequest record{0, s, StoredRowFromRow(o, s, static_cast<WORD>(args[1].iVal)), 0,
                      static_cast<WORD>(args[2].iVal)};
    // The same request code as in ReadRowType: kKindRead fetches the row type into the record,
    // kKindRun sets it from the record.
    o->RaiseError(RowRequestOf(o, kReqRowType, kKindRun, &record));
    return S_OK;
}

MEMBER(GetRowsCellCount) {
    ShapeObject* o = Self(object);
    RunDeferredActions();
    const WORD tag = ReadRowType(o, args[0].iVal, args[1].iVal);
    // The failure value must be caught before the lookup, as it is not a row type; the count is
    // then 0.
    return ResultI2(result, tag == kNone ? 0 : GetRowCellCount(tag));
}

// ---- Position ----

namespace {

// Puts x in part 0 and y in part 1 by copying the bits of the doubles, with no conversion.
void PutPoint(SnapResult* point, double x, double y) {
    std::memcpy(&point->part[0], &x, sizeof x);
    std::memcpy(&point->part[1], &y, sizeof y);
}

// The begin and end points of a one-dimensional shape through its cells.
WORD ReadEnds(ShapeObject* o, double ends[4]) {
    // The cells come in the order begin x, begin y, end x, end y, which SetCenter relies on. The
    // first failure returns at once and leaves the later entries unset.
    for (BYTE cell = 0; cell < 4; ++cell) {
        IDispatch* made = nullptr;
        if (WORD e = MakeCellDispatch(o->Reference(), kSectionSingleRows, kRowShapeEnds, cell, &made)) return e;
        DISPID id = 0;
        OLECHAR member[] = u"Result";
        LPOLESTR names[] = {member};
        VARIANT args[2];
        VariantInit(&args[0]);
        VariantInit(&args[1]);
        args[0].vt = VT_I2;  // the unit, last argument first
        args[0].iVal = kUnitPlainNumber;
        // Only args[0] is passed, as the count of 1 says.
        DISPPARAMS params{args, nullptr, 1, 0};
        VARIANT value;
        VariantInit(&value);
        EXCEPINFO info{};
        HRESULT hr = made->GetIDsOfNames(GUID_NULL, names, 1, 1033, &id);
        if (SUCCEEDED(hr)) hr = made->Invoke(id, GUID_NULL, 1033, DISPATCH_PROPERTYGET, &params, &value, &info, nullptr);
        // The Cell is released before the result is tested, so the failure path needs no release
        // of its own.
        made->Release();
        // Converts in place, so the value can be read as a double whatever number type the
        // property gave. A VT_R8 owns nothing, which is why the success path has no VariantClear.
        if (SUCCEEDED(hr)) hr = VariantChangeType(&value, &value, 0, VT_R8);
        // The strings of an EXCEPINFO belong to the caller of Invoke and must be freed here. The
        // record starts zeroed, so a failure that fills in no exception code ends as the general
        // error 1201.
        if (FAILED(hr)) {
            VariantClear(&value);
            SysFreeString(info.bstrSource);
            SysFreeString(info.bstrDescription);
            SysFreeString(info.bstrHelpFile);
            // The Cell's own error, as its exception carries it.
            return info.wCode > kAutoExceptionBase ? static_cast<WORD>(info.wCode - kAutoExceptionBase)
                                                   : WORD{kErrAutoException};
        }
        ends[cell] = value.dblVal;
    }
    return 0;
}

}  // namespace

MEMBER(SetCenter) {
    (void)result;
    ShapeObject* o = Self(object);
    const double x = args[0].dblVal, y = args[1].dblVal;
    const WORD shape = o->SheetId();
    const WORD type = o->GetType(false);
    // GetType reports failure by raising an error and returning 0, so the pending error has to be
    // read before the type is trusted.
    WORD e = o->GetPendingError();
    if (!e && type == kShapeTypeGuide) {
        // A guide has its own move request, which takes the point directly.
        MoveGuideParams record{0, shape, x, y};
        e = o->SendRequest(kReqMoveGuide, kKindRun, &record, sizeof record);
    } else if (!e) {
        const bool oneD = o->IsOneD();
        // False from IsOneD can mean a two-dimensional shape or a failed read; only the pending
        // error tells them apart.
        e = o->GetPendingError();
        if (!e && oneD) {
            double ends[4] = {};
            e = ReadEnds(o, ends);
            if (!e) {
                // The midpoint of the ends moves to the point: length and direction kept.
                const double dx = x - (ends[0] + ends[2]) / 2, dy = y - (ends[1] + ends[3]) / 2;
                OneDMoveSizeRecord record{};
                record.shape = shape;
                record.mask = kOneDBegin | kOneDEnd;
                // Ends (1,1) and (3,1) have their midpoint at (2,1). Moving it to (5,4) gives dx 3
                // and dy 3, so the begin goes to (4,4) and the end to (6,4).
                PutPoint(&record.beginSnap, ends[0] + dx, ends[1] + dy);
                PutPoint(&record.endSnap, ends[2] + dx, ends[3] + dy);
                e = o->SendRequest(kReqMoveOneD, kKindRun, &record, sizeof record);
            }
        } else if (!e) {
            BoxMoveSizeRecord record{};
            record.shape = shape;
            // For a two-dimensional shape the point is sent as the pin, and the mask names nothing
            // else.
            record.mask = kBoxPin;
            PutPoint(&record.pin, x, y);
            e = o->SendRequest(kReqMoveTwoD, kKindRun, &record, sizeof record);
        }
    }
    o->EndMember(e);
    return S_OK;
}

namespace {
HRESULT MoveEnd(void* object, double x, double y, bool begin) {
    ShapeObject* o = Self(object);
    const bool oneD = o->IsOneD();
    // The pending error is looked at first, so that a failed read is not reported as 1204, which
    // is meant for shapes that are not one-dimensional.
    WORD e = o->GetPendingError();
    if (!e && !oneD) e = kErrAutoBadTarget;
    if (!e) {
        OneDMoveSizeRecord record{};
        record.shape = o->SheetId();
        // The mask names the one end whose point is filled in; the other end's point stays zero in
        // the record and is not named.
        record.mask = begin ? kOneDBegin : kOneDEnd;
        PutPoint(begin ? &record.beginSnap : &record.endSnap, x, y);
        e = o->SendRequest(kReqSizeOneD, kKindRun, &record, sizeof record);
    }
    o->EndMember(e);
    return S_OK;
}
}  // namespace

MEMBER(SetBegin) {
    (void)result;
    return MoveEnd(object, args[0].dblVal, args[1].dblVal, true);
}
MEMBER(SetEnd) {
    (void)result;
    return MoveEnd(object, args[0].dblVal, args[1].dblVal, false);
}

// ---- Geometry ----

namespace {

// The shape's geometry read from the store; 1201 when it cannot be made.
WORD ReadGeometry(ShapeObject* o, IGeomShape** shape) {
    *shape = nullptr;
    WORD e = 0;
    BlockRef* store = TargetStore(o, &e);
    if (!store) return e;
    if (FAILED(CreateRegisteredObject(CLSID_CShape, nullptr, IID_IGeomShape, reinterpret_cast<void**>(shape))) ||
        !*shape)
        return kErrAutoException;
    // ReadFromSheet takes the store as a 32-bit handle instead of a pointer. The handle is given
    // back right after the call, before the result is tested, so neither outcome leaks it.
    const DWORD handle = AddressToHandle32(store);
    const HRESULT hr = (*shape)->ReadFromSheet(handle, o->SheetId());
    ReleaseHandle32(handle);
    if (FAILED(hr)) {
        (*shape)->Release();
        *shape = nullptr;
        return kErrAutoException;
    }
    // On success the caller owns one reference to the shape and must release it; on each failure
    // the pointer is null.
    return 0;
}

// Area (true) or length of a plain shape; a guide has none, other kinds 1203.
HRESULT Measure(void* object, VARIANT* result, bool area) {
    ShapeObject* o = Self(object);
    double value = 0;
    const WORD type = o->GetType(false);
    WORD e = o->GetPendingError();
    // A guide passes this test but skips the block below, so it answers 0 without an error.
    if (!e && type != kShapeTypeShape && type != kShapeTypeGuide) e = kErrAutoBadSource;
    if (!e && type == kShapeTypeShape) {
        IGeomShape* shape = nullptr;
        e = ReadGeometry(o, &shape);
        if (!e && area && ShapeGeometryArea(shape, &value) != 0) e = kErrAutoException;
        if (!e && !area && FAILED(shape->GetShapeLength(&value))) e = kErrAutoException;
        // The shape may be there even when the measuring failed, so its release depends on the
        // pointer and not on the error.
        if (shape) shape->Release();
        ClearErrorTrace();
    }
    o->EndMember(e);
    return ResultR8(result, e ? 0 : value);
}

}  // namespace

MEMBER(GetAreaIU) {
    (void)args;
    return Measure(object, result, true);
}
MEMBER(GetLengthIU) {
    (void)args;
    return Measure(object, result, false);
}

MEMBER(GetGeomExIf) {
    ShapeObject* o = Self(object);
    IGeomShape* shape = nullptr;
    WORD e = ReadGeometry(o, &shape);
    // Any failure to get the geometry, a missing store included, is reported as "cannot create";
    // the general error is kept for failures in building or handing over the list.
    if (e == kErrAutoException) e = kErrAutoCannotCreate;
    IVertexList* list = nullptr;
    IUnknown* answer = nullptr;
    if (!e && (FAILED(CreateRegisteredObject(CLSID_CVertList, nullptr, IID_IVertexList,
                                             reinterpret_cast<void**>(&list))) ||
               !list))
        e = kErrAutoCannotCreate;
    if (!e && FAILED(list->BuildVertexList(shape, args[0].iVal, args[1].dblVal))) e = kErrAutoException;
    // QueryInterface adds a reference of its own, so the answer outlives the release of the list
    // below.
    if (!e && FAILED(list->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&answer)))) e = kErrAutoException;
    if (list) list->Release();
    if (shape) shape->Release();
    ClearErrorTrace();
    o->EndMember(e);
    return ResultUnknown(result, e ? nullptr : answer);
}

MEMBER(GetUniqueID) {
    ShapeObject* o = Self(object);
    const SHORT flag = args[0].iVal;
    WORD e = 0;
    char text[80] = {};
    BlockRef* store = TargetStore(o, &e);
    // The flag is checked before the sheet is opened: 0 and 1 read the id and differ only in what
    // GetObjectGuid is told, 2 deletes it.
    if (!e && (flag < 0 || flag > 2)) e = kErrAutoBadParameter;
    BlockRef* sheet = nullptr;
    if (!e && (OpenBlockById(store, &sheet, o->SheetId(), 0) != 0 || !sheet)) e = kErrAutoException;
    if (!e && flag == 2) {
        const ErrorCode d = DeleteObjectGuid(sheet);
        // Deleting an id that the sheet does not have counts as done.
        if (d && d != kErrNoObjectId) e = kErrAutoException;
    } else if (!e) {
        BYTE guid[16] = {};
        // When no id is obtained the text stays empty and no error is set, so the caller sees an
        // empty string.
        if (GetObjectGuid(sheet, flag == 1, guid) == 0) {
            GUID id;
            std::memcpy(&id, guid, sizeof id);
            OLECHAR wide[80] = {};
            // The braced text form of a GUID takes 39 characters with its terminator, so 80 is
            // ample; a return of 0 would mean that it did not fit.
            if (StringFromGUID2(id, wide, 80) == 0) e = kErrAutoException;
            else WideToAnsiBuf(wide, text, sizeof text);
        }
    }
    // The opened sheet block is released on the error paths too, once the id has been read or
    // deleted.
    if (sheet) ReleaseBlock(&sheet, nullptr, 0);
    ClearErrorTrace();
    ResultText(o, result, text);
    o->EndMember(e);
    return S_OK;
}

#undef MEMBER

}  // namespace shape_members
