// Writing the link cells into a shape or master when the wizard finishes a
// shape task, and taking them out of a shape, a master or every page of a
// drawing again.
#include <strings.h>

#include "addons/dbwizard/database_session.h"

namespace {
constexpr UINT kStrPropertyPrompt = 2005;
constexpr UINT kPageRowNames[] = {34015, 34016, 34017, 34018, 34019, 34021};

// Deletes the User row the cell belongs to; false when refused.
bool DeleteRowOf(DatabaseSession* s, const std::string& cellName) {
    // The chain stops before DeleteRow when the cell or its row number cannot be had, so the
    // initial 0 in row is not taken for a real row.
    CellClient& cell = s->cell;
    SHORT row = 0;
    const bool ok = s->shapeA.Cells(cellName.c_str(), &cell) && cell.Row(&row) &&
                    s->shapeA.DeleteRow(kDbSectionUser, row);
    cell.Release();
    return ok;
}
// Asks with 1 where WriteLinkCellRow asks with 0, so only the shape's own cells count and
// inherited rows are not put up for deletion. A failed call counts as absent.
bool Exists(DatabaseSession* s, const std::string& cellName) {
    LONG exists = 0;
    return s->shapeA.CellExists(cellName.c_str(), 1, &exists) && exists;
}
}  // namespace

// Rows that exist are left alone, so a second run with a larger count only adds the missing ones.
// A count of 2 asks for link and mirror rows 1 and 2 besides the key rows.
int WriteLinkRows(DatabaseSession* s, int count) {
    for (int kind : {kLinkKey, kLinkPrimaryLink, kLinkPrimaryMirror, kLinkSecondaryLink, kLinkSecondaryMirror})
        if (!WriteLinkCellRow(s, kind, 0)) return 0;
    for (int n = 1; n <= count; ++n)
        if (!WriteLinkCellRow(s, kLinkField, n) || !WriteLinkCellRow(s, kLinkMirror, n)) return 0;
    return 1;
}

int WriteLinkKey(DatabaseSession* s) {
    DeferredRecalc defer(s);
    const std::string key = JoinLinkKey(s->dataSource, s->table, s->primaryField, s->oneKey ? "" : s->secondaryField);
    if (!SetLinkCell(s, kLinkKey, 0, key)) return 0;
    // The link is written before the key cell, since SetLinkCell reads the link to learn which
    // cell takes the value. The secondary pair below keeps the same order.
    if (!SetLinkCell(s, kLinkPrimaryLink, 0, s->primaryCell) || !SetLinkCell(s, kLinkPrimaryCell, 0, s->primaryValue))
        return 0;
    if (!s->oneKey &&
        (!SetLinkCell(s, kLinkSecondaryLink, 0, s->secondaryCell) ||
         !SetLinkCell(s, kLinkSecondaryCell, 0, s->secondaryValue)))
        return 0;
    return 1;
}

int WriteLink(DatabaseSession* s, int n, const std::string& text) {
    std::string cellName, field;
    // The property is created before the link that names it, and a refusal there leaves the link
    // cell unwritten. Text that does not split, or names another kind of cell, is written without
    // this step.
    if (SplitLink(text, &cellName, &field) && cellName.find("Prop.") != std::string::npos &&
        !MakeFieldProperty(s, cellName, field))
        return 0;
    return SetLinkCell(s, kLinkField, n, text);
}

int MakeFieldProperty(DatabaseSession* s, const std::string& cellName, const std::string& field) {
    DeferredRecalc defer(s);
    // Stays 0 when there is no connection, the field is not found or its column is neither a
    // number nor a bit.
    SHORT type = 0;
    if (const CatalogColumn* c = s->statement.connected() ? s->statement.FindColumn(field) : nullptr) {
        if (IsNumberType(c->sqlType)) type = 2;
        else if (c->sqlType == SQL_BIT) type = 3;
    }
    ShapeClient& shape = s->shapeA;
    LONG exists = 0;
    if (!shape.SectionExists(kDbSectionProp, 0, &exists)) return 0;
    if (!exists && shape.AddSection(kDbSectionProp) < 0) return 0;
    if (!shape.CellExists(cellName.c_str(), 0, &exists)) return 0;
    if (exists) return 1;  // an existing property keeps its type, label and prompt
    // The name must contain "Prop.", which WriteLink has checked. What follows becomes the row
    // name: "Prop.OrderDate" adds the row OrderDate.
    const size_t at = cellName.find("Prop.");
    SHORT row = 0;
    if (!shape.AddNamedRow(kDbSectionProp, cellName.substr(at + 5).c_str(), kDbPropRowTag, &row)) return 0;
    CellClient& cell = s->cell;
    // Cell 5 of the row takes the type, 2 the field name as label and 1 the prompt. The first
    // refusal ends the chain, and the single Release below covers both outcomes.
    int ok = shape.CellsSRC(kDbSectionProp, row, 5, &cell) && cell.PutResultInt(kUnitsNumber, type) &&
             shape.CellsSRC(kDbSectionProp, row, 2, &cell) && cell.FormulaForce(QuoteFormulaText(field).c_str()) &&
             shape.CellsSRC(kDbSectionProp, row, 1, &cell) &&
             cell.FormulaForce(
                 QuoteFormulaText(FormatWithArgument(AddonString(s->module, kStrPropertyPrompt), field)).c_str());
    cell.Release();
    return ok;
}

// Copies each key into its mirror in two steps. For the key 42 the first write leaves the number
// 42 in the mirror; if the key cell still reads 42 afterwards, ignoring case, the mirror is
// rewritten as the literal "42". If it reads differently by then, the first form stays.
int WriteKeyMirrors(DatabaseSession* s) {
    DeferredRecalc defer(s);
    const std::pair<int, int> keys[] = {{kLinkPrimaryCell, kLinkPrimaryMirror}, {kLinkSecondaryCell, kLinkSecondaryMirror}};
    for (int i = 0; i < (s->oneKey ? 1 : 2); ++i) {
        std::string value, again;
        if (!GetLinkCell(s, keys[i].first, 0, &value) || !SetLinkCell(s, keys[i].second, 0, value)) return 0;
        if (GetLinkCell(s, keys[i].first, 0, &again) && strcasecmp(again.c_str(), value.c_str()) == 0) {
            // The mirror holds the key as text, whatever the key cell made of it.
            CellClient& cell = s->cell;
            const int ok = s->shapeA.Cells(("User." + LinkRowName(keys[i].second, 0)).c_str(), &cell) &&
                           cell.FormulaForce(QuoteFormulaText(value).c_str());
            cell.Release();
            if (!ok) return 0;
        }
    }
    return 1;
}

// Needs the lists LinkList fills. Link n sits at index n - 1 and its column is firstColumn + n -
// 1, so with a first column of 3 link 2 takes its type from column 4. A count beyond the list is
// cut to its size.
int WriteLinkMirrors(DatabaseSession* s, int firstColumn, int count) {
    DeferredRecalc defer(s);
    for (int n = 1; n <= count && n <= static_cast<int>(s->links.size()); ++n) {
        const size_t k = static_cast<size_t>(n - 1);
        std::string name = s->links[k].first;
        if (s->propertyTypes[k] != -1) name += ".Value";
        std::string value;
        if (!ReadCellByType(s, name, SQL_C_CHAR, &value)) return 0;
        const bool date = IsDateType(s->statement.GetColumnSqlType(firstColumn + n - 1));
        if (!SetLinkCell(s, kLinkMirror, n, date ? QuoteFormulaText(value) : value)) return 0;
    }
    return 1;
}

// Keeps going after a refusal and counts it, so a result of 0 can still mean that most rows are
// gone. Without all, the key and page rows stay and only the numbered links and their mirrors are
// deleted.
int RemoveLinks(DatabaseSession* s, bool all) {
    int refused = 0;
    if (all) {
        for (int kind : {kLinkKey, kLinkPrimaryLink, kLinkPrimaryMirror, kLinkSecondaryLink, kLinkSecondaryMirror}) {
            const std::string name = "User." + LinkRowName(kind, 0);
            // Absent rows are skipped, so a shape that never had them does not count as a refusal.
            if (Exists(s, name + ".Value") && !DeleteRowOf(s, name)) ++refused;
        }
        for (UINT id : kPageRowNames) {
            const std::string name = "User." + AddonString(s->module, id);
            if (Exists(s, name + ".Value") && !DeleteRowOf(s, name)) ++refused;
        }
    }
    for (int n = 1; n <= kMaxLinks; ++n) {
        const std::string link = "User." + LinkRowName(kLinkField, n), mirror = "User." + LinkRowName(kLinkMirror, n);
        // Links are numbered without gaps, so the first missing one ends the search. A missing
        // mirror is no obstacle.
        if (!Exists(s, link + ".Value")) break;
        if (!DeleteRowOf(s, link)) ++refused;
        if (Exists(s, mirror + ".Value") && !DeleteRowOf(s, mirror)) ++refused;
    }
    // The section goes only when no row is left in it, so User rows that belong to something else
    // survive.
    LONG exists = 0;
    SHORT rows = 0;
    if (s->shapeA.SectionExists(kDbSectionUser, 1, &exists) && exists && s->shapeA.RowCount(kDbSectionUser, &rows) &&
        rows == 0 && !s->shapeA.DeleteSection(kDbSectionUser))
        ++refused;
    if (!RemoveDatabaseActions(s)) ++refused;
    return refused ? 0 : 1;
}

// Each step looks up its object in the one before, by the names held in the session, and the last
// leaves the shape in shapeA, where RemoveLinks works. If any lookup fails, nothing is deleted.
int RemoveShapeLinks(DatabaseSession* s) {
    if (!s->app.Documents(&s->documents) || !s->documents.Item(s->document.c_str(), &s->docA) ||
        !s->docA.Index(&s->documentIndex) || !s->docA.Pages(&s->pages) ||
        !s->pages.Item(s->pageName.c_str(), &s->page) || !s->page.Index(&s->pageIndex) ||
        !s->page.Shapes(&s->shapes) || !s->shapes.Item(s->shapeName.c_str(), &s->shapeA))
        return 0;
    return RemoveLinks(s, true);
}

// shapeName is used twice here, for the master and for the shape inside it, so both must bear the
// same name.
int RemoveMasterLinks(DatabaseSession* s) {
    if (!s->app.Documents(&s->documents) || !s->documents.Item(s->document.c_str(), &s->docA) ||
        !s->docA.Masters(&s->masters) || !s->masters.Item(s->shapeName.c_str(), &s->masterA) ||
        !s->masterA.Shapes(&s->shapes) || !s->shapes.Item(s->shapeName.c_str(), &s->shapeA))
        return 0;
    return RemoveLinks(s, true);
}

int RemoveDrawingLinks(DatabaseSession* s) {
    if (!s->app.Documents(&s->documents) || !s->documents.Item(s->document.c_str(), &s->docA) ||
        !s->docA.Pages(&s->pages))
        return 0;
    SHORT count = 0;
    if (!s->pages.Count(&count)) return 0;
    int refused = 0;
    // Pages count from 1. One that cannot be opened or named is counted as refused and the loop
    // goes on, so the other pages are still cleared.
    for (SHORT i = 1; i <= count; ++i) {
        std::string name;
        if (!s->pages.Item(i, &s->page) || !s->page.Name(&name, 31)) {
            ++refused;
            continue;
        }
        // The session's page name follows the loop and stays at the last page reached.
        s->pageName = name;
        if (!s->page.Shapes(&s->shapes) || !s->shapes.Item("ThePage", &s->shapeA) || !RemoveLinks(s, true)) ++refused;
        // The page's actions and the document's refresh events go too.
        s->refreshOnOpen = s->continuous = s->refreshPageAction = s->updatePageAction = false;
        if (!AddPageDatabaseActions(s)) ++refused;
    }
    return refused ? 0 : 1;
}
