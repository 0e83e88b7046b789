// Building and refreshing a linked page: one instance of the linked master
// per record of the session's table, filled from its record and laid out.
#include "addons/dbwizard/linked_drawing.h"

#include <cmath>
#include <cstdint>

#include "addons/dbwizard/monitor_events.h"

namespace {

// Whether the page's shape at the 1-based index is a record shape.
bool IsRecordShape(DatabaseSession* s, SHORT index) {
    // A failed read anywhere in the chain makes the shape count as not a record shape. Both
    // clients are released in either case, so a caller may run this over a whole page.
    ShapeClient shape;
    MasterClient master;
    std::string name;
    const bool yes = s->shapes.Item(index, &shape) && shape.Master(&master) && master.Name(&name, 31) &&
                     SameText(name, s->shapeName);
    master.Release();
    shape.Release();
    return yes;
}

// The value comes in Visio's internal units, whatever unit the cell displays, so page, shape and
// pin sizes can be combined directly.
bool ReadIU(ShapeClient& shape, const char* cellName, double* out) {
    CellClient cell;
    const bool ok = shape.Cells(cellName, &cell) && cell.ResultIU(out);
    cell.Release();
    return ok;
}

// The forced write also replaces a formula protected by GUARD, which a plain result write would
// not.
bool WriteIU(ShapeClient& shape, const char* cellName, double value) {
    CellClient cell;
    const bool ok = shape.Cells(cellName, &cell) && cell.ResultIUForce(value);
    cell.Release();
    return ok;
}

// The stencil document: open already, else opened by its path, else by its
// file name alone.
bool TakeStencil(DatabaseSession* s, DocumentClient* stencil) {
    if (s->documents.Item(s->stencil.c_str(), stencil)) return true;
    if (s->documents.OpenEx(s->stencil.c_str(), 2, stencil)) return true;
    // Only the part after the last backslash is tried here: "C:\shapes\orders.vss" gives
    // "orders.vss". A name without a backslash ends in failure, as a third attempt would repeat
    // the second.
    const size_t slash = s->stencil.find_last_of('\\');
    return slash != std::string::npos && s->documents.OpenEx(s->stencil.substr(slash + 1).c_str(), 2, stencil);
}

// The master's links, key fields and key cells into the session (shape A
// is the master's shape).
bool ReadMasterLinks(DatabaseSession* s) {
    LinkList(s);
    // The source and table halves of the key are split off into locals and dropped; the session
    // keeps its own dataSource and table.
    std::string key, source, table;
    if (!GetLinkCell(s, kLinkKey, 0, &key)) return false;
    SplitLinkKey(key, &source, &table, &s->primaryField, &s->secondaryField);
    // An empty secondary field is what marks a one-key session. The column numbering, the key
    // conditions and the mirrors all follow from this flag.
    s->oneKey = s->secondaryField.empty();
    if (!GetLinkCell(s, kLinkPrimaryLink, 0, &s->primaryCell)) return false;
    return s->oneKey || GetLinkCell(s, kLinkSecondaryLink, 0, &s->secondaryCell);
}

// One key column of the fetched row into the shape's key cell (a custom
// property's value cell) by the column's type.
bool WriteKeyCell(DatabaseSession* s, int kind, int column) {
    std::string cellName;
    if (!GetLinkCell(s, kind, 0, &cellName) || cellName.empty()) return false;
    // A custom property is written through its value cell, so "Prop.ID" becomes "Prop.ID.Value";
    // other cell names are used as they are.
    if (cellName.find("Prop.") != std::string::npos) cellName += ".Value";
    // A NULL column counts as success and leaves the cell untouched.
    if (s->statement.ColumnIsNull(column)) return true;
    SQLSMALLINT cType = 0;
    const void* value = s->statement.GetColumnValue(column, &cType);
    return WriteCellByType(s, cellName, cType, value);
}

// Fills the shape (shape A) from the fetched row: keys, their mirrors, the
// linked cells and their mirrors.
bool FillShape(DatabaseSession* s) {
    // Columns are read in the order CreateLinkedDrawing selected them: keys at 0 and perhaps 1,
    // then the linked fields. The key count is therefore also the first linked column, 1 or 2.
    const int keys = s->oneKey ? 1 : 2;
    if (!WriteKeyCell(s, kLinkPrimaryLink, 0)) return false;
    if (keys == 2 && !WriteKeyCell(s, kLinkSecondaryLink, 1)) return false;
    return WriteKeyMirrors(s) && CellsFromRecord(s, keys, static_cast<int>(s->links.size()));
}

// The window that shows the document, deselected (and activated).
bool DeselectDocumentWindow(DatabaseSession* s, bool activate) {
    SHORT count = 0;
    if (!s->app.Windows(&s->windows) || !s->windows.Count(&count)) return false;
    bool ok = true;
    // A window whose document cannot be read does not stop the search, but it makes the answer
    // false even if the right window is found later.
    for (SHORT i = 1; i <= count; ++i) {
        DocumentClient shown;
        SHORT index = 0;
        if (!s->windows.Item(i, &s->window)) continue;
        const bool read = s->window.Document(&shown) && shown.Index(&index);
        shown.Release();
        if (!read) {
            ok = false;
            continue;
        }
        if (index != s->documentIndex) continue;
        if (activate && !s->window.Activate()) ok = false;
        if (!s->window.DeselectAll()) ok = false;
        return ok;
    }
    // No window shows the document.
    return false;
}

}  // namespace

int DeleteRecordShapesFrom(DatabaseSession* s, int p) {
    SHORT count = 0;
    if (!s->shapes.Count(&count)) return 0;
    int failed = 0;
    // Counting down keeps the indexes still to be visited valid, since a deletion shifts only the
    // shapes after it. p is 0-based and i is 1-based, so p = 0 covers the whole page and p = 2
    // spares the first two shapes.
    for (int i = count; i > p; --i) {
        if (!IsRecordShape(s, static_cast<SHORT>(i))) continue;
        ShapeClient shape;
        if (!s->shapes.Item(static_cast<SHORT>(i), &shape) || !shape.Delete()) ++failed;
        shape.Release();
    }
    return failed ? 0 : 1;
}

int FindFirstRecordShape(DatabaseSession* s, int* p) {
    *p = -1;
    // Starting from -1 makes the search begin at -1 + 2 = 1, the first shape of the page.
    return FindNextRecordShape(s, p);
}

int FindNextRecordShape(DatabaseSession* s, int* p) {
    SHORT count = 0;
    if (!s->shapes.Count(&count)) return 0;
    // The shape at *p has the 1-based index *p + 1, so the search resumes at *p + 2: after
    // position 3 it looks from index 5. When nothing is found, *p keeps its value.
    for (int i = *p + 2; i <= count; ++i) {
        if (IsRecordShape(s, static_cast<SHORT>(i))) {
            *p = i - 1;
            return 1;
        }
    }
    return 0;
}

int CreateLinkedDrawing(DatabaseSession* s, bool newDrawingOrPage) {
    int failed = 0;
    // Counts a failure and passes the result on. A chain joined with && stops at its first failing
    // call and counts once, and later blocks test the count before they go on.
    auto step = [&failed](bool ok) {
        if (!ok) ++failed;
        return ok;
    };
    // The session's own events stay away while the page is rebuilt.
    ClearEventAdvises(s);

    // The master of records from its stencil, and what it links.
    DocumentClient stencil;
    MastersClient stencilMasters;
    ShapesClient masterShapes;
    step(s->app.Documents(&s->documents) && TakeStencil(s, &stencil) && stencil.Masters(&stencilMasters) &&
         stencilMasters.Item(s->shapeName.c_str(), &s->masterA) && s->masterA.Shapes(&masterShapes) &&
         masterShapes.Item(1, &s->shapeA) && ReadMasterLinks(s));
    masterShapes.Release();
    s->shapeA.Release();

    // Keys, then the linked fields, of every record.
    OdbcStatement& st = s->statement;
    // The column order set here is the one FillShape reads by number. After an earlier failure the
    // query is not run, and the step is counted as failed again.
    st.SelectTable(s->table);
    step(!failed && st.BeginStatement(kStatementSelect, 0) && st.AddColumn(s->primaryField) &&
         (s->oneKey || st.AddColumn(s->secondaryField)) && AddLinkColumns(s, static_cast<int>(s->links.size())) &&
         st.ExecuteSelect());

    // The document and page.
    bool taken = false;
    if (s->newDrawing) {
        if (step(!s->docB.empty())) {
            // docA and docB will hold the same document, so docA needs a reference of its own
            // before it is attached.
            s->docB.Get()->AddRef();
            s->docA.Attach(s->docB.Get());
            step(s->docA.FullName(&s->document, 255));
            if (!s->newPage)
                taken = step(s->docA.Pages(&s->pages) && s->pages.Item(SHORT{1}, &s->page) &&
                             s->page.Index(&s->pageIndex) && s->page.Name(&s->pageName, 31));
        }
        // Cleared so that a later refresh finds the document by its stored name. The parameter
        // newDrawingOrPage was passed by value and still tells this run that the page is new.
        s->newDrawing = false;
    } else {
        step(s->documents.Item(s->document.c_str(), &s->docA));
    }
    if (s->newPage) {
        taken = step(s->docA.Pages(&s->pages) && s->pages.Add(&s->page) && s->page.Index(&s->pageIndex) &&
                     s->page.Name(&s->pageName, 31));
        s->newPage = false;
    } else if (!taken) {
        // Reached for an existing page, found by its name; taken means that the page was already
        // picked above.
        step(s->docA.Pages(&s->pages) && s->pages.Item(s->pageName.c_str(), &s->page) && s->page.Index(&s->pageIndex));
    }
    // The record shape helpers work on s->shapes, and DeselectDocumentWindow finds its window by
    // documentIndex, so both must be set before those calls.
    step(s->page.Shapes(&s->shapes) && s->docA.Index(&s->documentIndex));

    double pageWidth = 0, pageHeight = 0, widthMax = 0, heightMax = 0;
    if (s->distribute) {
        ShapeClient sheet;
        step(s->shapes.Item("ThePage", &sheet) && ReadIU(sheet, "PageWidth", &pageWidth) &&
             ReadIU(sheet, "PageHeight", &pageHeight));
        sheet.Release();
        pageWidth = std::fabs(pageWidth), pageHeight = std::fabs(pageHeight);
    }

    // The master in the drawing, prepared for new records; a refresh reuses
    // the record shapes on the page in page order.
    int p = -1;
    bool reuse = false;
    MastersClient& masters = s->masters;
    if (newDrawingOrPage) {
        // A master of the same name left in the drawing is deleted first, so that the stencil's
        // copy takes its place. Finding none is no failure.
        MasterClient old;
        if (s->docA.Masters(&masters) && masters.Item(s->shapeName.c_str(), &old)) step(old.Delete());
        old.Release();
        step(s->docA.DropMaster(s->masterA, 0, 0, &s->masterB));
        if (!failed) {
            ShapesClient localShapes;
            // The changes go into the drawing's own copy of the master before any instance is
            // dropped, so every new record shape starts with empty key cells.
            step(s->masterB.Shapes(&localShapes) && localShapes.Item(1, &s->shapeA) &&
                 SetLinkCell(s, kLinkPrimaryCell, 0, "") && (s->oneKey || SetLinkCell(s, kLinkSecondaryCell, 0, "")));
            CellClient drop;
            // Visio evaluates EventDrop when a shape is dropped; emptying it keeps that formula
            // from running for each record placed below.
            step(s->shapeA.Cells("EventDrop", &drop) && drop.FormulaForce(""));
            drop.Release();
            step(SetLinkCell(s, kLinkKey, 0,
                             JoinLinkKey(s->dataSource, s->table, s->primaryField, s->oneKey ? "" : s->secondaryField)));
            localShapes.Release();
            s->shapeA.Release();
            step(DeleteRecordShapesFrom(s, 0));
        }
    } else {
        // A refresh keeps the drawing's master and copies it from the stencil only when it is
        // missing.
        if (!s->docA.Masters(&masters) || !masters.Item(s->shapeName.c_str(), &s->masterB))
            step(s->docA.DropMaster(s->masterA, 0, 0, &s->masterB));
        reuse = FindFirstRecordShape(s, &p);
    }
    // The stencil stays open.
    s->masterA.Release();
    stencilMasters.Release();
    stencil.Release();
    step(DeselectDocumentWindow(s, false));

    // The answer is fixed at this point: failures while filling or laying out shapes are still
    // counted but no longer change it.
    const bool placed = failed == 0;
    int n = 0;
    if (placed) {
        s->app.ScreenUpdating(0);
        while (st.FetchRow()) {
            // Once the existing shapes run out, reuse turns false and the remaining records get
            // new ones. With 3 shapes and 5 records, three are refilled and two dropped.
            const bool dropped = newDrawingOrPage || !reuse;
            const bool have = dropped ? s->page.Drop(s->masterB.Get(), 0, 0, &s->shapeA)
                                      : s->shapes.Item(static_cast<SHORT>(p + 1), &s->shapeA);
            if (!step(have)) break;
            step(FillShape(s));
            if (s->distribute) {
                double w = 0, h = 0;
                step(ReadIU(s->shapeA, "Width", &w) && ReadIU(s->shapeA, "Height", &h));
                widthMax = std::fmax(widthMax, w), heightMax = std::fmax(heightMax, h);
            } else {
                // In a distributed drawing LayoutRecordShapes registers this instead, after it has
                // written the shape's position.
                AdviseCellChanged(s);
            }
            ++n;
            if (!dropped) reuse = FindNextRecordShape(s, &p);
            s->shapeA.Release();
        }
        s->app.ScreenUpdating(1);
        // Shapes of records that no longer exist.
        if (!newDrawingOrPage && reuse) step(DeleteRecordShapesFrom(s, p));
        if (s->distribute && n > 0) step(LayoutRecordShapes(s, n, pageWidth, pageHeight, widthMax, heightMax));
    }

    // Registered again even when nothing was placed, because ClearEventAdvises ran at the start in
    // every case.
    AdviseShapeAdded(s);
    AdviseDocumentEvent(s);
    AdviseDocumentSaved(s);
    AdvisePageBeforeDelete(s);
    AdviseShapeDeleted(s);
    AdvisePageChanged(s);
    DeselectDocumentWindow(s, true);
    s->masterB.Release();
    masters.Release();
    return placed ? 1 : 0;
}

int LayoutRecordShapes(DatabaseSession* s, int n, double pageWidth, double pageHeight, double widthMax,
                       double heightMax) {
    const double c = std::fabs(1.5 * widthMax), r = std::fabs(1.5 * heightMax);
    // Equal shares of the page's width and height give rows squared = n * c * height / (r *
    // width). With n = 12, c = 3, r = 1.5 on a page 12 by 9 that is 324 / 18 = 18, so rows is 5
    // and columns is 12 / 5 rounded up, 3. A zero divisor gives one row.
    double rows = r * pageWidth == 0 ? 1 : std::ceil(std::sqrt((n * c * pageHeight) / (r * pageWidth)));
    if (rows == 0) rows = 1;
    int columns = static_cast<int>(std::ceil(n / rows));
    if (columns == 0) columns = 1;
    if (pageWidth == 0) pageWidth = 1.0;
    // The grid's width relative to the page: 3 columns of 3 on a width of 12 give 0.75, which
    // fits; above 1 the grid is wider than the page.
    const double scale = columns * c / pageWidth;
    int failed = 0;
    s->app.ScreenUpdating(0);
    if (s->autoScale) {
        DeferredRecalc defer(s);
        ShapeClient sheet;
        CellClient cell;
        SHORT units = 0;
        double drawingScale = 0;
        // The same cell client moves on to DrawingScale, which is read and later written in the
        // units of PageScale.
        if (!s->shapes.Item("ThePage", &sheet) || !sheet.Cells("PageScale", &cell) || !cell.Units(&units) ||
            !sheet.Cells("DrawingScale", &cell) || !cell.Result(units, &drawingScale)) {
            ++failed;
        } else {
            if (drawingScale == 0) drawingScale = 1.0;
            if (drawingScale < scale) {
                if (!cell.ResultForce(units, drawingScale * scale) || !WriteIU(sheet, "PageWidth", scale * pageWidth) ||
                    !WriteIU(sheet, "PageHeight", scale * pageHeight))
                    ++failed;
                // Rows are measured down from the top edge, so the positions below must use the
                // enlarged height.
                pageHeight *= scale;
            }
        }
        cell.Release();
        sheet.Release();
    }
    for (int i = 0; i < n; ++i) {
        if (!IsRecordShape(s, static_cast<SHORT>(i + 1))) continue;
        DeferredRecalc defer(s);
        if (!s->shapes.Item(static_cast<SHORT>(i + 1), &s->shapeA)) {
            ++failed;
            continue;
        }
        const auto column = static_cast<int16_t>(i % columns), row = static_cast<int16_t>(i / columns);
        double pinX = 0, pinY = 0;
        if (!ReadIU(s->shapeA, "LocPinX", &pinX) || !ReadIU(s->shapeA, "LocPinY", &pinY)) ++failed;
        // The pin is set so that the shape's left edge falls on its column. With 3 columns, c = 3,
        // r = 1.5, height 9 and a local pin of (1, 0.5), i = 7 is column 1, row 2, and the pin
        // goes to (4, 5.5).
        const double x = std::fabs(column * c + pinX), y = std::fabs(pageHeight - (row * r + pinY));
        if (!WriteIU(s->shapeA, "PinX", x) || !WriteIU(s->shapeA, "PinY", y)) ++failed;
        AdviseCellChanged(s);
        s->shapeA.Release();
    }
    s->app.ScreenUpdating(1);
    return failed ? 0 : 1;
}
