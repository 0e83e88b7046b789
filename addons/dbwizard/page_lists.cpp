// The lists of the wizard pages: data sources, tables, fields, key fields,
// key values, open documents, pages, linked pages, shapes or masters, cells
// and the masters that can stand for a table's records. Each empties its
// control first and runs with the mouse captured by the control, under the
// database cursor (database lists) or the wait cursor (the program's).
#include <strings.h>

#include "addons/dbwizard/error_report.h"
#include "addons/dbwizard/page_link_cells.h"
#include "addons/dbwizard/wizard_page_kit.h"
#include "platform/gdi/icons.h"
#include "platform/user/dialogs/message_box.h"
#include "platform/user/windows/capture.h"
#include "platform/user/windows/window.h"

namespace {

// Both ends of this range of string numbers are tried, so FillCellList looks up 28 names, 3000 to
// 3027, and passes over a number that yields an empty text.
constexpr UINT kStrValuesTooLong = 2132, kStrPropertyPrefix = 123, kFirstStandardCell = 3000,
               kLastStandardCell = 3027;
// A primary key text of 251 characters is still listed; one of 252 is left out and leads to the
// message of FillKeyValueList.
constexpr size_t kLongestListedValue = 251;

// Scope guard of the list functions: the constructor takes the mouse and the cursor, the
// destructor gives both back, so a filler may return early at any point. The kind must match the
// control, since Add picks the combo box or list box message by it alone.
class ListFilling {
public:
    ListFilling(DatabaseSession* s, int kind, HWND control, bool database) : kind_(kind), control_(control) {
        SetCapture(control);
        HCURSOR cursor = database ? LoadCursorA(s->module, "CURSOR_DB") : 0;
        // The replaced cursor is kept for the destructor. The wait cursor also stands in when the
        // module's own database cursor cannot be loaded.
        before_ = SetCursor(cursor ? cursor : LoadCursorA(0, IDC_WAIT));
        ResetList(control);
    }
    ~ListFilling() {
        SetCursor(before_);
        ReleaseCapture();
    }
    void Add(const std::string& text) {
        SendMessageA(control_, kind_ == kFillComboBox ? CB_ADDSTRING : LB_ADDSTRING, 0,
                     reinterpret_cast<LPARAM>(text.c_str()));
        // Counts the texts sent, not the control's answers. The fillers that return added > 0
        // therefore report that something was found to list.
        ++added;
    }
    int added = 0;

private:
    int kind_;
    HWND control_;
    HCURSOR before_;
};

bool IsKeyType(SQLSMALLINT type) {
    switch (type) {
        // These are ODBC type numbers: character and numeric types 1 to 8, 12 for varchar, -5 for
        // bigint and -6 for tinyint. Dates, bit (-7), long text (-1) and binary columns are not
        // offered as keys.
        case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 12: case -5: case -6:
            return true;
        default:
            return false;
    }
}

int FillColumns(DatabaseSession* s, int kind, HWND control, bool keysOnly, const std::string& excluded) {
    ListFilling list(s, kind, control, true);
    const std::vector<CatalogColumn>* columns = s->statement.TableColumns(s->table);
    // The control has been emptied by now, so a table whose columns cannot be read leaves an empty
    // list and the result 0.
    if (!columns) return 0;
    for (const CatalogColumn& c : *columns) {
        if (keysOnly && !IsKeyType(c.sqlType)) continue;
        // The excluded name is compared without regard to case, so "id" also drops a column "ID".
        // An empty name excludes nothing.
        if (!excluded.empty() && strcasecmp(c.name.c_str(), excluded.c_str()) == 0) continue;
        list.Add(c.name);
    }
    // The result tells whether the table has columns, not whether one was listed: a table with no
    // column of a key type still gives 1 with an empty list.
    return columns->empty() ? 0 : 1;
}

bool CellExistsInShape(ShapeClient& shape, const std::string& name) {
    LONG exists = 0;
    // The call's success and the answer it writes are separate, and both must be nonzero. If the
    // first query does not find the cell, the second one with the other flag decides.
    if (shape.CellExists(name.c_str(), 0, &exists) && exists) return true;
    return shape.CellExists(name.c_str(), 1, &exists) && exists;
}

// The session's document by its name.
bool FindDocument(DatabaseSession* s, const std::string& name) {
    return s->app.Documents(&s->documents) && s->documents.Item(name.c_str(), &s->docA);
}

// Whether the page carries the page link cells; the session keeps what it had.
bool PageHasLinkCells(DatabaseSession* s, const std::string& page) {
    // Copies of the session fields that must outlast the read of another page's link cells. They
    // are put back below whether or not the page has such cells. Document B is not among them and
    // stays on the listed document.
    const std::string source = s->dataSource, table = s->table, stencil = s->stencil, master = s->shapeName,
                      pageName = s->pageName, document = s->document;
    const bool distribute = s->distribute, scale = s->autoScale, launch = s->launchMonitor, newDrawing = s->newDrawing,
               newPage = s->newPage;
    // The reader looks in document B first: it is the listed document.
    s->documents.Item(s->document.c_str(), &s->docB);
    const int has = ReadPageLinkCells(s, page);
    s->dataSource = source, s->table = table, s->stencil = stencil, s->shapeName = master, s->pageName = pageName;
    s->document = document, s->distribute = distribute, s->autoScale = scale, s->launchMonitor = launch;
    s->newDrawing = newDrawing, s->newPage = newPage;
    // The statement keeps a table selection of its own, so it is set again to agree with the
    // restored s->table.
    s->statement.SelectTable(table);
    return has != 0;
}

}  // namespace

int FillDataSourceList(DatabaseSession* s, int kind, HWND control) {
    ListFilling list(s, kind, control, true);
    std::string name, description;
    for (int ok = s->sources.FirstDataSource(&name, &description); ok;
         ok = s->sources.NextDataSource(&name, &description))
        list.Add(name);
    return list.added > 0 ? 1 : 0;
}

int FillTableList(DatabaseSession* s, int kind, HWND control) {
    ListFilling list(s, kind, control, true);
    std::string name;
    for (int ok = s->statement.FirstTable(&name); ok; ok = s->statement.NextTable(&name)) list.Add(name);
    return list.added > 0 ? 1 : 0;
}

int FillFieldList(DatabaseSession* s, int kind, HWND control) { return FillColumns(s, kind, control, false, ""); }

int FillKeyFieldList(DatabaseSession* s, int kind, HWND control, const std::string& excluded) {
    return FillColumns(s, kind, control, true, excluded);
}

// With an empty secondaryField this lists the distinct values of keyField. Otherwise it lists the
// distinct values of secondaryField among the records whose keyField equals primaryValue, so the
// second key's choices follow from the first.
int FillKeyValueList(DatabaseSession* s, int kind, HWND control, const std::string& keyField,
                     const std::string& secondaryField, const std::string& primaryValue) {
    bool skipped = false;
    // Both results are declared outside the block because the list guard must end before the
    // message at the bottom, while they are still needed there.
    int ok = 0;
    {
        ListFilling list(s, kind, control, true);
        OdbcStatement& st = s->statement;
        const bool secondary = !secondaryField.empty();
        // The second argument is the number of key conditions and has to agree with the
        // SetKeyCondition call below: none for the first key, one for the second. The chain stops
        // at the first failing step, and ok = 0 then skips the fetch loop.
        ok = st.BeginStatement(kStatementSelectDistinct, secondary ? 1 : 0) &&
             st.AddColumn(secondary ? secondaryField : keyField) &&
             (!secondary || st.SetKeyCondition(0, keyField, primaryValue)) && st.ExecuteSelect();
        while (ok && st.FetchRow()) {
            if (st.ColumnIsNull(0)) continue;
            SQLSMALLINT cType = 0;
            const void* value = st.GetColumnValue(0, &cType);
            std::string text;
            if (!value || !ColumnValueToText(&text, cType, value)) continue;
            // A key longer than a key cell holds cannot be chosen.
            if (!secondary && text.size() > kLongestListedValue) {
                skipped = true;
                continue;
            }
            list.Add(text);
        }
    }
    // Shown after the guard has released the mouse and restored the cursor, since the box needs
    // both. One message covers any number of skipped values.
    if (skipped) ShowMessage(s->module, GetParent(control), MB_OK | MB_ICONINFORMATION, kStrPlexaError, kStrValuesTooLong);
    // A select that ran but gave no values still counts as success, so the caller may see 1 with
    // an empty list.
    return ok ? 1 : 0;
}

int FillDocumentList(DatabaseSession* s, int kind, HWND control, bool readOnlyAllowed, int documentKind) {
    ListFilling list(s, kind, control, false);
    SHORT count = 0;
    if (!s->app.Documents(&s->documents) || !s->documents.Count(&count)) return 0;
    int failed = 0;
    for (SHORT i = 1; i <= count; ++i) {
        DocumentClient document;
        std::string name;
        SHORT readOnly = 0;
        // A document that fails one of these calls is counted and passed over. The others are
        // still listed, but the final result becomes 0.
        if (!s->documents.Item(i, &document) || !document.FullName(&name, 255) || !document.ReadOnly(&readOnly)) {
            ++failed;
            continue;
        }
        if ((readOnly && !readOnlyAllowed) || !FitsDocumentKind(s->module, name, documentKind)) continue;
        list.Add(name);
    }
    // Documents filtered out do not count as failures: with three open documents, all read-only
    // and not allowed, the list is empty and the result is 1.
    return count > 0 && !failed ? 1 : 0;
}

namespace {
int FillPages(DatabaseSession* s, int kind, HWND control, bool linkedOnly) {
    ListFilling list(s, kind, control, false);
    SHORT count = 0;
    // The page list is read through document A, while the link cell check in PageHasLinkCells sets
    // document B. The loop's page collection thus does not hang on what that check looks up.
    if (!FindDocument(s, s->document) || !s->docA.Pages(&s->pages) || !s->pages.Count(&count)) return 0;
    int failed = 0;
    for (SHORT i = 1; i <= count; ++i) {
        PageClient page;
        std::string name;
        SHORT index = 0;
        if (!s->pages.Item(i, &page) || !page.Index(&index) || !page.Name(&name, 31)) {
            ++failed;
            continue;
        }
        // The index goes into the session before the link cell check, and it is not one of the
        // fields that PageHasLinkCells puts back.
        s->pageIndex = index;
        if (linkedOnly && !PageHasLinkCells(s, name)) continue;
        list.Add(name);
    }
    return list.added > 0 && !failed ? 1 : 0;
}
}  // namespace

int FillPageList(DatabaseSession* s, int kind, HWND control) { return FillPages(s, kind, control, false); }

int FillLinkedPageList(DatabaseSession* s, int kind, HWND control) { return FillPages(s, kind, control, true); }

// For masters pageName is ignored and the document's master collection is listed; for shapes the
// page is looked up by that name and stays in the session with its index and shapes.
int FillMasterOrShapeList(DatabaseSession* s, bool master, const std::string& pageName, int kind, HWND control) {
    ListFilling list(s, kind, control, false);
    if (!FindDocument(s, s->document)) return 0;
    SHORT count = 0;
    int failed = 0;
    if (master) {
        if (!s->docA.Masters(&s->masters) || !s->masters.Count(&count)) return 0;
        for (SHORT i = 1; i <= count; ++i) {
            MasterClient m;
            ShapesClient shapes;
            ShapeClient first;
            std::string name;
            if (!s->masters.Item(i, &m) || !m.Name(&name, 31)) {
                ++failed;
                continue;
            }
            list.Add(name);
            // The name is already listed when the master's first shape is tried. A master without
            // one therefore stays visible but turns the result to 0.
            if (!m.Shapes(&shapes) || !shapes.Item(static_cast<SHORT>(1), &first)) ++failed;
        }
    } else {
        if (!s->docA.Pages(&s->pages) || !s->pages.Item(pageName.c_str(), &s->page) || !s->page.Index(&s->pageIndex) ||
            !s->page.Shapes(&s->shapes) || !s->shapes.Count(&count))
            return 0;
        for (SHORT i = 1; i <= count; ++i) {
            ShapeClient shape;
            std::string name;
            if (!s->shapes.Item(i, &shape) || !shape.Name(&name, 31)) {
                ++failed;
                continue;
            }
            list.Add(name);
        }
    }
    return list.added > 0 && !failed ? 1 : 0;
}

// On success shapeA is the chosen shape, or the first shape of the chosen master, which stands for
// the master as a whole. FillCellList relies on this.
int LocateChosenShape(DatabaseSession* s) {
    if (!FindDocument(s, s->document)) return 0;
    if (s->masterFlag)
        return s->docA.Masters(&s->masters) && s->masters.Item(s->shapeName.c_str(), &s->masterA) &&
               s->masterA.Shapes(&s->shapes) && s->shapes.Item(static_cast<SHORT>(1), &s->shapeA);
    return s->docA.Pages(&s->pages) && s->pages.Item(s->pageName.c_str(), &s->page) && s->page.Index(&s->pageIndex) &&
           s->page.Shapes(&s->shapes) && s->shapes.Item(s->shapeName.c_str(), &s->shapeA);
}

int FillCellList(DatabaseSession* s, int kind, HWND control, bool propertiesOnly) {
    ListFilling list(s, kind, control, false);
    SHORT rows = 0;
    // The row count is needed even for the standard cells: if it cannot be read, nothing is listed
    // at all.
    if (!LocateChosenShape(s) || !s->shapeA.RowCount(kDbSectionProp, &rows)) return 0;
    if (!propertiesOnly)
        for (UINT id = kFirstStandardCell; id <= kLastStandardCell; ++id) {
            const std::string name = AddonString(s->module, id);
            if (!name.empty() && CellExistsInShape(s->shapeA, name)) list.Add(name);
        }
    const std::string prefix = AddonString(s->module, kStrPropertyPrefix);
    int failed = 0;
    for (SHORT row = 0; row < rows; ++row) {
        std::string name;
        // A cell of the row is fetched only to ask it for the row's name, which with the prefix in
        // front becomes the list entry.
        if (!s->shapeA.CellsSRC(kDbSectionProp, row, 2, &s->cell) || !s->cell.RowName(&name, 31)) {
            ++failed;
            continue;
        }
        list.Add(prefix + name);
    }
    s->cell.Release();
    // The result speaks of the property rows alone: a shape with standard cells but no property
    // rows fills the list and still gives 0.
    return rows > 0 && !failed ? 1 : 0;
}

// A master suits when every column of the session's table, apart from the key fields, is linked to
// a cell that its first shape has. With columns ID, Name and Price and the key ID, links for Name
// and Price are needed; without the one for Price the master is left out.
int FillSuitableMasterList(DatabaseSession* s, int kind, HWND control) {
    ListFilling list(s, kind, control, false);
    SHORT count = 0;
    DocumentClient stencil;
    if (!s->app.Documents(&s->documents) || !s->documents.Item(s->stencil.c_str(), &stencil) ||
        !stencil.Masters(&s->masters) || !s->masters.Count(&count))
        return 0;
    for (SHORT i = 1; i <= count; ++i) {
        MasterClient m;
        ShapesClient shapes;
        std::string name, key, source, table;
        if (!s->masters.Item(i, &m) || !m.Name(&name, 31) || !m.Shapes(&shapes) ||
            !shapes.Item(static_cast<SHORT>(1), &s->shapeA))
            continue;
        if (!GetLinkCell(s, kLinkKey, 0, &key)) continue;
        // The source and table of the master's key go to locals, so the session keeps the chosen
        // ones. The key field names are overwritten by each master that has a key.
        SplitLinkKey(key, &source, &table, &s->primaryField, &s->secondaryField);
        const std::vector<CatalogColumn>* columns = s->statement.TableColumns(s->table);
        if (!columns) continue;
        // Must follow the step that sets shapeA to this master's shape, because the links read
        // below have to be those of this master.
        LinkList(s);
        bool suitable = true;
        for (const CatalogColumn& c : *columns) {
            if (strcasecmp(c.name.c_str(), s->primaryField.c_str()) == 0 ||
                (!s->secondaryField.empty() && strcasecmp(c.name.c_str(), s->secondaryField.c_str()) == 0))
                continue;
            bool linked = false;
            for (const auto& [cell, field] : s->links)
                if (strcasecmp(field.c_str(), c.name.c_str()) == 0 && CellExistsInShape(s->shapeA, cell)) linked = true;
            if (!linked) {
                suitable = false;
                break;
            }
        }
        if (suitable) list.Add(name);
    }
    return list.added > 0 ? 1 : 0;
}
