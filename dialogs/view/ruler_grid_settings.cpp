/*
 * Copies the twelve ruler and grid cells of a sheet into a record and back, with
 * RulerGridCellField tying each cell number to its field. A sheet without the row is read from two
 * page-properties cells and, on sheet 0, from the origins that the registered service supplies;
 * writing to such a sheet inserts the row first. Writing takes just the fields marked
 * kFieldTouched, so a caller must mark what it changes. The functions that take a page block open
 * a cursor on sheet 0 around the ones that take a cursor.
 */
#include "dialogs/view/ruler_grid_settings.h"

#include <cstring>
#include <initializer_list>

#include "core/base/service_tables.h"
#include "formula/recalc/cell_values_read.h"
#include "formula/recalc/store_formula.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/structure/sheet_structure.h"
#include "sheet/cell_ref.h"
#include "sheet/row_defaults.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "text/units.h"

namespace {

constexpr SHORT kLine = 31700;
constexpr BYTE kS1 = kSectionSingleRows;
constexpr WORD kRulerGridRow = 18, kPagePropsRow = 10;
constexpr BYTE kCellGridDensity = 8, kCellRulerDensity = 9;
constexpr int kCells = 12;

const RulerGridServices* g_services = nullptr;

bool IsRulerCell(int cell) { return cell < 6; }

bool HasRulerGridRow(SheetCursor* sheet) {
    const WORD at = sheet->sheet;
    const bool there = SeekSheetCell(sheet, at, kS1, kRulerGridRow, kNoCell) == 0;
    // The probe moves the cursor, so it is put back on its sheet whether or not the row was found.
    SeekSheet(sheet, at);
    return there;
}

// The cell's value as a number with its unit (a small integer, a truth
// value as a plain number); the read's error, else 0 with a number or 1.
ErrorCode ReadNumber(SheetCursor* sheet, WORD row, BYTE cell, ValueRecord* value) {
    InitValue(value);
    const ErrorCode e = ReadCellValue(sheet, kS1, row, cell, value);
    const bool number = !e && ValueToNumber(value, false);
    if (!number) FreeValue(value);  // a number holds nothing to free
    return e ? e : number ? 0 : 1;
}

}  // namespace

void RegisterRulerGridServices(const RulerGridServices* services) { g_services = services; }
PLEXA_SERVICE_TABLE(RulerGridServices, g_services);

void RulerGridCellField(RulerGridParams* r, int cell, RulerDensityField** density, FormatField** entry) {
    RulerDensityField* densities[] = {&r->xRulerDensity, &r->yRulerDensity, &r->xGridDensity, &r->yGridDensity};
    FormatField* entries[] = {&r->xRulerSpacing, &r->yRulerSpacing, &r->xRulerOrigin, &r->yRulerOrigin,
                              &r->xGridSpacing,  &r->yGridSpacing,  &r->xGridOrigin,  &r->yGridOrigin};
    *density = nullptr;
    *entry = nullptr;
    // Each block of six cells is two densities, then four entries. Cell 9 is block 1, place 3, so
    // entries[1 * 4 + 3 - 2] = entries[5], the y grid spacing; cell 7 is densities[3], the y grid
    // density. The cell must be 0 to 11, or the index leaves the arrays.
    const int within = cell % 6, block = cell / 6;
    if (within < 2) *density = densities[block * 2 + within];
    else *entry = entries[block * 4 + within - 2];
}

void MarkAllRulerGridFields(RulerGridParams* r) {
    for (int cell = 0; cell < kCells; ++cell) {
        RulerDensityField* d;
        FormatField* f;
        RulerGridCellField(r, cell, &d, &f);
        (d ? d->state : f->state) |= kFieldTouched;
    }
}

ErrorCode ReadRulerGridCells(SheetCursor* sheet, RulerGridParams* r) {
    if (!sheet || !r) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    // Clears the touched marks along with the values, so a record just read has nothing marked to
    // be written.
    std::memset(r, 0, sizeof *r);
    r->size = sizeof *r;
    // Defaults go in first, so a cell that holds no number leaves a normal density, or 0 in the
    // default drawing unit.
    for (int cell = 0; cell < kCells; ++cell) {
        RulerDensityField* d;
        FormatField* f;
        RulerGridCellField(r, cell, &d, &f);
        if (d) d->value = IsRulerCell(cell) ? kRulerNormal : kGridNormal;
        else f->tag = kUnitDefaultDrawing;
    }
    ValueRecord v{};
    if (HasRulerGridRow(sheet)) {
        for (int cell = 0; cell < kCells; ++cell) {
            RulerDensityField* d;
            FormatField* f;
            RulerGridCellField(r, cell, &d, &f);
            const ErrorCode e = ReadNumber(sheet, kRulerGridRow, static_cast<BYTE>(cell), &v);
            if (e == 1) continue;  // not a number: the default stays
            if (e) return ReportError(e, nullptr, kLine + __LINE__);
            if (d) {
                // The range is tested first because casting a double that doesn't fit a BYTE is
                // undefined. 0xFF is no density, so a cell of 300 ends as normal in the last pass
                // below.
                d->value = v.number >= 0 && v.number <= 255 ? static_cast<BYTE>(v.number) : 0xFF;
            } else {
                f->tag = v.tag;
                f->number = v.number;
            }
        }
    } else {
        // A sheet saved before the row: one density of each kind for both axes.
        if (ReadNumber(sheet, kPagePropsRow, kCellRulerDensity, &v) == 0 && (v.number == kRulerFine || v.number == kRulerCoarse))
            r->xRulerDensity.value = r->yRulerDensity.value = static_cast<BYTE>(v.number);
        // Only fine and coarse are taken over; other values and failed reads keep the normal set
        // above.
        if (ReadNumber(sheet, kPagePropsRow, kCellGridDensity, &v) == 0 && (v.number == kGridFine || v.number == kGridCoarse))
            r->xGridDensity.value = r->yGridDensity.value = static_cast<BYTE>(v.number);
        // The page's sheet: the ruler origins its document keeps for it.
        double origins[2] = {};
        // On another sheet, or with no service registered, the origins stay 0.
        if (sheet->sheet == 0 && g_services && g_services->GetPageRulerOrigins &&
            g_services->GetPageRulerOrigins(sheet->store, origins)) {
            r->xRulerOrigin.number = origins[0];
            r->yRulerOrigin.number = origins[1];
        }
    }
    // Callers can rely on a known density in all four fields, whichever branch filled them.
    for (RulerDensityField* d : {&r->xRulerDensity, &r->yRulerDensity})
        if (d->value != kRulerFine && d->value != kRulerCoarse) d->value = kRulerNormal;
    for (RulerDensityField* d : {&r->xGridDensity, &r->yGridDensity})
        if (d->value != kGridFine && d->value != kGridCoarse && d->value != kGridFixed) d->value = kGridNormal;
    return 0;
}

ErrorCode WriteRulerGridCells(SheetCursor* sheet, RulerGridParams* r, UndoLog* log) {
    if (!sheet || !r) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    const WORD at = sheet->sheet;
    if (!HasRulerGridRow(sheet)) {
        WORD position = 0, entry = 0;
        const WORD type = LocateRowBlock(nullptr, kS1, kRulerGridRow, &position, &entry);
        ErrorCode e = InsertRows(sheet, kS1, type, position, entry, nullptr, log);
        if (!e) e = SetRowDefaults(sheet, kNoPreviousRowType, nullptr);
        // Done before the error is looked at, so the cursor is back on its sheet after a failure
        // too.
        SeekSheet(sheet, at);
        if (e) return ReportError(e, nullptr, kLine + __LINE__);
        // Once the row exists, reading no longer falls back to the page-properties cells. If just
        // the grid was touched, a coarse ruler density read from there would be lost, so all
        // twelve fields are written.
        MarkAllRulerGridFields(r);
    }
    for (int cell = 0; cell < kCells; ++cell) {
        RulerDensityField* d;
        FormatField* f;
        RulerGridCellField(r, cell, &d, &f);
        if (!((d ? d->state : f->state) & kFieldTouched)) continue;
        const BYTE c = static_cast<BYTE>(cell);
        // A guarded cell is passed over without an error, and the rest are still written.
        if (IsCellGuarded(sheet, kS1, kRulerGridRow, c)) continue;
        const ErrorCode e = d ? SetCellValue(sheet, kS1, kRulerGridRow, c, kUnitNone, d->value, log)
                              : SetCellValue(sheet, kS1, kRulerGridRow, c, f->tag, f->number, log);
        // Stops at the first failure; cells written before it are not put back here.
        if (e) return ReportError(e, nullptr, kLine + __LINE__);
    }
    return 0;
}

ErrorCode ReadRulerGridSettings(BlockRef* page, RulerGridParams* r) {
    if (!page) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    SheetCursor c;
    InitSheetCursor(&c, page, 0);
    ErrorCode e = SeekSheet(&c, 0);
    if (!e) e = ReadRulerGridCells(&c, r);
    // Released whether or not the seek and the read succeeded.
    ReleaseSheetCursor(&c);
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}

ErrorCode WriteRulerGridSettings(BlockRef* page, RulerGridParams* r, UndoLog* log) {
    if (!page) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    SheetCursor c;
    InitSheetCursor(&c, page, 0);
    ErrorCode e = SeekSheet(&c, 0);
    // Fields not marked stay as they are on the sheet, unless the row had to be added.
    if (!e) e = WriteRulerGridCells(&c, r, log);
    ReleaseSheetCursor(&c);
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}
